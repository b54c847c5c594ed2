/*
 * Builds a small game folder on disk, opens it as the world and offers helpers that place units on
 * its map. The constructor creates the map and then calls load, which writes the descriptions,
 * sprite files and lists before opening the folder, since the world is read from them. The make
 * functions look descriptions up by name, turn a cell into the pixel at its centre and throw when
 * a unit cannot be made. The opened world is shared state, which the destructor closes again, so
 * each test starts from a fresh one.
 */
#include "tests/game/kinds/machine_world.h"

#include "engine/random/random.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/static_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace mw = machine_world;

constexpr int32_t HIT_REACH = 16;
constexpr int32_t HIT_CHANCE = 9090;
constexpr const char* VAN_DESC = "van";
constexpr const char* VAN_CREW_DESC = "rifleman";

// The gunner: the crew figures, a sturdy body and a rifle of the fixture's hit kind; every animation
// at one speed.
const std::vector<std::string> GUNNER_LINES = {
    "- fixture gunner",
    "name fx machine gunner",
    "file !art",
    "health 40",
    "sight 8 8",
    "targettype sold",
    "native german",
    "movespeed 1 1",
    "moralemax 30000",
    "moralenoattack -10000",
    "moralerndmove -20000",
    "canbecrew 1",
    "ammo1 30",
    "ammo2 4",
    "reload1 1 1",
    "reload2 2 2",
    "shot1_id fx_round",
    "shot1_range 224 224",
    "shot1_damage 6 6",
    "shot1_reloadtime 12 12",
    "shot1_useammo 1 1",
};

// Works on a copy of the constant lines and adds one line for each animation, such as "anispeed
// stop 32 32 16 16".
std::vector<std::string> gunnerLines() {
    std::vector<std::string> lines = GUNNER_LINES;
    for (const char* animation : {"stop", "fire", "run", "throw", "die"})
        lines.push_back(std::string("anispeed ") + animation + " 32 32 16 16");
    return lines;
}

// Only the name, the reload and the health differ between emplacements. The window of 48 to 256,
// the six rounds and the sprite are common to all, so tests can rely on them for either.
std::vector<std::string> nestLines(const std::string& name, const std::string& reload,
                                   const std::string& health) {
    return {"- fixture emplacement " + name,
            "name fx " + name,
            "file fxnest",
            "art art",
            "health " + health,
            "sight 8 8",
            "targettype gun",
            "gunturndelay 3",
            "aninum 1",
            "ammo1 6",
            "reload1 " + reload,
            "canattackpoint 1",
            "shot_id fx_round",
            "shot_range 256 256",
            "shot_deadzone 48 48",
            "shot_damage 8 8",
            "shot_reloadtime 10 10",
            "shot_useammo 1 1"};
}

// The crate starts with twelve rounds of the first kind and none of the second; a test that wants
// the second kind sets it on the unit.
const std::vector<std::string> CRATE_LINES = {"- fixture crate", "name fx crate", "art art",
                                              "ani 0",           "health 10",     "ammo1 12",
                                              "ammo2 0",         "reload1 1 3",   "reload2 1 5"};

// Muzzle point d at (d, -d), gunner point d at (2 d, 0), both in screen offsets.
std::vector<uint8_t> nestHot() {
    UnitPointTable muzzles;
    UnitPointTable gunners;
    // One point for each of the 32 directions, no two alike, so a test can tell from the numbers
    // which direction was looked up.
    for (int32_t d = 0; d < 32; ++d) {
        muzzles.push_back({d, -d});
        gunners.push_back({2 * d, 0});
    }
    return writeUnitHot({muzzles, gunners});
}

// Throws with the name in its message, so a misspelt or unlisted description ends the test there
// instead of passing on a null pointer.
UnitDesc& findUnitDesc(const char* name) {
    Desc* found = nullptr;
    if (!unitsKind().find(name, &found, DescNone::REFUSED) || found == nullptr)
        throw std::runtime_error(std::string("no description ") + name);
    return *static_cast<UnitDesc*>(found);
}

// Copies the shared full crew entry into a record of its own, which the caller may then change.
MissionSoldierRecord fullCrewRecord() {
    MissionSoldierRecord record;
    std::copy_n(kinds_world::fullCrewEntry(), MISSION_CREW_ENTRY_SIZE, record.entry);
    return record;
}
} // namespace

MachineWorld::MachineWorld()
    : MachineWorld({"..................", "..................", "..................", "..................",
                    "..................", "..................", "..................", "..................",
                    "..................", ".................."}) {}

// The map is built in the initialiser, before load runs in the body.
MachineWorld::MachineWorld(std::initializer_list<const char*> rows) : map_(std::make_unique<TextMap>(rows)) {
    load();
}

// The body runs before the members are destroyed, so the world is closed while the map still
// exists.
MachineWorld::~MachineWorld() {
    kinds_world::close();
}

// A separate void function because the ASSERT macros return from the function they stand in, which
// a constructor does not allow. A failed write stops the loading here, and the fatal failure keeps
// the test body from running.
void MachineWorld::load() {
    makeFolder(GAME);
    const std::string folder = path(GAME);
    ASSERT_TRUE(writeBasicDescriptions(folder));
    std::vector<uint8_t> col;
    // Packing the sprite also fills the colour data, so the col file can only be written after
    // this.
    ASSERT_TRUE(writeBytesFile(folder + "/fxnest.pck", machineSpritePack(col)));
    ASSERT_TRUE(writeColFile(folder + "/fxnest.col", col));
    ASSERT_TRUE(writeBytesFile(folder + "/fxnest.hot", nestHot()));
    const DescWriter writer(folder);
    // The fixture's hit type is added to the basic ones, because the list is written as a whole
    // and the basic shots still need theirs.
    std::vector<HitTypeLine> hitTypes = basicHitTypes();
    hitTypes.push_back({"fx_hit", HIT_REACH, 0, "one", HIT_CHANCE});
    ASSERT_TRUE(writer.writeHitTypes(hitTypes));
    ASSERT_TRUE(writer.writeDesc("shots", "fx_round", {"- fixture round", "hitid fx_hit"}));
    appendToList("shots/shots", {"invis fx_round"});
    ASSERT_TRUE(writer.writeDesc("units", "fx_mgunner", gunnerLines()));
    ASSERT_TRUE(writer.writeDesc("units", "fx_nest", nestLines("nest", "1 2", "40")));
    ASSERT_TRUE(writer.writeDesc("units", "fx_slownest", nestLines("slownest", "1 40", "400")));
    ASSERT_TRUE(writer.writeDesc("units", "fx_crate", CRATE_LINES));
    // The first word of each line picks the kind of unit. Without "machine" and "crate" here, the
    // casts in makeNest and makeCrate would find the wrong class and throw.
    appendToList("units/units",
                 {"guner fx_mgunner", "machine fx_nest", "machine fx_slownest", "crate fx_crate"});
    kinds_world::open(folder);
    // Seeded last, so the random draws of a test start from the same point whatever loading used
    // up.
    seed(START_SEED);
}

UnitDesc& MachineWorld::unitDesc(const char* name) const {
    return findUnitDesc(name);
}

const MachineDesc& MachineWorld::nestDesc() const {
    // The cast relies on fx_nest being listed as a machine in load.
    return static_cast<const MachineDesc&>(findUnitDesc("fx_nest"));
}

Unit& MachineWorld::makeUnit(const UnitDesc& d, uint32_t owner, MapCell c, int32_t direction,
                             int32_t health) {
    return makeUnitAt(d, owner, centreX(c), centreY(c), direction, health);
}

MachineUnit& MachineWorld::makeNest(uint32_t owner, MapCell c, bool manned, int32_t direction,
                                    const char* descName) {
    const UnitDesc& d = findUnitDesc(descName);
    // With no free id, createUnit gives null and the cast passes it on, so one check covers both a
    // missing unit and one of another class.
    auto* nest = dynamic_cast<MachineUnit*>(createUnit(&d, owner));
    if (nest == nullptr)
        throw std::runtime_error(std::string("no emplacement made of ") + descName);
    // Starts with the full health and ammunition of its description, so tests only set what they
    // want to differ.
    nest->initFromRecord({.health = static_cast<uint16_t>(d.health),
                          .ammo1 = static_cast<uint16_t>(d.ammo1),
                          .x = static_cast<uint32_t>(centreX(c)),
                          .y = static_cast<uint32_t>(centreY(c)),
                          .direction = static_cast<uint32_t>(direction)});
    // The gunner comes before the emplacement is put on the map, from a crew entry as a mission's.
    if (manned)
        nest->addCrewRecord(fullCrewRecord(), &findUnitDesc("fx_mgunner"));
    // Without a gunner the emplacement ends up belonging to nobody, whatever owner was passed in.
    nest->putOnMap();
    return *nest;
}

CrateUnit& MachineWorld::makeCrate(uint32_t owner, MapCell c) {
    const UnitDesc& d = findUnitDesc("fx_crate");
    // Casting the pointer gives null for another class, which is then reported as an error of this
    // fixture.
    auto* crate = dynamic_cast<CrateUnit*>(&makeUnit(d, owner, c, 0, d.health));
    if (crate == nullptr)
        throw std::runtime_error("no crate made");
    return *crate;
}

Unit& MachineWorld::makeSoldier(uint32_t owner, MapCell c, const char* descName) {
    const UnitDesc& d = findUnitDesc(descName);
    return makeUnit(d, owner, c, 0, d.health);
}

Unit& MachineWorld::makeVan(uint32_t owner, MapCell c, int32_t direction) {
    const UnitDesc& d = findUnitDesc(VAN_DESC);
    Unit& van = makeUnit(d, owner, c, direction, d.health);
    // Adds one crewman at full strength, and only when the van came without a complete crew.
    if (van.container.crewCount < van.container.crewCapacity)
        van.container.addRecord(nullptr, &findUnitDesc(VAN_CREW_DESC), kinds_world::fullCrewEntry(), true);
    return van;
}
