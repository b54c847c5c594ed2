// The world digest sees the synchronised generator and every unit field and queued order it covers, in
// list order, and nothing that only the local machine decides.
#include "tools/digest/world_digest.h"

#include "engine/random/random.h"

#include "tests/game/units/test_units.h"

#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using WorldDigestTest = UnitCoreTest;

// Two tanks of owner 1, the newer moving with an order queued behind.
void buildWorld(const std::function<TestUnit&(uint32_t)>& make) {
    TestUnit& older = make(1);
    older.cellX = 12;
    older.health = 80;
    TestUnit& newer = make(1);
    newer.cellY = 9;
    newer.subX = 0x0400;
    newer.morale = -300;
    newer.state = UNIT_MOVING;
    newer.queueOrderAt(ORDER_MOVE, 100, 200, nullptr);
    newer.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &older);
}

TEST_F(WorldDigestTest, TheSameWorldBuiltTwiceHasTheSameDigest) {
    const auto make = [this](uint32_t owner) -> TestUnit& { return this->make(owner); };
    buildWorld(make);
    const uint64_t first = worldDigest();
    const std::vector<std::string> firstLines = worldDigestLines();
    resetUnitRegistry();
    ASSERT_TRUE(g_orderPool.init());
    buildWorld(make);
    EXPECT_EQ(worldDigest(), first);
    EXPECT_EQ(worldDigestLines(), firstLines);
    EXPECT_EQ(firstLines.size(), 3u); // the generator's line and one per unit
}

TEST_F(WorldDigestTest, EveryCoveredFieldChangesTheDigest) {
    TestUnit& other = make(2);
    TestUnit& unit = make(2);
    unit.queueOrderAt(ORDER_MOVE, 10, 20, nullptr);
    const std::function<void()> changes[] = {
        [&] { unit.owner = 3; },
        [&] { unit.cellX = 1; },
        [&] { unit.cellY = 1; },
        [&] { unit.subX = 1; },
        [&] { unit.subY = 1; },
        [&] { unit.health = 1; },
        [&] { unit.morale = 1; },
        [&] { unit.state = UNIT_HOLD_FIRE; },
        [&] { unit.state |= 1u << UNIT_OFFICER_SHIFT; }, // the officer countdown is the world's
        [&] { unit.state |= UNIT_DEAD | UNIT_MOVING | UNIT_NO_ENEMY_NEAR; },
        [&] { unit.order = ORDER_MOVE; },
        [&] { unit.orderPoint = packOrderPoint(3, 4); },
        [&] { unit.orderTarget = unitHandle(&other); },
        [&] { unit.queueOrder(ORDER_STOP, 0, 0); },
        [&] { g_orderPool.node(unit.orderQueue)->argument1 = packOrderPoint(11, 20); },
        [&] { ASSERT_TRUE(changeUnitOwner(unit, 4)); },
        [&] { nextRandom(syncRandom); },
    };
    uint64_t before = worldDigest();
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        const uint64_t after = worldDigest();
        EXPECT_NE(after, before) << "change " << i;
        before = after;
    }
}

TEST_F(WorldDigestTest, FieldsOutsideTheDigestLeaveItAlone) {
    TestUnit& unit = make(0);
    unit.state = UNIT_MOVING | UNIT_HOLD_FIRE;
    const uint64_t before = worldDigest();
    const std::vector<std::string> linesBefore = worldDigestLines();
    unit.selectionGroup = 5;
    unit.drawnOwner = 7;
    unit.fogPhase = 40;
    // The local selection, the drawing mark and every highlight count.
    unit.state |= UNIT_SELECTED | UNIT_HAS_DRAWN_ITEMS | UNIT_HIGHLIGHT_MASK;
    nextRandom(localRandom);
    EXPECT_EQ(worldDigest(), before);
    EXPECT_EQ(worldDigestLines(), linesBefore);
}

// A unit that changed owner keeps the handle of its first id: the same unit made for that owner at once
// has another handle, which the references to it would hold, so the two worlds differ, in that field
// alone.
TEST_F(WorldDigestTest, AUnitsHandleIsPartOfTheDigest) {
    TestUnit& renumbered = make(2);
    ASSERT_TRUE(changeUnitOwner(renumbered, 3));
    const uint16_t id = renumbered.id;
    const uint16_t state = renumbered.state;
    const UnitHandle handle = unitHandle(&renumbered);
    const uint64_t before = worldDigest();
    const std::vector<std::string> linesBefore = worldDigestLines();
    resetUnitRegistry();
    ASSERT_TRUE(g_orderPool.init());
    TestUnit& direct = make(3);
    ASSERT_EQ(direct.id, id);
    ASSERT_NE(unitHandle(&direct), handle);
    direct.state = state;
    EXPECT_NE(worldDigest(), before);
    const std::vector<std::string> lines = worldDigestLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(linesBefore.size(), 2u);
    EXPECT_EQ(lines[0], linesBefore[0]);
    std::istringstream now(lines[1]);
    std::istringstream then(linesBefore[1]);
    std::vector<std::string> fieldsNow{std::istream_iterator<std::string>(now), {}};
    std::vector<std::string> fieldsThen{std::istream_iterator<std::string>(then), {}};
    ASSERT_EQ(fieldsNow.size(), fieldsThen.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < fieldsNow.size(); ++i)
        if (fieldsNow[i] != fieldsThen[i])
            differing.push_back(i);
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(fieldsNow[differing[0]], std::to_string(unitHandle(&direct).value));
    EXPECT_EQ(fieldsThen[differing[0]], std::to_string(handle.value));
}

TEST_F(WorldDigestTest, LinesStartWithTheGeneratorAndFollowTheDigest) {
    make(1);
    syncRandom = 12345;
    const std::vector<std::string> lines = worldDigestLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "syncRandom 12345");
    const uint64_t before = worldDigest();
    nextRandom(syncRandom);
    EXPECT_NE(worldDigestLines()[0], lines[0]);
    EXPECT_NE(worldDigest(), before);
}

} // namespace
