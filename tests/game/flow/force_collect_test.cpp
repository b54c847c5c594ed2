// Units joining the carried forces from the map: a vehicle is its own record followed by its crew and
// then its passenger records; the group, zone and side choose who joins; the dead stay; a gun, a house
// or a plane stays while its people join as units of their own; the unit count; and the forces in the
// world digest.
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"
#include "tests/game/flow/force_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t O = FORCE_OCCUPANT;

// What a record says about where it came from, without its values.
struct Shape {
    std::string name;
    int32_t crew;
    int32_t passengers;
    uint8_t group;
    uint8_t zone;
    bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << "{" << s.name << " (" << s.crew << ", " << s.passengers << ") group " << int{s.group} << " zone "
        << int{s.zone} << "}";
}

std::vector<Shape> shapes(uint32_t player) {
    std::vector<Shape> found;
    for (const ForceRecord& r : ForceList::copyRecords(player))
        found.push_back({r.desc->name, r.crewCount, r.passengerCount, r.group, r.zone});
    return found;
}

class ForceCollectTest : public ForceWorld {
  protected:
    // A tank of owner 0 in the north zone with two crew and one passenger.
    Unit& tank(uint8_t squad, int32_t column = 2) {
        Unit& unit = makeArmour(ArmourType::TANK, 0, TextMap::at(column, 1), 0, 2);
        unit.squad = squad;
        EXPECT_TRUE(addPassengers(unit, 1));
        return unit;
    }
};

TEST_F(ForceCollectTest, ATankWithTwoCrewAndAPassengerIsOneRecordFollowedByItsThreePeople) {
    Unit& unit = tank(4);
    unit.health = 77;
    unit.ammo1 = 11;
    unit.container.crew[0].health = 9;
    unit.container.passengers[0].squad = 6;
    ForceList::collectGroup(0, -1, -1);
    const std::vector<Shape> expected = {{"fx_tank", 2, 1, 4, ZONE_NORTH},
                                         {"rifleman", O, O, 0, ZONE_NORTH},
                                         {"rifleman", O, O, 0, ZONE_NORTH},
                                         {"rifleman", O, O, 6, ZONE_NORTH}};
    EXPECT_EQ(shapes(0), expected);
    const std::vector<ForceRecord> records = ForceList::copyRecords(0);
    EXPECT_EQ(records[0].health, 77);
    EXPECT_EQ(records[0].ammo1, 11);
    // The crew come first, the last of them at the head; then the passenger.
    EXPECT_EQ(records[2].health, 9);
    EXPECT_EQ(ForceList::unitCount(0), 2);
}

TEST_F(ForceCollectTest, AGroupTakesItsUnitsAndTheVehiclesThatCarryOneOfIt) {
    Unit& carrier = tank(4);
    carrier.container.passengers[0].squad = 6;
    tank(3, 6);
    makeSoldier(0, TextMap::at(10, 1)).squad = 6;
    makeSoldier(0, TextMap::at(12, 1)).squad = 3;
    ForceList::collectGroup(2, 6, -1);
    // The unit list is newest first: the soldier joins first, and the tank's records before it.
    const std::vector<Shape> expected = {{"fx_tank", 2, 1, 4, ZONE_NORTH},
                                         {"rifleman", O, O, 0, ZONE_NORTH},
                                         {"rifleman", O, O, 0, ZONE_NORTH},
                                         {"rifleman", O, O, 6, ZONE_NORTH},
                                         {"rifleman", 0, 0, 6, ZONE_NORTH}};
    EXPECT_EQ(shapes(2), expected);
    EXPECT_EQ(ForceList::unitCount(2), 3);
    EXPECT_EQ(ForceList::recordCount(0), 0u);
}

TEST_F(ForceCollectTest, AZoneTakesTheLivingUnitsStandingInItOnly) {
    makeSoldier(0, TextMap::at(2, 1));
    makeSoldier(0, TextMap::at(2, 10));
    makeSoldier(0, TextMap::at(4, 1)).state |= UNIT_DEAD;
    ForceList::collectGroup(0, -1, ZONE_SOUTH);
    EXPECT_EQ(shapes(0), (std::vector<Shape>{{"rifleman", 0, 0, 0, ZONE_SOUTH}}));
    ForceList::clear(0);
    ForceList::collectGroup(0, -1, -1);
    EXPECT_EQ(ForceList::unitCount(0), 2);
}

TEST_F(ForceCollectTest, ASideTakesTheLivingUnitsOfItsOwners) {
    makeSoldier(0, TextMap::at(2, 1));
    makeSoldier(1, TextMap::at(4, 1));
    makeSoldier(1, TextMap::at(6, 1)).state |= UNIT_DEAD;
    ForceList::collectSide(5, players[1].side);
    EXPECT_EQ(ForceList::unitCount(5), 1);
    EXPECT_EQ(ForceList::recordCount(5), 1u);
}

TEST_F(ForceCollectTest, AGunStaysWhileItsCrewJoinAsUnitsOfTheirOwn) {
    placeGun(descNamed<UnitDesc>("pak"), 0, TextMap::at(5, 2), 2, 0);
    ForceList::collectGroup(1, -1, -1);
    const std::vector<Shape> expected = {{"rifleman", 0, 0, 0, ZONE_NORTH},
                                         {"rifleman", 0, 0, 0, ZONE_NORTH}};
    EXPECT_EQ(shapes(1), expected);
    EXPECT_EQ(ForceList::unitCount(1), 2);
}

TEST_F(ForceCollectTest, ClearingAListLeavesNothingToCount) {
    tank(4);
    ForceList::collectGroup(0, -1, -1);
    ASSERT_EQ(ForceList::unitCount(0), 2);
    ForceList::clear(0);
    EXPECT_EQ(ForceList::recordCount(0), 0u);
    EXPECT_EQ(ForceList::unitCount(0), 0);
}

TEST_F(ForceCollectTest, AFullListTakesNoMoreUnits) {
    ForceList::assign(0, std::vector<ForceRecord>(FORCE_LIST_ROOM, record("medic", 0, 0)));
    makeSoldier(0, TextMap::at(2, 1));
    log_.clear();
    ForceList::collectGroup(0, -1, -1);
    EXPECT_EQ(ForceList::recordCount(0), size_t{FORCE_LIST_ROOM});
    EXPECT_STREQ(ForceList::recordAt(0, 0).desc->name, "medic");
    EXPECT_EQ(forcesLines().size(), 1u);
    // Another player's list has room.
    ForceList::collectGroup(1, -1, -1);
    EXPECT_EQ(ForceList::recordCount(1), 1u);
}

TEST_F(ForceCollectTest, TheWorldDigestChangesWithTheForces) {
    tank(4);
    const uint64_t before = worldDigest();
    ForceList::collectGroup(0, -1, -1);
    const uint64_t collected = worldDigest();
    EXPECT_NE(collected, before);
    // One value of one record.
    std::vector<ForceRecord> records = ForceList::copyRecords(0);
    records[1].morale += 1;
    ForceList::assign(0, records);
    EXPECT_NE(worldDigest(), collected);
    // The same list under another player is another world.
    ForceList::clear(0);
    ForceList::assign(1, records);
    EXPECT_NE(worldDigest(), before);
    ForceList::clear(1);
    EXPECT_EQ(worldDigest(), before);
}

} // namespace
