/*
 * Writes a complete data folder of descriptions and a house pack, opens it as the game's data, and
 * stands buildings on an open text map for tests to garrison. Loading is done once per fixture;
 * restarting a battle rebuilds the units, the map and the buildings but keeps the loaded types.
 * Buildings are placed in the order of the site list, and that order is the number by which tests
 * ask for them. The player relations are global, so they are copied aside before anything changes
 * and put back by the destructor. Soldiers enter a house through the same checks as an order would
 * make, and are then deleted as units.
 */
#include "tests/game/kinds/house_world.h"

#include "engine/file/file.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/land/land_object_record.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/gun_world.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"
#include "tools/desc/land_descriptions.h"
#include "tools/sprite/house_pack_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

namespace hw = house_world;

// Room for land objects on the map; a world with its own sites must keep to it.
constexpr int32_t LAND_OBJECTS = 64;
constexpr int32_t RIFLE_REACH = 16;
constexpr int32_t RIFLE_CHANCE = 9090; // 90 in 100, unskilled and skilled
// Text cells, not map cells: they pass through at() before a building is placed.
constexpr MapCell TOWER_TEXT{6, 6};
constexpr MapCell BARN_TEXT{16, 6};

// The window becomes the place's facing and the level its group in the house pack.
struct PlaceLine {
    uint8_t window;
    uint8_t level;
};

// Starts from a ready-made 2 by 1 type and replaces what the tests depend on. The place order is
// kept, so the position in the list is the place number that the tests use.
HousePackType houseType(int32_t number, const std::string& name, const std::vector<PlaceLine>& places) {
    HousePackType type = makeHouseType(number, 0, 2, 1, name);
    type.exitX = 0;
    type.exitY = 1;
    type.evacuationStage = hw::EVACUATION_STAGE;
    type.places.clear();
    // Spreads the windows so that no two places share a point: x is 4, 10, 16 and so on, and x2 is
    // 8 less, giving -4, 2, 8.
    int16_t offset = 4;
    for (const PlaceLine& place : places) {
        type.places.push_back({.facing = place.window,
                               .x = offset,
                               .y = 8,
                               .x2 = static_cast<int16_t>(offset - 8),
                               .y2 = -20,
                               .group = place.level});
        offset = static_cast<int16_t>(offset + 6);
    }
    // Assigns the whole list, so lines special to one type have to be appended after this function
    // returns, as the barn and the portals do.
    type.extraLines = {"unloadhp 0", "unloaddelay " + std::to_string(hw::UNLOAD_DELAY),
                       "timequantum " + std::to_string(hw::TIME_QUANTUM),
                       "delaybeforefight " + std::to_string(hw::DELAY_BEFORE_FIGHT),
                       "bonus_sight " + std::to_string(hw::BONUS_SIGHT)};
    type.ruinedName = name + "_ruin";
    return type;
}

// A portal type of a network: four places on level 0 and one on level 1.
HousePackType portalType(int32_t number, int32_t group, const std::string& name) {
    HousePackType type = houseType(number, name, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}});
    // Takes the place of the kind set by houseType; the gate and the depot differ in this value,
    // their number and their name.
    type.kind = group;
    type.extraLines.push_back("transferdelay " + std::to_string(hw::TRANSFER_DELAY));
    return type;
}

// Called once for the pack and once for the land description, so both are written from the same
// values. The types stand in the order of their numbers, 0 to 3.
std::vector<HousePackType> houseTypes() {
    HousePackType barn = houseType(hw::BARN, "barn", {{0, 1}, {1, 1}, {2, 2}});
    barn.extraLines.push_back("protection shell 250 250 250 250 250 250");
    return {houseType(hw::TOWER, "tower", {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {0, 0}, {1, 4}, {2, 1}}), barn,
            portalType(hw::GATE, hw::GATE_GROUP, "gate"), portalType(hw::DEPOT, hw::DEPOT_GROUP, "depot")};
}

std::vector<std::string> soldier(const std::string& name, const std::vector<std::string>& weapon) {
    std::vector<std::string> changes = {"sight 9 9", "shot1_id fx_rifle", "shot1_range 256 256",
                                        "shot1_damage 10 10"};
    // The weapon's lines go behind the common ones. The sniper's list therefore holds range 256
    // first and 400 after it, and the later line has to win for the sniper to reach 400.
    changes.insert(changes.end(), weapon.begin(), weapon.end());
    return gun_world::soldierLines("test " + name, name, changes);
}

// Cells are 32 points wide, so cell (10, 6) is stored as (320, 192), the cell's corner. The fields
// are 16 bits wide, which holds cells up to 2047.
LandObjectRecord houseRecordAt(MapCell cell, int32_t type) {
    LandObjectRecord record;
    record.x = static_cast<uint16_t>(cell.x * 32);
    record.y = static_cast<uint16_t>(cell.y * 32);
    record.type = LAND_DOM;
    record.subType = static_cast<uint16_t>(type);
    return record;
}

// One set of copies for the whole program: two of these worlds alive at once would overwrite each
// other's saved state.
uint8_t savedSideBits[PLAYER_COUNT];
uint8_t savedParticipating = 0;
uint16_t savedFriends[PLAYER_COUNT];
uint16_t savedEnemies[PLAYER_COUNT];
// One player is enough, since allies() changes no other player's entry.
Player savedPlayer2;

} // namespace

HouseWorld::HouseWorld() : HouseWorld(24, 16, {{TOWER_TEXT, hw::TOWER}, {BARN_TEXT, hw::BARN}}) {}

// The map must exist before load() runs, because the buildings are placed on it.
HouseWorld::HouseWorld(int32_t columns, int32_t rows, std::vector<HouseSite> sites)
    : map_(std::make_unique<TextMap>(std::vector<std::string>(rows, std::string(columns, '.')))),
      sites_(std::move(sites)), columns_(columns), rows_(rows) {
    load();
}

// A separate void function because the fatal ASSERT macros return from the function they stand in
// and cannot be used in a constructor. The globals are copied before the first ASSERT, so the
// destructor has true values to restore even when a later step fails.
void HouseWorld::load() {
    std::copy(std::begin(playerSideBit), std::end(playerSideBit), savedSideBits);
    std::copy(std::begin(playerFriendMask), std::end(playerFriendMask), savedFriends);
    std::copy(std::begin(playerEnemyMask), std::end(playerEnemyMask), savedEnemies);
    savedPlayer2 = players[hw::FRIEND];
    savedParticipating = g_participatingSides;
    g_participatingSides = 0x7; // sides 0, 1 and 2 take part
    makeFolder(GAME);
    const std::string folder = path(GAME);
    ASSERT_TRUE(writeBasicDescriptions(folder));
    const DescWriter writer(folder);
    // The hit type file is written as a whole, so the basic types are taken along and the two
    // rifle kinds added to them.
    std::vector<HitTypeLine> hitTypes = basicHitTypes();
    hitTypes.push_back({"fx_bullet", RIFLE_REACH, 0, "one", RIFLE_CHANCE});
    hitTypes.push_back({"pierce", RIFLE_REACH, 0, "one", RIFLE_CHANCE});
    ASSERT_TRUE(writer.writeHitTypes(hitTypes));
    ASSERT_TRUE(writer.writeDesc("shots", "fx_rifle", {"- rifle bullet that wounds", "hitid fx_bullet"}));
    ASSERT_TRUE(writer.writeDesc("shots", "fx_pierce", {"- bullet that goes through walls", "hitid pierce"}));
    // A description file needs its line in the list as well, which gives its kind and name; the
    // lists are extended after the basic ones have been written.
    appendToList("shots/shots", {"invis fx_rifle", "invis fx_pierce"});
    ASSERT_TRUE(writer.writeDesc("units", "fx_rifleman", soldier("fx_rifleman", {})));
    ASSERT_TRUE(writer.writeDesc("units", "fx_sniper", soldier("fx_sniper", {"shot1_range 400 400"})));
    ASSERT_TRUE(writer.writeDesc("units", "fx_shortgun", soldier("fx_shortgun", {"shot1_range 96 96"})));
    ASSERT_TRUE(writer.writeDesc("units", "fx_piercer", soldier("fx_piercer", {"shot1_id fx_pierce"})));
    appendToList("units/units",
                 {"guner fx_rifleman", "guner fx_sniper", "guner fx_shortgun", "guner fx_piercer"});
    writeFile(std::string(GAME) + "/" + HOUSE_RES_FILE, writeHousePack(houseTypes()));
    LandDescriptionLines added;
    added[LAND_DOM] = houseDescriptionLines(houseTypes());
    ASSERT_TRUE(writeLandDescriptions(writer, added));
    // Comes after the last file has been written, since this is where the folder is opened for
    // reading.
    kinds_world::open(folder);
    // A fatal failure inside the call above ends that call but not this function, so it has to be
    // asked for before houses are placed on data that did not load.
    if (HasFatalFailure())
        return;

    placeHouses(true);
    // Done last, so that numbers drawn while loading and placing have no effect on the battle.
    seed(START_SEED);
}

// Units, house records, graphics and land objects go before the descriptions are closed, because
// units point into them; the player relations are put back afterwards.
HouseWorld::~HouseWorld() {
    resetUnitRegistry();
    House::clearAll();
    LandDom::instance().freeGraphics();
    mapGrid.objects.free();
    kinds_world::close();
    std::copy(std::begin(savedSideBits), std::end(savedSideBits), playerSideBit);
    std::copy(std::begin(savedFriends), std::end(savedFriends), playerFriendMask);
    std::copy(std::begin(savedEnemies), std::end(savedEnemies), playerEnemyMask);
    players[hw::FRIEND] = savedPlayer2;
    g_participatingSides = savedParticipating;
}

// Places the buildings from map records, loads their types on the first call, marks their
// footprints and puts their units on the map. Clearing the house records first makes numbering
// start at 0 again, so record n belongs to site n.
void HouseWorld::placeHouses(bool loadTypes) {
    ASSERT_TRUE(mapGrid.objects.init(LAND_OBJECTS));
    House::clearAll();
    LandDom& dom = LandDom::instance();
    for (const HouseSite& site : sites_)
        ASSERT_NE(dom.placeFromRecord(houseRecordAt(at(site.text.x, site.text.y), site.type), 0), nullptr);
    if (loadTypes) {
        ASSERT_TRUE(dom.readDescription());
        ASSERT_TRUE(dom.loadGraphics());
        ASSERT_TRUE(dom.applyDescription());
    }
    // Needed on a restart too: the map is new then, although the types are not.
    applyHouseFootprints();
    for (int32_t n = 0; n < static_cast<int32_t>(sites_.size()); ++n) {
        Unit* unit = unitByHandle(houseRecord(n).unit);
        ASSERT_NE(unit, nullptr);
        unit->putOnMap();
    }
}

// Units go first, while the map they stand on still exists. The object table is freed because
// placeHouses() sets it up anew. References to houses or soldiers from before the call must not be
// used after it.
void HouseWorld::restartBattle() {
    restartUnits();
    mapGrid.objects.free();
    map_ = std::make_unique<TextMap>(std::vector<std::string>(rows_, std::string(columns_, '.')));
    placeHouses(false);
}

// The handle is looked up at each call. A cast of null stays null, so a missing unit and a unit of
// another class both end in the exception.
HouseUnit& HouseWorld::house(int32_t n) const {
    auto* unit = dynamic_cast<HouseUnit*>(unitByHandle(houseRecord(n).unit));
    if (unit == nullptr)
        throw std::runtime_error("no house unit");
    return *unit;
}

// Returns a reference, so ASSERT cannot be used here: the failure is recorded with the name, and
// the exception then stops the test before a null pointer is followed.
UnitDesc& HouseWorld::unitDesc(const char* name) const {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    if (found == nullptr)
        throw std::runtime_error(std::string("no description ") + name);
    return *static_cast<UnitDesc*>(found);
}

Unit& HouseWorld::makeSoldier(uint32_t owner, MapCell cell, const char* descName) {
    const UnitDesc& d = unitDesc(descName);
    return makeUnitAt(d, owner, centreX(cell), centreY(cell), 0, d.health);
}

// The soldier stands on the exit cell, one below the house cell, and must pass both checks. A
// refused soldier is deleted and gives 0, so callers can tell refusal from entry.
uint32_t HouseWorld::enter(HouseUnit& unit, uint32_t owner, const char* descName) {
    Unit& soldier = makeSoldier(
        owner, {unit.cellX + unit.houseType().exitX, unit.cellY + unit.houseType().exitY}, descName);
    if (!unit.isReadyToTakeIn(&soldier) || unit.canDoAction(8, 0, 0, &soldier) == 0) {
        deleteUnit(soldier, true);
        return 0;
    }
    // takeIn() does not hand back the place, so the ids are noted beforehand and compared
    // afterwards.
    uint32_t before[2][HOUSE_UNIT_PLACES];
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        before[0][p] = unit.occupants[p].id;
        before[1][p] = unit.attackers[p].id;
    }
    unit.takeIn(&soldier);
    // The unit can go now: the house keeps the soldier as a record with an id of its own place,
    // which is read below.
    deleteUnit(soldier, true);
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        // A place that was emptied would also show a changed id; asking for a description leaves
        // those out.
        if (unit.occupants[p].id != before[0][p] && unit.occupants[p].desc != nullptr)
            return unit.occupants[p].id;
        if (unit.attackers[p].id != before[1][p] && unit.attackers[p].desc != nullptr)
            return unit.attackers[p].id;
    }
    return 0;
}

// Owner 2 gets side 2 with the bit 1 << 2 = 4. The friend masks of owners 0 and 2 both become 1 |
// 4 = 5, while owner 1 gains owner 2 as an enemy and keeps those it had. The destructor undoes
// this.
void HouseWorld::allies() {
    players[hw::FRIEND].side = 2;
    playerSideBit[hw::FRIEND] = 4;
    playerFriendMask[hw::US] = (1u << hw::US) | (1u << hw::FRIEND);
    playerFriendMask[hw::FRIEND] = (1u << hw::US) | (1u << hw::FRIEND);
    playerEnemyMask[hw::FRIEND] = 1u << hw::THEM;
    playerEnemyMask[hw::THEM] |= 1u << hw::FRIEND;
}
