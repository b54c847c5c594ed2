// March groups: the common speed of their members, and release that frees exactly the released group.
#include "game/units/march_group.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MarchingUnit : public Unit {
  public:
    int32_t marchSpeed() override { return speed; }
    int32_t speed = 0;
};

template <class Desc> class MarchingDesc : public Desc {
  public:
    explicit MarchingDesc(const char* name) : Desc(name) {}
    Unit* createUnit() const override { return new MarchingUnit(); }
};

class MarchGroupTest : public ::testing::Test {
  protected:
    MarchGroupTest() {
        resetUnitRegistry();
        freeMarchGroups();
    }
    ~MarchGroupTest() override {
        resetUnitRegistry();
        freeMarchGroups();
    }
    // A member of the group with a march speed; vehicles or soldiers by their description.
    MarchingUnit& member(MarchGroup& group, bool vehicle, int32_t speed) {
        Unit* unit = createUnit(vehicle ? static_cast<const UnitDesc*>(&vehicle_) : &soldier_, 0);
        EXPECT_NE(unit, nullptr);
        auto& marching = static_cast<MarchingUnit&>(*unit);
        marching.speed = speed;
        marching.marchGroup = &group;
        ++group.references;
        return marching;
    }

    MarchingDesc<VehicleDesc> vehicle_{"lorry"};
    MarchingDesc<UnitDesc> soldier_{"rifleman"};
};

TEST_F(MarchGroupTest, ANewGroupHasNoMembersAndTheSlowestSpeedUnset) {
    MarchGroup* group = MarchGroup::create();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->speed, MARCH_SPEED_NONE);
    EXPECT_EQ(group->references, 0);
    EXPECT_EQ(marchGroupList(), group);
}

TEST_F(MarchGroupTest, CommonSpeedByTheKindsOfMembers) {
    struct Member {
        bool vehicle;
        int32_t speed;
    };
    const struct {
        const char* name;
        std::vector<Member> members;
        int32_t speed;
    } cases[] = {
        {"soldiers take the fastest soldier", {{false, 3}, {false, 7}, {false, 5}}, 7},
        {"vehicles take the slowest vehicle", {{true, 30}, {true, 12}, {true, 20}}, 12},
        {"a mixed group the slowest vehicle", {{true, 30}, {true, 12}, {false, 20}}, 12},
        {"unless the fastest soldier is slower", {{true, 30}, {true, 12}, {false, 4}, {false, 6}}, 6},
        {"soldiers standing still leave the vehicles' speed", {{true, 9}, {false, 0}}, 9},
    };
    for (const auto& c : cases) {
        MarchGroup* group = MarchGroup::create();
        ASSERT_NE(group, nullptr);
        for (const Member& m : c.members)
            member(*group, m.vehicle, m.speed);
        group->updateSpeed();
        EXPECT_EQ(group->speed, c.speed) << c.name;
        resetUnitRegistry();
    }
}

TEST_F(MarchGroupTest, ReleasingTheLastMemberFreesTheGroupAndOnlyIt) {
    MarchGroup* old = MarchGroup::create();
    ASSERT_NE(old, nullptr);
    MarchingUnit& unit = member(*old, true, 10);
    // A group just formed, its members not counted in yet: it has no references either.
    MarchGroup* formed = MarchGroup::create();
    ASSERT_NE(formed, nullptr);
    unit.marchGroup = formed;
    old->release();
    EXPECT_EQ(marchGroupList(), formed);
    EXPECT_EQ(formed->next, nullptr);
    ++formed->references;
    formed->release();
    EXPECT_EQ(marchGroupList(), nullptr);
}

TEST_F(MarchGroupTest, ReleasingOneOfTwoMembersRecomputesTheSpeed) {
    MarchGroup* group = MarchGroup::create();
    ASSERT_NE(group, nullptr);
    member(*group, true, 20);
    MarchingUnit& slow = member(*group, true, 5);
    group->updateSpeed();
    ASSERT_EQ(group->speed, 5);
    slow.marchGroup = nullptr;
    group->release();
    EXPECT_EQ(group->speed, 20);
    EXPECT_EQ(marchGroupList(), group);
}

} // namespace
