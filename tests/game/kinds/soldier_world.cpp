/*
 * Builds the world the soldier tests run in and puts units into it. One table of soldier types
 * drives both the written descriptions and the later lookups, so names and kinds cannot drift
 * apart. The constructor draws the map and then loads: description files are written and listed
 * first, the game is opened on that folder next, and the random generator is seeded last. Soldiers
 * and crates are then made through one shared path that turns a cell and a quarter into a pixel.
 * The destructor closes what loading opened.
 */
#include "tests/game/kinds/soldier_world.h"

#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/movement_curves.h"
#include "game/units/session_values.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/support/two_sides.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"
#include "tools/desc/desc_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace sw = soldier_world;

// Half of a 32-pixel cell. Bit 0 of a quarter picks the column and bit 1 the row.
constexpr int32_t QUARTER_PIXELS = 16;
// quarterX and quarterY in the header repeat these numbers and must be changed along with them.
constexpr int32_t QUARTER_CENTRE = 7; // where the mission loader puts a one-cell unit in its quarter

struct TypeInfo {
    SoldierType type;
    const char* word; // the kind word of the units list
    const char* file; // fixture description name after "fx_"
    // Lines added after the shared ones; an empty list leaves the shared soldier as it is.
    std::vector<std::string> own;
};

const std::vector<TypeInfo>& types() {
    // Built once, on first use. The rows must keep the order of the SoldierType enumerators,
    // because info finds a row by its position.
    static const std::vector<TypeInfo> table = {
        {SoldierType::RIFLEMAN, "guner", "rifleman", {}},
        {SoldierType::OFFICER,
         "guner",
         "officer",
         {"officerradius 4 4", "moraleautoincrease 100", "captivevistime 200", "captivevisradius 5"}},
        {SoldierType::MEDIC, "medic", "medic", {"ammo2 8", "shot2_damage 5 5"}},
        {SoldierType::SAPPER,
         "miner",
         "sapper",
         {"ammo2 400", "mineammo 100", "layminetime 40 40", "getminetime 50 50"}},
        {SoldierType::RECRUIT,
         "guner",
         "recruit",
         {"cancrouchexpa never", "crouchtofire 1", "reload1 0 2", "reload2 0 4"}},
        {SoldierType::STUNNER, "guner", "stunner", {"shot2_id fx_stun", "shot2_damage 20000 20000"}},
    };
    return table;
}

const TypeInfo& info(SoldierType type) {
    // The enumerator's value is the index: OFFICER is 1 and takes the second row. A new type needs
    // its row at the matching place.
    return types()[static_cast<size_t>(type)];
}

// The shared lines first; a type's own lines come after them and win.
std::vector<std::string> descLines(const TypeInfo& t) {
    // The header repeats these values as constants for the tests to compare with, so a value
    // changed here must be changed there too.
    std::vector<std::string> lines = {
        std::string("- test soldier ") + t.file,
        std::string("name fx ") + t.file,
        "file !rifleman",
        "health 40",
        "sight 6 6",
        "targettype sold",
        "soundtype soldier",
        "native german",
        "movespeed 1 1",
        "crouchmovespeed 0.5 0.5",
        "crouchsight 3 3",
        "cancrouchexpa 0",
        "anispeed stop 16 16 8 8",
        "anispeed fire 64 64 32 32",
        "anispeed run 32 32 16 16",
        "anispeed throw 16 16 8 8",
        "anispeed die 64 64 32 32",
        "alarmrange 2 2",
        "scandelay 10",
        "moralemax 30000",
        "moralenoattack -10000",
        "moralerndmove -20000",
        "binocular 10 60",
        "camouflage 3",
        "groundtrace fx_groundtrace",
        "watertrace fx_watertrace",
        "canbecrew 1",
        "ammo1 30",
        "ammo2 4",
        "reload1 1 2",
        "reload2 5 4",
        "marad 4096",
        "shot1_id bullet",
        "shot1_range 160 160",
        "shot1_damage 5 5",
        "shot1_reloadtime 20 20",
        "shot1_useammo 1 1",
        "shot2_id frag",
        "shot2_range 96 96",
        "shot2_deadzone 32 32",
        "shot2_damage 30 30",
        "shot2_reloadtime 60 60",
        "shot2_useammo 2 1",
    };
    // The order decides the result: the medic's "ammo2 8" follows the shared "ammo2 4" and
    // replaces it.
    lines.insert(lines.end(), t.own.begin(), t.own.end());
    return lines;
}

} // namespace

std::string soldierDescName(SoldierType type) {
    // The same name serves as description name, as list entry and as lookup key.
    return std::string("fx_") + info(type).file;
}

const char* soldierTypeWord(SoldierType type) {
    return info(type).word;
}

SoldierWorld::SoldierWorld()
    : SoldierWorld({"....................", "....................", "....................",
                    "....................", "....................", "....................",
                    "....................", "....................", "....................",
                    "....................", "....................", "...................."}) {}

// The map is drawn in the initialiser, before load opens the world.
SoldierWorld::SoldierWorld(std::initializer_list<const char*> rows) : map_(std::make_unique<TextMap>(rows)) {
    load();
}

// A function of its own because the ASSERT macros return from where they stand, which a
// constructor does not allow.
void SoldierWorld::load() {
    makeFolder(GAME);
    const std::string folder = path(GAME);
    // The basic set goes in first; the fixture's descriptions are then added to its lists.
    ASSERT_TRUE(writeBasicDescriptions(folder));
    const DescWriter writer(folder);
    // The traces: explosions that only show a puff (no crater, no sound, no shots).
    ASSERT_TRUE(
        writer.writeDesc("explosions", "fx_groundtrace", {"- footprints", "animats 1", "animat_1 smoke"}));
    ASSERT_TRUE(
        writer.writeDesc("explosions", "fx_watertrace", {"- ripples", "animats 1", "animat_1 smoke"}));
    // A description is written and also listed under its kind word. The soldiers' groundtrace and
    // watertrace lines name these two.
    appendToList("explosions/explosions", {"standart fx_groundtrace", "standart fx_watertrace"});
    // The stun grenade: a burst that shakes the nerve of the enemies around and wounds nobody.
    ASSERT_TRUE(writer.writeDesc(
        "shots", "fx_stun", {"- stun grenade", "hitid shell", "explosion default boom", "abjectiveshot 1"}));
    // The stunner's shot2_id refers to this entry.
    appendToList("shots/shots", {"invis fx_stun"});
    std::vector<std::string> units;
    for (const TypeInfo& t : types()) {
        ASSERT_TRUE(writer.writeDesc("units", soldierDescName(t.type), descLines(t)));
        // Kind word first, then name; the kind decides which unit class a soldier of this
        // description becomes.
        units.push_back(std::string(t.word) + " " + soldierDescName(t.type));
    }
    appendToList("units/units", units);
    // Opened only after the last file and list are written, since this is where they are read.
    kinds_world::open(folder);
    // Seeded last, so each test starts at the same point of the sequence, whatever loading has
    // drawn.
    seed(START_SEED);
}

SoldierWorld::~SoldierWorld() {
    // Runs before the members are destroyed, so the map object still exists while the world
    // closes.
    kinds_world::close();
}

GunerDesc& SoldierWorld::desc(SoldierType type) const {
    Desc* found = nullptr;
    const std::string name = soldierDescName(type);
    EXPECT_TRUE(unitsKind().find(name.c_str(), &found, DescNone::REFUSED)) << name;
    // The cast of a null pointer stays null, so one check covers both a missing description and
    // one of the wrong kind. It throws because a function that returns a reference cannot use
    // ASSERT.
    auto* soldier = dynamic_cast<GunerDesc*>(found);
    if (soldier == nullptr)
        throw std::runtime_error("no soldier description " + name);
    // This is the loaded description itself, not a copy, so a test that changes it changes the
    // type for the rest of that test.
    return *soldier;
}

UnitDesc& SoldierWorld::crateDesc() const {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find("supply", &found, DescNone::REFUSED));
    if (found == nullptr)
        throw std::runtime_error("no description supply");
    return *static_cast<UnitDesc*>(found);
}

Unit& SoldierWorld::makeUnit(const UnitDesc& unitDesc, uint32_t owner, MapCell c, int32_t quarter,
                             int32_t direction, int32_t health) {
    // Quarter 3 of map cell 2, 5 gives x = 64 + 16 + 7 = 87 and y = 160 + 16 + 7 = 183.
    return makeUnitAt(unitDesc, owner, c.x * 32 + (quarter & 1) * QUARTER_PIXELS + QUARTER_CENTRE,
                      c.y * 32 + (quarter >> 1) * QUARTER_PIXELS + QUARTER_CENTRE, direction, health);
}

SoldierUnit& SoldierWorld::makeSoldier(SoldierType type, uint32_t owner, MapCell c, int32_t quarter,
                                       int32_t direction, int32_t health) {
    Unit& unit = makeUnit(desc(type), owner, c, quarter, direction, health);
    // makeUnit hands back the base class; the cast proves that the description's kind really made
    // a soldier.
    auto* soldier = dynamic_cast<SoldierUnit*>(&unit);
    if (soldier == nullptr)
        throw std::runtime_error("the description made no soldier: " + soldierDescName(type));
    return *soldier;
}

Unit& SoldierWorld::makeCrate(uint32_t owner, MapCell c) {
    const UnitDesc& crate = crateDesc();
    // The crate takes its health from its own description, as the default of 40 is meant for
    // soldiers.
    return makeUnit(crate, owner, c, 0, 0, crate.health);
}
