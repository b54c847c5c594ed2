// Carried units as a support entry: each vehicle or single unit becomes a line with the crew and
// passenger records that follow it, its values as percents of its description, and the entry it
// replaces lives on only while an arrival still brings it.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/force_list.h"
#include "game/world/desc/unit_desc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Turns lists of force records into support entries and checks the lines, percents and use counts
// that come out. Records go through Support::replaceWithCarried into a table slot, while the
// percent tests call Support::carriedValues alone. The support state is static and outlives a
// test, and its lines point at the fixture's two descriptions. The destructor therefore frees that
// state in its body, which runs before tank and soldier are destroyed.
class SupportCarriedTest : public ::testing::Test {
  protected:
    SupportCarriedTest() {
        tank.health = 200;
        tank.ammo1 = 30;
        tank.ammo2 = 10;
        soldier.health = 20;
    }
    ~SupportCarriedTest() override { freeSupport(); }

    UnitDesc tank{"fx_tank"};
    UnitDesc soldier{"fx_soldier"};
};

struct PercentCase {
    const char* name;
    ForceRecord unit;
    bool soldierDesc;
    // With -1 the record keeps its own group; the 9 of the third case replaces it.
    int32_t group;
    uint8_t values[SUPPORT_VALUE_COUNT];
};

// Against the tank's 200 health and 30 + 10 rounds, health 100 gives 50 percent, and 15 + 5 rounds
// are 20 of 40, also 50. Neutral and highest morale stay one short of 50 and 100.
const PercentCase PERCENT_CASES[] = {
    {"broken morale is 0 percent",
     {.health = 100, .morale = -32767, .group = 4},
     false,
     -1,
     {4, 50, 0, 0, 0, 0}},
    {"neutral morale is 49 percent",
     {.health = 100, .morale = 0, .group = 4},
     false,
     -1,
     {4, 50, 0, 0, 0, 49}},
    {"the highest morale is 99 percent", {.health = 100, .morale = 32767}, false, 9, {9, 50, 0, 0, 0, 99}},
    {"ammunition of both weapons against both maxima",
     {.health = 200, .ammo1 = 15, .ammo2 = 5, .experience = 16384},
     false,
     -1,
     {0, 100, 50, 50, 0, 49}},
    {"a description without ammunition counts as fully stocked",
     {.health = 10},
     true,
     -1,
     {0, 50, 100, 0, 0, 49}},
};

TEST_F(SupportCarriedTest, AForceRecordsValuesBecomePercentsOfItsDescription) {
    for (const PercentCase& c : PERCENT_CASES) {
        SCOPED_TRACE(c.name);
        ForceRecord unit = c.unit;
        // The table is built before any fixture exists, so it can only say which description is
        // meant; the pointer is set here on a copy.
        unit.desc = c.soldierDesc ? &soldier : &tank;
        uint8_t values[SUPPORT_VALUE_COUNT] = {};
        Support::carriedValues(unit, c.group, values);
        EXPECT_EQ(std::vector<uint8_t>(values, values + SUPPORT_VALUE_COUNT),
                  std::vector<uint8_t>(c.values, c.values + SUPPORT_VALUE_COUNT));
    }
}

TEST_F(SupportCarriedTest, ADescriptionWithoutHealthCountsAsWhole) {
    UnitDesc hollow{"fx_hollow"};
    hollow.health = 0;
    uint8_t values[SUPPORT_VALUE_COUNT] = {};
    // Health 7 of a maximum of 0 has no quotient, so the answer must be 100 without a division.
    Support::carriedValues({.desc = &hollow, .health = 7}, -1, values);
    EXPECT_EQ(values[SUPPORT_HEALTH], 100);
}

TEST_F(SupportCarriedTest, AVehicleTakesTheCrewAndPassengerRecordsThatFollowIt) {
    // The tank claims the next three records, two as crew and one as passenger. Occupants carry -1
    // in both counts; the last record does not, so it starts a line of its own.
    const std::vector<ForceRecord> records = {
        {.desc = &tank, .health = 200, .group = 2, .crewCount = 2, .passengerCount = 1},
        {.desc = &soldier, .health = 20, .group = 2, .crewCount = -1, .passengerCount = -1},
        {.desc = &soldier, .health = 10, .group = 2, .crewCount = -1, .passengerCount = -1},
        {.desc = &soldier, .health = 5, .group = 3, .crewCount = -1, .passengerCount = -1},
        {.desc = &soldier, .health = 20, .group = 6},
    };
    Support::replaceWithCarried(12, records, -1);
    const SupportEntry* entry = Support::table[12];
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->lines.size(), 2u);
    const SupportUnitLine& vehicle = entry->lines[0];
    EXPECT_EQ(vehicle.desc, &tank);
    ASSERT_EQ(vehicle.crew.size(), 2u);
    // 10 of the soldier's 20 health is 50 percent, and the passenger's 5 of 20 is 25. The
    // passenger keeps group 3 although its vehicle is in group 2.
    EXPECT_EQ(vehicle.crew[1].values[SUPPORT_HEALTH], 50);
    ASSERT_EQ(vehicle.passengers.size(), 1u);
    EXPECT_EQ(vehicle.passengers[0].values[SUPPORT_GROUP], 3);
    EXPECT_EQ(vehicle.passengers[0].values[SUPPORT_HEALTH], 25);
    EXPECT_EQ(entry->lines[1].values[SUPPORT_GROUP], 6);
    EXPECT_TRUE(entry->lines[1].crew.empty());
    EXPECT_EQ(entry->useCount, 1u);
}

TEST_F(SupportCarriedTest, CountsPastTheRecordsAndStrayOccupantsAreBounded) {
    // The first record is an occupant with no vehicle before it. The tank then announces 100000
    // passengers, but after its one crew member a single record is left, so it gets one.
    const std::vector<ForceRecord> records = {
        {.desc = &soldier, .crewCount = -1, .passengerCount = -1},
        {.desc = &tank, .crewCount = 1, .passengerCount = 100000},
        {.desc = &soldier, .crewCount = -1, .passengerCount = -1},
        {.desc = &soldier, .crewCount = -1, .passengerCount = -1},
    };
    Support::replaceWithCarried(0, records, 5);
    ASSERT_EQ(Support::table[0]->lines.size(), 1u) << "an occupant without its vehicle is no line";
    EXPECT_EQ(Support::table[0]->lines[0].crew.size(), 1u);
    EXPECT_EQ(Support::table[0]->lines[0].passengers.size(), 1u);
    // Both numbers lie just outside the table, and neither call may add an entry.
    Support::replaceWithCarried(SUPPORT_ENTRY_COUNT, records, 5);
    Support::replaceWithCarried(-1, records, 5);
    EXPECT_EQ(Support::entries.size(), 1u);
}

TEST_F(SupportCarriedTest, TheReplacedEntryLivesOnOnlyWhileAnArrivalBringsIt) {
    const std::vector<ForceRecord> records = {{.desc = &soldier, .health = 20}};
    Support::replaceWithCarried(3, records, -1);
    SupportEntry* first = Support::table[3];
    ++first->useCount; // an arrival brings it
    // The table gives up its use of the first entry, which falls from 2 to 1 and so stays in the
    // list beside its successor.
    Support::replaceWithCarried(3, records, -1);
    EXPECT_NE(Support::table[3], first);
    ASSERT_EQ(Support::entries.size(), 2u);
    EXPECT_EQ(first->useCount, 1u);
    // This was the last use, so the pointer must not be read after it.
    Support::release(first);
    Support::replaceWithCarried(3, records, -1);
    EXPECT_EQ(Support::entries.size(), 1u) << "an entry nobody uses is freed";
}

} // namespace
