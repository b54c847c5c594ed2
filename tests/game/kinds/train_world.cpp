/*
 * Writes a small game folder of fixture units to disk, opens it as the game's descriptions, and
 * then makes wagons, trains and soldiers from it on a map drawn from text. The geometry built in
 * memory goes into the information files, and the text lines name those files, so several
 * descriptions can share one wagon shape. Everything must be on disk before the kinds are opened,
 * and units can only be made after that. Units and consists live in the game's own registries
 * rather than in the fixture, so both are emptied on a map restart and on teardown. Lookups and
 * factories throw instead of returning null.
 */
#include "tests/game/kinds/train_world.h"

#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/static_descriptions.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/huge_info_writer.h"
#include "tools/sprite/unit_info_writer.h"
#include "tools/trains/train_placer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
namespace tw = train_world;

// A map offset as the screen offset the information files hold (x - y, (x + y) / 2); even sums only.
UnitPoint screenOf(int32_t x, int32_t y) {
    // With an odd sum the halving would drop half a pixel. A point 48 along x gives (48, 24), and
    // the same distance along y gives (-48, 24).
    return {x - y, (x + y) / 2};
}

HugeRecordPoints fullCirclePlace(int32_t x, int32_t y) {
    const UnitPoint at = screenOf(x, y);
    // A full circle is written as an arc whose two ends both lie on the mount itself, so neither
    // end gives a direction.
    return {.at = at, .arcFrom = at, .arcTo = at};
}

// A wagon along x, or the same turned onto y.
HugeHotFile wagonHot(bool alongY) {
    // Takes offsets in the wagon's own terms, along its length and across it, and swaps them for
    // the y wagon: 48 along becomes (48, 24) on x and (-48, 24) on y.
    const auto turned = [alongY](int32_t along, int32_t across) {
        return alongY ? screenOf(across, along) : screenOf(along, across);
    };
    HugeHotFile hot;
    hot.hotValue = 1;
    // WAGON_LENGTH is measured from the centre to one end, so the whole wagon is 96 pixels long
    // and 16 wide.
    const int32_t lengthHalf = tw::WAGON_LENGTH, widthHalf = 8;
    const int32_t halfX = alongY ? widthHalf : lengthHalf, halfY = alongY ? lengthHalf : widthHalf;
    // Both ends of a range belong to the box, hence the minus one: -48..47 holds exactly 96
    // pixels.
    hot.boxA = -halfX;
    hot.boxB = halfX - 1;
    hot.boxC = -halfY;
    hot.boxD = halfY - 1;
    hot.front = turned(tw::WAGON_LENGTH, 0);
    hot.rear = turned(-tw::WAGON_LENGTH, 0);
    hot.places = {fullCirclePlace(-20, 0), fullCirclePlace(20, 0)};
    hot.turrets = {fullCirclePlace(0, 0)};
    hot.lists[0] = {turned(-tw::WAGON_LENGTH, 0), turned(tw::WAGON_LENGTH, 0)};
    hot.lists[1] = {turned(-40, 0)};
    hot.lists[2] = {turned(10, 0)};
    return hot;
}

// The wagon along x whose first gun mount covers no direction: both ends of its arc point one way.
HugeHotFile narrowMountHot() {
    HugeHotFile hot = wagonHot(false);
    // The mount sits at screen (-20, -10). The arc ends (-10, -5) and (0, 0) lie (10, 5) and (20,
    // 10) from it, which is the same direction at two distances, so the arc between them has no
    // width. Moving either end off that line would open the arc.
    hot.places[0].arcFrom = screenOf(-10, 0);
    hot.places[0].arcTo = screenOf(0, 0);
    return hot;
}

std::vector<std::string> hugeLines(const std::string& name, const std::string& file,
                                   const std::vector<std::string>& own) {
    // These lines are common to all the huge fixtures; the caller's own lines follow them. The
    // file name is separate from the unit name because it picks the shape and the pictures.
    std::vector<std::string> lines = {"- fixture " + name, "name fx " + name, "file " + file,
                                      "art art",           "sight 6 6",       "targettype tank",
                                      "crew_unit rifleman"};
    lines.insert(lines.end(), own.begin(), own.end());
    return lines;
}

std::vector<std::string> walkerLines(const std::string& name, int32_t crushable) {
    // The figure uses the basic set's "rifleman" file, so no pictures are written for it here. The
    // walker and the post differ only in name and in the crushable value.
    return {"- fixture " + name, "name fx " + name,   "file rifleman",
            "health 10",         "sight 4 4",         "targettype sold",
            "native german",     "movespeed 0.5 0.5", "canbecrushed " + std::to_string(crushable),
            "anispeed stop 8 8", "anispeed run 8 8",  "anispeed die 8 8 8 8"};
}

UnitDesc& findUnitDesc(const char* name) {
    Desc* found = nullptr;
    // Both a failed lookup and a null result end in the exception, so the reference returned below
    // is never made from a null pointer.
    if (!unitsKind().find(name, &found, DescNone::REFUSED) || found == nullptr)
        throw std::runtime_error(std::string("no description ") + name);
    return *static_cast<UnitDesc*>(found);
}

std::vector<std::string> openField() {
    return std::vector<std::string>(12, std::string(40, '.'));
}
} // namespace

TrainWorld::TrainWorld() : TrainWorld(openField()) {}

// The map is built in the initializer list, so it already exists when load opens the kinds.
TrainWorld::TrainWorld(const std::vector<std::string>& rows) : map_(std::make_unique<TextMap>(rows)) {
    load();
}

TrainWorld::~TrainWorld() {
    // Units go first and the kinds last, because units are made from descriptions that belong to
    // the kinds. The map is a member, so it is destroyed only after this body has run.
    resetUnitRegistry();
    freeTrainConsists();
    kinds_world::close();
}

void TrainWorld::restartMap(const std::vector<std::string>& rows) {
    // The kinds stay open, so descriptions already looked up remain valid, but a consist obtained
    // before this call must not be used after it.
    restartUnits();
    freeTrainConsists();
    map_ = std::make_unique<TextMap>(rows);
}

// The ASSERT macros return from the function they stand in and need it to return void, which a
// constructor cannot do. A failure here leaves the remaining files unwritten and the kinds
// unopened.
void TrainWorld::load() {
    makeFolder(GAME);
    const std::string folder = path(GAME);
    ASSERT_TRUE(writeBasicDescriptions(folder));
    std::vector<uint8_t> col;
    for (const bool alongY : {false, true}) {
        const std::string base = folder + (alongY ? "/fxywagon" : "/fxwagon");
        const HugeHotFile hot = wagonHot(alongY);
        // The counts are taken from the same geometry that goes into the .hot file, so the two
        // files agree on the number of places, turrets and points.
        ASSERT_TRUE(writeBytesFile(base + ".inf", writeHugeInf(hugeInfCountsOf(hot, 1))));
        ASSERT_TRUE(writeBytesFile(base + ".hot", writeHugeHot(hot)));
        // The colours start empty and pass through the sprite pack call before they are written,
        // so the .pck line has to stay ahead of the .col line.
        ASSERT_TRUE(writeBytesFile(base + ".pck", hugeSpritePack(col)));
        ASSERT_TRUE(writeColFile(base + ".col", col));
    }
    ASSERT_TRUE(writeBytesFile(folder + "/fxturret.inf", writeTurretInf(1)));
    ASSERT_TRUE(writeBytesFile(folder + "/fxturret.hot", writeUnitHot({circlePointTable(6)})));
    ASSERT_TRUE(writeBytesFile(folder + "/fxturret.pck", turretSpritePack(col)));
    ASSERT_TRUE(writeColFile(folder + "/fxturret.col", col));

    const DescWriter writer(folder);
    ASSERT_TRUE(writer.writeDesc("units", "fx_turret",
                                 {"- fixture turret", "name fx turret", "file fxturret", "health 50",
                                  "ammo1 8", "ammo2 2", "turndelay 2 2", "turret_type atg", "shot1_id shell",
                                  "shot1_range 160 160", "shot1_damage 40 40", "shot1_useammo 1 1",
                                  "shot2_id bullet", "shot2_range 96 96"}));
    // Shared by the x and the y engine, so the two differ only in name and information files.
    const std::vector<std::string> engine = {
        "health 400",           "crew_number 2",         "movecrew 1",
        "engine 1 0.125",       "expa_crush 100 300",    "turret_0_unit fx_turret",
        "groundtrace footdust", "watertrace footripple", "smokeani footdust"};
    const std::vector<std::string> wagon = {"health 300", "crew_number 1", "movecrew 1"};
    ASSERT_TRUE(writer.writeDesc("units", "fx_engine", hugeLines("engine", "fxwagon", engine)));
    ASSERT_TRUE(writer.writeDesc("units", "fx_yengine", hugeLines("y engine", "fxywagon", engine)));
    ASSERT_TRUE(writer.writeDesc("units", "fx_wagon", hugeLines("wagon", "fxwagon", wagon)));
    ASSERT_TRUE(writer.writeDesc("units", "fx_ywagon", hugeLines("y wagon", "fxywagon", wagon)));
    ASSERT_TRUE(writer.writeDesc(
        "units", "fx_slowengine",
        hugeLines("slow engine", "fxwagon",
                  {"health 300", "crew_number 1", "movecrew 1", "engine 2 0.5", "speedfactor 0.5"})));
    ASSERT_TRUE(writer.writeDesc("units", "fx_walker", walkerLines("walker", 1)));
    ASSERT_TRUE(writer.writeDesc("units", "fx_post", walkerLines("post", 0)));
    // Each description written above has its entry here, with its kind as the first word: turret,
    // huge or guner. A new fixture needs both the file and the entry.
    appendToList("units/units", {"turret fx_turret", "huge fx_engine", "huge fx_yengine", "huge fx_wagon",
                                 "huge fx_ywagon", "huge fx_slowengine", "guner fx_walker", "guner fx_post"});
    // Adds more files and list entries to the same folder, so it must run before the folder is
    // opened.
    writeOrderFixtures(folder, col);
    kinds_world::open(folder);
    // Seeding comes last so that random numbers drawn while opening cannot shift the sequence a
    // test sees.
    seed(START_SEED);
}

UnitDesc& TrainWorld::unitDesc(const char* name) const {
    return findUnitDesc(name);
}

const HugeDesc& TrainWorld::hugeDesc(const char* name) const {
    return static_cast<const HugeDesc&>(findUnitDesc(name));
}

HugeUnit& TrainWorld::makeLooseWagon(const char* descName, uint32_t owner, int32_t x, int32_t y) {
    const UnitDesc& d = findUnitDesc(descName);
    // The cast gives null when the description makes some other class of unit, so a wrong name
    // fails here with a clear message.
    auto* wagon = dynamic_cast<HugeUnit*>(createUnit(&d, owner));
    if (wagon == nullptr)
        throw std::runtime_error(std::string("no huge unit made of ") + descName);
    wagon->initFromRecord({.health = static_cast<uint16_t>(d.health),
                           .ammo1 = static_cast<uint16_t>(d.ammo1),
                           .ammo2 = static_cast<uint16_t>(d.ammo2),
                           .x = static_cast<uint32_t>(x),
                           .y = static_cast<uint32_t>(y)});
    return *wagon;
}

// The consist is both input and output: pass a null pointer for the first wagon, then the same
// variable again to append more behind it. The direction is read only when a new consist is made.
// The crew count is not checked against the description, and zero leaves the wagon empty.
HugeUnit& TrainWorld::makeWagon(const char* descName, uint32_t owner, int32_t x, int32_t y,
                                TrainConsist*& consist, uint32_t direction, int32_t crew) {
    HugeUnit& wagon = makeLooseWagon(descName, owner, x, y);
    for (int32_t i = 0; i < crew; ++i)
        wagon.container.addRecord(nullptr, &findUnitDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    if (consist == nullptr)
        consist = TrainConsist::create(trainConsists, direction);
    if (consist == nullptr)
        throw std::runtime_error("no consist made");
    // The wagon has its crew and its place in the consist before it goes on the map.
    consist->addWagon(wagon);
    wagon.putOnMap();
    return wagon;
}

TrainConsist& TrainWorld::makeTrain(std::initializer_list<const char*> descNames, uint32_t owner, int32_t x,
                                    int32_t y, uint32_t direction) {
    // The consist stays in the game's hands, so callers must not delete the returned reference.
    TrainConsist* consist = placeTrain(std::vector<std::string>(descNames.begin(), descNames.end()), owner, x, y,
                                       direction);
    if (consist == nullptr)
        throw std::runtime_error("no train placed");
    return *consist;
}

Unit& TrainWorld::makeSoldier(const char* descName, uint32_t owner, int32_t x, int32_t y) {
    const UnitDesc& d = findUnitDesc(descName);
    return makeUnitAt(d, owner, x, y, 0, d.health);
}

std::vector<HugeUnit*> TrainWorld::wagonsOf(const TrainConsist& consist) {
    std::vector<HugeUnit*> wagons;
    // Follows the links from the head until one is null, so a consist without wagons gives an
    // empty list.
    for (HugeUnit* wagon = consist.head; wagon != nullptr; wagon = wagon->behind)
        wagons.push_back(wagon);
    return wagons;
}

std::vector<TrainConsist*> TrainWorld::consists() {
    // The result is a copy of the pointers at this moment; consists made or freed later do not
    // change it.
    std::vector<TrainConsist*> list;
    for (TrainConsist* consist = trainConsists; consist != nullptr; consist = consist->next)
        list.push_back(consist);
    return list;
}

void TrainWorld::writeOrderFixtures(const std::string& folder, std::vector<uint8_t>& col) {
    const HugeHotFile narrow = narrowMountHot();
    ASSERT_TRUE(writeBytesFile(folder + "/fxnarrow.inf", writeHugeInf(hugeInfCountsOf(narrow, 1))));
    ASSERT_TRUE(writeBytesFile(folder + "/fxnarrow.hot", writeHugeHot(narrow)));
    ASSERT_TRUE(writeBytesFile(folder + "/fxnarrow.pck", hugeSpritePack(col)));
    ASSERT_TRUE(writeColFile(folder + "/fxnarrow.col", col));
    const DescWriter writer(folder);
    // The base for all four descriptions below. Limits the tests also check come from the header's
    // constants, so text and expectations change together.
    const std::vector<std::string> gunEngine = {
        "health 400",
        "crew_number 2",
        "movecrew 1",
        "stock 4",
        "engine 1 0.125",
        "fixrailtime " + std::to_string(train_world::FIX_RAIL_TIME),
        "fixrailradius " + std::to_string(train_world::FIX_RAIL_RADIUS),
        "anifixrail 1 3 2",
        "anifixrail 2 4 5",
        "ammo1 " + std::to_string(train_world::GUN_AMMO),
        "scandelay 4",
        "shot_id bullet",
        "shot_range " + std::to_string(train_world::GUN_RANGE) + " " + std::to_string(train_world::GUN_RANGE),
        "shot_deadzone " + std::to_string(train_world::GUN_DEADZONE) + " " +
            std::to_string(train_world::GUN_DEADZONE),
        "shot_damage 20 20",
        "shot_useammo 1 1",
        "shot_reloadtime 10 10"};
    ASSERT_TRUE(writer.writeDesc("units", "fx_gunengine", hugeLines("gun engine", "fxwagon", gunEngine)));
    ASSERT_TRUE(writer.writeDesc("units", "fx_narrowgun", hugeLines("narrow gun", "fxnarrow", gunEngine)));
    // Armour counts in 256ths of the damage let through: 128 passes half of a shell's and 64 a
    // quarter of a bullet's.
    std::vector<std::string> ship = gunEngine;
    ship.insert(ship.end(), {"iscruiser 1", "armor shell 128 128", "armor bullet 64 64"});
    ASSERT_TRUE(writer.writeDesc("units", "fx_ship", hugeLines("ship", "fxwagon", ship)));
    // Copied from the gun engine and not from the ship, so it carries neither the cruiser flag nor
    // the armour.
    std::vector<std::string> turretGun = gunEngine;
    turretGun.push_back("turret_0_unit fx_turret");
    ASSERT_TRUE(writer.writeDesc("units", "fx_turretgun", hugeLines("turret gun", "fxwagon", turretGun)));
    appendToList("units/units",
                 {"huge fx_gunengine", "huge fx_narrowgun", "huge fx_ship", "huge fx_turretgun"});
}
