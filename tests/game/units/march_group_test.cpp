// March groups: the common speed of their members, release that frees exactly the released group,
// and their savegame section.
#include "game/units/march_group.h"

#include "engine/file/file_stream.h"
#include "engine/file/stream.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"

#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes its march speed from a plain field, so a test can set any speed without a real unit type
// behind it.
class MarchingUnit : public Unit {
  public:
    int32_t marchSpeed() override { return speed; }
    int32_t speed = 0;
};

// The base is a template parameter because a group tells vehicles from soldiers by the
// description. Both kinds still create a MarchingUnit, and the downcast in member() relies on
// that.
template <class Desc> class MarchingDesc : public Desc {
  public:
    explicit MarchingDesc(const char* name) : Desc(name) {}
    Unit* createUnit() const override { return new MarchingUnit(); }
};

class MarchGroupTest : public ::testing::Test {
  protected:
    MarchGroupTest() {
        // The registry and the group list are global, so both are emptied before and after each
        // test. A group left over would break the checks on the head and the end of the list.
        resetUnitRegistry();
        freeMarchGroups();
    }
    ~MarchGroupTest() override {
        resetUnitRegistry();
        freeMarchGroups();
    }
    // A member of the group with a march speed; vehicles or soldiers by their description.
    MarchingUnit& member(MarchGroup& group, bool vehicle, int32_t speed) {
        // The two descriptions are different types with no common pointer type between them, so
        // one is cast to the UnitDesc base for the conditional to compile.
        Unit* unit = createUnit(vehicle ? static_cast<const UnitDesc*>(&vehicle_) : &soldier_, 0);
        EXPECT_NE(unit, nullptr);
        auto& marching = static_cast<MarchingUnit&>(*unit);
        marching.speed = speed;
        marching.marchGroup = &group;
        // Setting the pointer does not count the member, so the reference is added by hand. The
        // speed is not recomputed here either: tests call updateSpeed() once all members are in.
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

// The common speed is the lower of the slowest vehicle and the fastest soldier. With vehicles 30
// and 12, a soldier at 20 leaves 12, while soldiers at 4 and 6 bring it down to 6. A soldier speed
// of 0 does not count, so a vehicle at 9 stays at 9.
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
        // Drops this case's units before the next case creates its own.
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
    // The member moves to the new group before the old one is released, so at the release both
    // groups are without members that point to and are counted in them. Only the group release()
    // is called on may go.
    unit.marchGroup = formed;
    // Takes the count of the old group from 1 to 0, which frees it. The formed group also stands
    // at 0 but stays. New groups go to the head of the list, so a null next shows that the old one
    // behind it was unlinked.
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
    // The pointer is cleared before the release because the release recomputes the speed from the
    // units still in the group. Without the slow unit the speed rises from 5 to 20, and one
    // reference remains, so the group stays in the list.
    slow.marchGroup = nullptr;
    group->release();
    EXPECT_EQ(group->speed, 20);
    EXPECT_EQ(marchGroupList(), group);
}

} // namespace

namespace {

// Saved groups come back under their saved identities, and units find their group again through the
// relocation; what a damaged section says is refused before anything is made of it.
class MarchGroupSaveTest : public FileTest {
  protected:
    MarchGroupSaveTest() {
        resetUnitRegistry();
        freeMarchGroups();
    }
    ~MarchGroupSaveTest() override {
        resetUnitRegistry();
        freeMarchGroups();
    }
    // Saves the current groups through a real file and returns its bytes. The stream is closed
    // before the file is read back.
    Bytes saved() {
        FileStream out;
        EXPECT_NE(out.open(path("groups").c_str(), OPEN_CREATE), 0u);
        EXPECT_TRUE(saveMarchGroups(out));
        out.close();
        return readFile("groups");
    }
    // Puts the bytes in a file and hands back the loader's verdict, so that damaged sections can
    // be written out as byte lists.
    bool load(const Bytes& bytes) {
        writeFile("groups", bytes);
        FileStream in;
        EXPECT_NE(in.open(path("groups").c_str(), OPEN_READ), 0u);
        return loadMarchGroups(in);
    }

    MarchingDesc<VehicleDesc> vehicle_{"lorry"};
};

TEST_F(MarchGroupSaveTest, GroupsAndTheirMembersSurviveASaveAndLoad) {
    MarchGroup* first = MarchGroup::create();
    MarchGroup* second = MarchGroup::create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Speeds and references are set directly, without updateSpeed(), so the bytes expected below
    // are known exactly.
    first->speed = 700;
    first->references = 1;
    second->speed = 300;
    second->references = 2;
    Unit* a = createUnit(&vehicle_, 0);
    Unit* b = createUnit(&vehicle_, 0);
    Unit* c = createUnit(&vehicle_, 1);
    Unit* loner = createUnit(&vehicle_, 1);
    ASSERT_TRUE(a && b && c && loner);
    a->marchGroup = first;
    b->marchGroup = second;
    c->marchGroup = second;
    // What the unit records will hold in their march group field.
    EXPECT_EQ(marchGroupSaveId(second), 1u); // the head of the list
    EXPECT_EQ(marchGroupSaveId(first), 2u);
    EXPECT_EQ(marchGroupSaveId(nullptr), 0u);
    a->savedMarchGroup = marchGroupSaveId(first);
    b->savedMarchGroup = marchGroupSaveId(second);
    c->savedMarchGroup = marchGroupSaveId(second);
    const Bytes bytes = saved();
    // A four-byte count, then for each group its identity, speed and references, four bytes each,
    // lowest byte first. The head of the list comes first: identity 1 with speed 300 (44 + 1 *
    // 256) and 2 references, then identity 2 with speed 700 (188 + 2 * 256) and 1 reference.
    const Bytes expected = {2, 0, 0, 0, 1, 0, 0,   0, 44, 1, 0, 0, 2, 0,
                            0, 0, 2, 0, 0, 0, 188, 2, 0,  0, 1, 0, 0, 0};
    EXPECT_EQ(bytes, expected);

    // With the live pointers gone, only the saved identities can lead the units back to their
    // groups.
    a->marchGroup = b->marchGroup = c->marchGroup = nullptr;
    loner->savedMarchGroup = 99; // no group was saved under it
    ASSERT_TRUE(load(bytes));
    // Turns each saved identity into a pointer to the loaded group and clears the identity. An
    // identity without a group, such as 99, leaves the unit without one.
    relocateMarchGroups();
    ASSERT_NE(a->marchGroup, nullptr);
    ASSERT_NE(b->marchGroup, nullptr);
    EXPECT_EQ(a->marchGroup->speed, 700);
    EXPECT_EQ(a->marchGroup->references, 1);
    EXPECT_EQ(b->marchGroup->speed, 300);
    EXPECT_EQ(b->marchGroup->references, 2);
    EXPECT_EQ(c->marchGroup, b->marchGroup);
    EXPECT_EQ(loner->marchGroup, nullptr);
    EXPECT_EQ(a->savedMarchGroup, 0u);
    int count = 0;
    for (MarchGroup* g = marchGroupList(); g != nullptr; g = g->next)
        ++count;
    // Two and not four: the load replaces the groups that were there before it.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(saved(), bytes) << "the groups come back in their saved order";
}

TEST_F(MarchGroupSaveTest, DamagedSectionsAreRefusedAndLeaveNoGroups) {
    // A whole record takes 12 bytes after the four of the count. The two bad speeds are 0x8000,
    // one above the 32767 of a group without members, and -1.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"no count", {1, 0}},
        {"a count beyond the records there", {2, 0, 0, 0, 1, 0, 0, 0, 44, 1, 0, 0, 2, 0, 0, 0}},
        {"a huge count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        {"a record cut short", {1, 0, 0, 0, 1, 0, 0, 0, 44, 1}},
        {"a record without references", {1, 0, 0, 0, 1, 0, 0, 0, 44, 1, 0, 0, 0, 0, 0, 0}},
        {"a speed above a group without members", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0x80, 0, 0, 1, 0, 0, 0}},
        {"a speed below 0", {1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Gives every refused load something to clear, so an empty list afterwards is the work of
        // the load and not just the state it started from.
        ASSERT_NE(MarchGroup::create(), nullptr); // what was there before the load goes
        EXPECT_FALSE(load(c.bytes)) << c.name;
        EXPECT_EQ(marchGroupList(), nullptr) << c.name;
    }
    // A count of 0 is a valid section: the load succeeds and leaves no groups.
    ASSERT_TRUE(load({0, 0, 0, 0}));
    EXPECT_EQ(marchGroupList(), nullptr);
    // The speeds at either end of what a group can have.
    ASSERT_TRUE(
        load({2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0x7F, 0, 0, 1, 0, 0, 0}));
    ASSERT_NE(marchGroupList(), nullptr);
    // Speed 0 and speed 32767 (0xFF, 0x7F) are both accepted, and the groups stand in the list in
    // the order of the file.
    EXPECT_EQ(marchGroupList()->speed, 0);
    ASSERT_NE(marchGroupList()->next, nullptr);
    EXPECT_EQ(marchGroupList()->next->speed, MARCH_SPEED_NONE);
}

} // namespace
