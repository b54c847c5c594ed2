// Carried forces becoming a support entry: one line per vehicle or single unit, with the crew and
// passenger records that follow it as the line's crew and passengers, the group given or each
// record's own, and the values as percents of the description.
#include "game/flow/support_entry.h"
#include "game/units/unit.h"
#include "tests/game/flow/force_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t SUPPORT = 5;

class ForceSupportTest : public ForceWorld {
  protected:
    ForceSupportTest() { Support::clearAll(); }
    ~ForceSupportTest() override { Support::clearAll(); }

    // A tank of group 4 with two crew and one passenger, and a lone rifleman of group 6, joining the
    // forces of player 0 from the map.
    void carryTankAndRifleman() {
        Unit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(2, 1), 0, 2);
        tank.squad = 4;
        tank.health = static_cast<uint16_t>(tank.desc->health / 2);
        ASSERT_TRUE(addPassengers(tank, 1));
        Unit& rifleman = makeSoldier(0, TextMap::at(4, 1));
        rifleman.squad = 6;
        ForceList::collectGroup(0, -1, -1);
    }

    static const SupportUnitLine* lineOf(const SupportEntry& entry, const std::string& name) {
        for (const SupportUnitLine& line : entry.lines)
            if (line.desc != nullptr && line.desc->name == name)
                return &line;
        return nullptr;
    }
};

TEST_F(ForceSupportTest, EachCarriedUnitBecomesALineWithItsCrewAndPassengers) {
    carryTankAndRifleman();
    ASSERT_FALSE(HasFatalFailure());
    ForceList::toSupportEntry(0, SUPPORT, -1);
    const SupportEntry* entry = Support::table[SUPPORT];
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->lines.size(), 2u);
    const SupportUnitLine* rifleman = lineOf(*entry, "rifleman");
    ASSERT_NE(rifleman, nullptr);
    EXPECT_EQ(rifleman->values[SUPPORT_GROUP], 6);
    EXPECT_TRUE(rifleman->crew.empty() && rifleman->passengers.empty());
    const SupportUnitLine* found = lineOf(*entry, "fx_tank");
    ASSERT_NE(found, nullptr);
    const SupportUnitLine& tank = *found;
    EXPECT_EQ(tank.values[SUPPORT_GROUP], 4);
    EXPECT_EQ(tank.values[SUPPORT_HEALTH], 50);
    EXPECT_EQ(tank.values[SUPPORT_NUMBER], 0);
    EXPECT_EQ(tank.crew.size(), 2u);
    EXPECT_EQ(tank.passengers.size(), 1u);
}

TEST_F(ForceSupportTest, AGivenGroupTakesEveryLine) {
    carryTankAndRifleman();
    ASSERT_FALSE(HasFatalFailure());
    ForceList::toSupportEntry(0, SUPPORT, 9);
    const SupportEntry* entry = Support::table[SUPPORT];
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->lines.size(), 2u);
    for (const SupportUnitLine& line : entry->lines)
        EXPECT_EQ(line.values[SUPPORT_GROUP], 9);
}

TEST_F(ForceSupportTest, APlayerWithoutForcesLeavesAnEntryWithoutLines) {
    ForceList::toSupportEntry(1, SUPPORT, -1);
    const SupportEntry* entry = Support::table[SUPPORT];
    EXPECT_TRUE(entry == nullptr || entry->lines.empty());
}

} // namespace
