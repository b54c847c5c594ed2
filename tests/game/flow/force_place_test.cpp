// The carried forces put on the map: each vehicle or single unit of a list in a free place of the zone
// pair for the local player, with its values, its crew and passengers aboard, in its group or the one
// given; a one-cell unit in the first free quarter of a cell; a unit that finds no place in ten tries
// stays behind.
#include "engine/random/random.h"
#include "game/flow/net.h"
#include "game/units/unit_registry.h"
#include "tests/game/flow/force_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t O = FORCE_OCCUPANT;
constexpr uint8_t ZONE_ONE_CELL = 9;

class ForcePlaceTest : public ForceWorld {
  protected:
    // Places the player's forces and answers the units made, oldest first.
    static std::vector<Unit*> place(uint32_t player, uint8_t zone, int32_t group) {
        const Unit* before = unitList;
        ForceList::placeOnMap(player, zone, zone, group);
        std::vector<Unit*> made;
        for (Unit* unit = unitList; unit != before; unit = unit->nextUnit)
            made.insert(made.begin(), unit);
        return made;
    }
    static ForceRecord withHealth(ForceRecord r, uint16_t health) {
        r.health = health;
        return r;
    }
};

TEST_F(ForcePlaceTest, ACarriedTankComesBackInTheZoneWithItsValuesAndItsPeopleAboard) {
    const std::vector<ForceRecord> list = {
        record("fx_tank", 2, 1, 4), withHealth(record("rifleman", O, O, 4), 21),
        withHealth(record("rifleman", O, O, 4), 22), record("medic", O, O, 6)};
    ForceList::assign(0, list);
    Net::localPlayer = 1;
    const std::vector<Unit*> made = place(0, ZONE_SOUTH, -1);
    ASSERT_EQ(made.size(), 1u);
    Unit& tank = *made[0];
    EXPECT_STREQ(tank.desc->name, "fx_tank");
    EXPECT_EQ(tank.owner, 1);
    EXPECT_EQ(tank.zone(), ZONE_SOUTH);
    EXPECT_EQ(tank.health, 90);
    EXPECT_EQ(tank.ammo1, 12);
    EXPECT_EQ(tank.ammo2, 34);
    EXPECT_EQ(tank.squad, 4);
    // A vehicle stands on its cell's centre.
    EXPECT_EQ(tank.pixelX() % 32, 16);
    EXPECT_EQ(tank.pixelY() % 32, 16);
    ASSERT_EQ(tank.container.crewCount, 2);
    ASSERT_EQ(tank.container.passengerCount, 1);
    EXPECT_EQ(tank.container.crew[0].health, 21);
    EXPECT_EQ(tank.container.crew[1].health, 22);
    EXPECT_EQ(tank.container.crew[0].skill, 5000);
    EXPECT_STREQ(tank.container.passengers[0].desc->name, "medic");
    EXPECT_EQ(tank.container.passengers[0].squad, 6);
    EXPECT_NE(tank.container.crew[0].id, tank.container.crew[1].id);
    EXPECT_NE(tank.container.passengers[0].id, SOLDIER_RECORD_ID_NONE);
    // Placing leaves the list as it was.
    EXPECT_EQ(ForceList::copyRecords(0), list);
}

TEST_F(ForcePlaceTest, AGivenGroupTakesTheUnitsWhileTheirPeopleKeepTheirOwn) {
    ForceList::assign(3, std::vector<ForceRecord>{record("fx_tank", 1, 0, 4), record("rifleman", O, O, 4),
                                                  record("medic", 0, 0, 6)});
    const std::vector<Unit*> made = place(3, ZONE_NORTH, 9);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->squad, 9);
    EXPECT_EQ(made[0]->container.crew[0].squad, 4);
    EXPECT_EQ(made[1]->squad, 9);
    EXPECT_EQ(made[1]->zone(), ZONE_NORTH);
}

TEST_F(ForcePlaceTest, AOneCellUnitTakesTheFirstFreeQuarterOfItsCell) {
    const MapCell cell = TextMap::at(10, 6);
    setZone(cell, ZONE_ONE_CELL);
    // Quarters 0 and 1 are taken.
    makeUnitAt(rifleman(), 0, cell.x * 32 + 8, cell.y * 32 + 8, 0, 10);
    makeUnitAt(rifleman(), 0, cell.x * 32 + 24, cell.y * 32 + 8, 0, 10);
    ForceList::assign(0, std::vector<ForceRecord>(3, record("rifleman", 0, 0)));
    const std::vector<Unit*> made = place(0, ZONE_ONE_CELL, -1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->pixelX(), cell.x * 32 + 8);
    EXPECT_EQ(made[0]->pixelY(), cell.y * 32 + 24);
    EXPECT_EQ(made[1]->pixelX(), cell.x * 32 + 24);
    EXPECT_EQ(made[1]->pixelY(), cell.y * 32 + 24);
}

TEST_F(ForcePlaceTest, AUnitWithoutAFreeCellInTenTriesStaysBehind) {
    const MapCell cell = TextMap::at(10, 6);
    setZone(cell, ZONE_ONE_CELL);
    ForceList::assign(0, std::vector<ForceRecord>{record("fx_tank", 0, 0), record("fx_tank", 0, 0),
                                                  record("rifleman", 0, 0)});
    const std::vector<Unit*> made = place(0, ZONE_ONE_CELL, -1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_STREQ(made[0]->desc->name, "fx_tank");
    EXPECT_EQ(made[0]->cellX, cell.x);
    EXPECT_EQ(made[0]->cellY, cell.y);
}

TEST_F(ForcePlaceTest, TheSameGeneratorPlacesTheSameWay) {
    ForceList::assign(0, std::vector<ForceRecord>(4, record("rifleman", 0, 0)));
    seed(77);
    std::vector<std::pair<int32_t, int32_t>> first;
    for (Unit* unit : place(0, ZONE_NORTH, -1)) {
        first.emplace_back(unit->pixelX(), unit->pixelY());
        deleteUnit(*unit, true);
    }
    const uint32_t after = syncRandom;
    seed(77);
    std::vector<std::pair<int32_t, int32_t>> second;
    for (Unit* unit : place(0, ZONE_NORTH, -1))
        second.emplace_back(unit->pixelX(), unit->pixelY());
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(syncRandom, after);
}

} // namespace
