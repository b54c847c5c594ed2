/*
 * Checks the shot and effect pools through their public calls, with scripted steps and timing in
 * place of the game's rules. A test takes records, runs updateShots or expireAnimatInstances once
 * per tick and compares the lists and cell chains that result. Later tests write a pool into an
 * image, read it back whole or damaged, and require that a refused image leaves the pool as it
 * was. The pools, map cells and installed steps and timing are global, so the fixture sets them up
 * before each test and clears them afterwards.
 */
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/bytes/little_endian.h"
#include "game/units/anim_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Shot operations driven by the shots' own fields: the delay counts `counter` down, the flight lasts
// until `step` reaches `totalSteps`, and the end of the delay answers `launch`.
class ScriptedSteps final : public ShotSteps {
  public:
    // A counter of 2 answers 1 twice while it falls to 0, and the third call answers 0, so a shot
    // leaves the waiting list in tick delay + 1. A delay of 0 ends at the first call.
    int32_t delayStep(Shot& shot) override {
        if (shot.counter == 0)
            return 0;
        --shot.counter;
        return 1;
    }
    // The hook runs before the answer is given, so a test can take more shots while the waiting
    // list is still being walked.
    int32_t endDelay(Shot& shot) override {
        ++endDelays;
        if (onEndDelay)
            onEndDelay(shot);
        return launch;
    }
    // Counts first and compares after: with totalSteps 3 the calls reach steps 1 and 2 and answer
    // 1, and the third answers 0, the landing. A totalSteps of 0 or 1 lands at the first call.
    int32_t flyStep(Shot& shot) override {
        ++flySteps;
        return ++shot.step < shot.totalSteps ? 1 : 0;
    }
    void impact(Shot& shot) override {
        impacts.push_back(shotIndex(shot));
        if (onImpact)
            onImpact(shot);
    }

    int32_t launch = 1;
    int endDelays = 0;
    int flySteps = 0;
    std::vector<int32_t> impacts;
    std::function<void(Shot&)> onEndDelay;
    std::function<void(Shot&)> onImpact;
};

// A clock and file lengths set by the test; trampled descriptions are listed.
class ScriptedTiming final : public AnimatTiming {
  public:
    // The test counts in 32 bits and the pool sees the low 16: 65536 arrives as 0, 65550 as 14.
    uint16_t clockNow(const Desc*) override { return static_cast<uint16_t>(clock); }
    int32_t fileTicks(const Desc*, int32_t file) override { return file < 4 ? ticks[file] : 0; }
    bool trampled(const Desc* animat) override {
        return std::find(trampledDescs.begin(), trampledDescs.end(), animat) != trampledDescs.end();
    }
    bool runsOnFrames(const Desc* animat) override {
        return std::find(frameDescs.begin(), frameDescs.end(), animat) != frameDescs.end();
    }

    uint32_t clock = 0;
    int32_t ticks[4] = {0, 0, 0, 0};
    std::vector<const Desc*> trampledDescs;
    std::vector<const Desc*> frameDescs; // instances on the frame counter
};

// References numbered by a table of the test.
class TableRefs final : public DescRefs {
  public:
    explicit TableRefs(std::vector<const Desc*> descs) : descs_(std::move(descs)) {}
    // References count from 1: with two descriptions they are 1 and 2, and 3 is the first that
    // descOf answers with null. A description not in the table would get that same number.
    uint32_t refOf(const Desc& desc) const override {
        auto found = std::find(descs_.begin(), descs_.end(), &desc);
        return static_cast<uint32_t>(found - descs_.begin()) + 1;
    }
    const Desc* descOf(uint32_t ref) const override {
        return ref <= descs_.size() ? descs_[ref - 1] : nullptr;
    }

  private:
    std::vector<const Desc*> descs_;
};

// Gives indices rather than pointers, so that lists noted before the pools are freed and made anew
// can be compared with those after. The list must end in null.
std::vector<int32_t> indicesOf(const Shot* head) {
    std::vector<int32_t> indices;
    for (const Shot* shot = head; shot != nullptr; shot = shot->next)
        indices.push_back(shotIndex(*shot));
    return indices;
}

size_t countOf(const Shot* head) {
    return indicesOf(head).size();
}

// The head comes from the map cell, the links from the pool's records. The walk ends at
// ANIMAT_NONE, so an empty cell's CELL_NO_ANIMAT has to be the same number.
std::vector<uint16_t> cellChain(int32_t x, int32_t y) {
    std::vector<uint16_t> chain;
    for (uint16_t index = mapGrid.cellAnimats[cellIndex(x, y)]; index != ANIMAT_NONE;
         index = animatAt(index)->next)
        chain.push_back(index);
    return chain;
}

class PoolsTest : public ::testing::Test {
  protected:
    static constexpr int32_t WIDTH = 16;
    static constexpr int32_t HEIGHT = 64;

    PoolsTest() {
        mapInfo = MapInfo{};
        mapInfo.width = WIDTH;
        mapInfo.height = HEIGHT;
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        setShotSteps(&steps_);
        setAnimatTiming(&timing_);
        EXPECT_TRUE(initShotPools());
    }
    ~PoolsTest() override {
        // The pools go first, while steps and timing are still installed; both of those are
        // members of the fixture and must not stay reachable after it.
        freeShotPools();
        setShotSteps(nullptr);
        setAnimatTiming(nullptr);
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        mapInfo = MapInfo{};
    }

    // Instances lying in the map's cells.
    static size_t instancesOnMap() {
        size_t count = 0;
        for (int32_t y = 0; y < HEIGHT; ++y)
            for (int32_t x = 0; x < WIDTH; ++x)
                count += cellChain(x, y).size();
        return count;
    }

    ScriptedSteps steps_;
    ScriptedTiming timing_;
    Desc bullet_{"bullet"};
    Desc rocket_{"rocket"};
    Desc smoke_{"smoke"};
};

TEST_F(PoolsTest, FreshPoolsHoldEveryRecordFreeAndNoShotWaitsOrFlies) {
    EXPECT_EQ(countOf(freeShots()), static_cast<size_t>(SHOT_POOL_SIZE));
    EXPECT_EQ(waitingShots(), nullptr);
    EXPECT_EQ(flyingShots(), nullptr);
    EXPECT_EQ(freeAnimatHead(), 0);
    // The sweep moves on before it looks at a row, so from 0 the first row swept is 1, and row 0
    // comes at the end of the round.
    EXPECT_EQ(animatSweepRow(), 0);
}

TEST_F(PoolsTest, TheShotAfterEveryRecordIsTakenIsRefusedUntilATickAfterAnImpact) {
    for (int32_t i = 0; i < SHOT_POOL_SIZE; ++i) {
        Shot* shot = takeShot(&bullet_, 0);
        ASSERT_NE(shot, nullptr) << i;
        shot->totalSteps = 100;
    }
    EXPECT_EQ(takeShot(&bullet_, 0), nullptr);

    // One shot lands in its third tick of flight; the others fly on.
    Shot* last = const_cast<Shot*>(waitingShots());
    // With a delay of 0 the first tick launches the shot and flies step 1, the second flies step
    // 2, and the third reaches 3 and lands.
    last->totalSteps = 3;
    for (int tick = 0; tick < 2; ++tick) {
        updateShots();
        EXPECT_EQ(takeShot(&bullet_, 0), nullptr) << "tick " << tick;
    }
    ASSERT_EQ(steps_.impacts.size(), 0u);
    updateShots();
    ASSERT_EQ(steps_.impacts.size(), 1u);
    EXPECT_EQ(steps_.impacts[0], shotIndex(*last));

    Shot* again = takeShot(&rocket_, 3);
    // The free list was empty before the impact, so the landed shot's record is the only one to
    // take.
    ASSERT_EQ(again, last);
    EXPECT_EQ(again->desc, &rocket_);
    EXPECT_EQ(again->counter, 3);
    EXPECT_EQ(again->step, 0) << "a taken record starts afresh";
    EXPECT_EQ(again->shooterId, SHOT_SHOOTER_NONE);
    EXPECT_EQ(waitingShots(), again);
    EXPECT_EQ(takeShot(&bullet_, 0), nullptr);
}

struct EndOfDelayCase {
    const char* name;
    int32_t launch;
    size_t flying;
    size_t free;
    int flySteps;
};

class EndOfDelayTest : public PoolsTest, public ::testing::WithParamInterface<EndOfDelayCase> {};

TEST_P(EndOfDelayTest, TheShotLeavesTheWaitingListInTheTickItsDelayRunsOut) {
    const EndOfDelayCase& c = GetParam();
    steps_.launch = c.launch;
    // The counter falls to 1 and then 0 in the two ticks of the loop, and the third tick finds it
    // at 0 and ends the delay.
    Shot* shot = takeShot(&bullet_, 2);
    ASSERT_NE(shot, nullptr);
    shot->totalSteps = 10;
    for (int tick = 0; tick < 2; ++tick) {
        updateShots();
        EXPECT_EQ(waitingShots(), shot) << "tick " << tick;
    }
    EXPECT_EQ(steps_.endDelays, 0);
    updateShots();
    EXPECT_EQ(steps_.endDelays, 1);
    EXPECT_EQ(waitingShots(), nullptr);
    EXPECT_EQ(countOf(flyingShots()), c.flying);
    EXPECT_EQ(countOf(freeShots()), c.free);
    EXPECT_EQ(steps_.flySteps, c.flySteps) << "a launched shot takes its first step in the same tick";
    EXPECT_TRUE(steps_.impacts.empty()) << "a shot that was not launched ends without impact";
    if (c.launch == 0) {
        EXPECT_EQ(freeShots(), shot) << "back at the head of the free list";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, EndOfDelayTest,
                         ::testing::Values(EndOfDelayCase{"Launched", 1, 1, SHOT_POOL_SIZE - 1, 1},
                                           EndOfDelayCase{"NotLaunched", 0, 0, SHOT_POOL_SIZE, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsTest, ShotsThatStayKeepTheirOrderAndThoseLeavingGoToTheHeadsOfTheirLists) {
    // Each take goes to the head, so the waiting list reads d, c, b, a before the tick.
    Shot* a = takeShot(&bullet_, 0);
    Shot* b = takeShot(&bullet_, 5);
    Shot* c = takeShot(&bullet_, 0);
    Shot* d = takeShot(&bullet_, 5);
    for (Shot* shot : {a, b, c, d})
        shot->totalSteps = 10;
    updateShots();
    // d and b wait on in their order; c was launched first, so a stands before it.
    EXPECT_EQ(indicesOf(waitingShots()), (std::vector<int32_t>{shotIndex(*d), shotIndex(*b)}));
    EXPECT_EQ(indicesOf(flyingShots()), (std::vector<int32_t>{shotIndex(*a), shotIndex(*c)}));
}

TEST_F(PoolsTest, AShotAddedWhileTheWaitingListIsWalkedStaysOnIt) {
    Shot* x = takeShot(&bullet_, 0);
    Shot* y = takeShot(&bullet_, 0);
    x->totalSteps = y->totalSteps = 10;
    Shot* burst = nullptr;
    // The first shot walked (y, at the head) adds another, then the second (x) leaves behind it.
    steps_.onEndDelay = [&](Shot& shot) {
        // Only y adds a shot; otherwise x would add one as well and the waiting list below would
        // hold two.
        if (&shot == y)
            burst = takeShot(&bullet_, 5);
    };
    // The hook for y puts burst at the head of the list being walked. By the time x leaves, burst
    // stands before it; a walk that took x for the head would drop burst from the list.
    updateShots();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(indicesOf(waitingShots()), (std::vector<int32_t>{shotIndex(*burst)}));
    EXPECT_EQ(indicesOf(flyingShots()), (std::vector<int32_t>{shotIndex(*x), shotIndex(*y)}));
    EXPECT_EQ(countOf(freeShots()), static_cast<size_t>(SHOT_POOL_SIZE - 3));
}

TEST_F(PoolsTest, AnImpactMayAddShotsAndClearIdsOfShotsStillFlying) {
    Unit victim;
    victim.id = 1030;
    // This shot is launched after second and so stands ahead of it in the flying list: it has
    // already made its step when second lands, and clearing the ids has to reach it all the same.
    Shot* first = takeShot(&bullet_, 0);
    Shot* second = takeShot(&bullet_, 0);
    first->totalSteps = 5;
    second->totalSteps = 1; // lands in the first tick
    second->targetId = 1030;
    first->targetId = 1030;
    Shot* thrown = nullptr;
    steps_.onImpact = [&](Shot&) {
        thrown = takeShot(&rocket_, 0); // an explosion throws a shot
        clearShotUnitId(victim);        // and kills the unit
    };
    updateShots();
    ASSERT_NE(thrown, nullptr);
    // The waiting list is walked before the flying one, so a shot taken during an impact is not
    // looked at until the next tick.
    EXPECT_EQ(waitingShots(), thrown) << "the thrown shot waits for the next tick";
    EXPECT_EQ(indicesOf(flyingShots()), (std::vector<int32_t>{shotIndex(*first)}));
    EXPECT_EQ(first->targetId, SHOT_UNIT_NONE) << "the shot still flying after the impact lost its target";
    EXPECT_EQ(countOf(freeShots()), static_cast<size_t>(SHOT_POOL_SIZE - 2));
}

TEST_F(PoolsTest, UnitIdsOfWaitingAndFlyingShotsFollowTheUnit) {
    Unit unit;
    unit.id = 1030;
    Shot* flying = takeShot(&bullet_, 0);
    flying->totalSteps = 50;
    flying->shooterId = 2000;
    flying->targetId = 1030;
    // One tick launches the shot with delay 0; the other two are taken afterwards, so that both
    // lists hold something to search.
    updateShots();
    ASSERT_EQ(flyingShots(), flying);
    Shot* waiting = takeShot(&bullet_, 9);
    waiting->shooterId = 1030;
    waiting->targetId = 1030;
    Shot* other = takeShot(&bullet_, 9);
    other->shooterId = 7;
    other->targetId = 8;

    // The old id is taken from the unit, so this has to run while unit.id is still 1030; the test
    // gives the unit its new id afterwards.
    replaceShotUnitId(unit, 2054);
    EXPECT_EQ(flying->targetId, 2054) << "a unit changing sides stays the target of shots flying at it";
    EXPECT_EQ(flying->shooterId, 2000);
    EXPECT_EQ(waiting->shooterId, 2054);
    EXPECT_EQ(waiting->targetId, 2054);
    EXPECT_EQ(other->shooterId, 7);
    EXPECT_EQ(other->targetId, 8);

    unit.id = 2054;
    clearShotUnitId(unit);
    EXPECT_EQ(flying->targetId, SHOT_UNIT_NONE);
    EXPECT_EQ(waiting->shooterId, SHOT_UNIT_NONE);
    EXPECT_EQ(waiting->targetId, SHOT_UNIT_NONE);
    EXPECT_EQ(flying->shooterId, 2000);
    EXPECT_EQ(other->shooterId, 7);
}

TEST_F(PoolsTest, InstancesArePlacedOnlyInsideTheMapAndWhileRecordsAreFree) {
    EXPECT_EQ(takeAnimat(-1, 0, &smoke_), nullptr);
    EXPECT_EQ(takeAnimat(0, HEIGHT, &smoke_), nullptr);
    EXPECT_EQ(takeAnimat(WIDTH, 0, &smoke_), nullptr);
    EXPECT_EQ(freeAnimatHead(), 0) << "nothing was taken";

    // All of them lie in row 5, spread evenly over its 16 cells, so each cell gets
    // ANIMAT_POOL_SIZE / 16.
    for (int32_t i = 0; i < ANIMAT_POOL_SIZE; ++i)
        ASSERT_NE(takeAnimat(i % WIDTH, 5, &smoke_), nullptr) << i;
    EXPECT_EQ(takeAnimat(0, 5, &smoke_), nullptr);
    EXPECT_EQ(cellChain(3, 5).size(), static_cast<size_t>(ANIMAT_POOL_SIZE / WIDTH));

    // Over at once (length 0): the sweep of row 5 frees them all.
    expireAnimatInstances();
    EXPECT_EQ(instancesOnMap(), 0u);
    AnimatInstance* again = takeAnimat(2, 2, &smoke_);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->desc, &smoke_);
    EXPECT_EQ(cellChain(2, 2).size(), 1u);
}

TEST_F(PoolsTest, EveryRowOfA64RowMapIsSweptOnceEvery8Ticks) {
    // Three rounds make the sweep row wrap and start over. With one instance in each row and a
    // length of 0, each tick takes away exactly ANIMAT_SWEEP_ROWS of them.
    for (int32_t round = 0; round < 3; ++round) {
        for (int32_t y = 0; y < HEIGHT; ++y)
            ASSERT_NE(takeAnimat(3, y, &smoke_), nullptr);
        for (int32_t tick = 1; tick <= HEIGHT / ANIMAT_SWEEP_ROWS; ++tick) {
            expireAnimatInstances();
            EXPECT_EQ(instancesOnMap(), static_cast<size_t>(HEIGHT - tick * ANIMAT_SWEEP_ROWS))
                << "round " << round << " tick " << tick;
        }
    }
}

TEST_F(PoolsTest, AnInstanceGoesAtTheFirstSweepOfItsRowOnceItsFileHasPlayedAcrossTheClockWrap) {
    // Begun at 65530, 20 ticks end at 65550, which the 16-bit clock shows as 14; the age 14 -
    // 65530 comes to 20 only when taken on 16 bits.
    timing_.ticks[1] = 20;
    for (int32_t row : {0, 9, 30, 63}) {
        SCOPED_TRACE(row);
        timing_.clock = 65530;
        AnimatInstance* instance = takeAnimat(4, row, &smoke_);
        ASSERT_NE(instance, nullptr);
        instance->file = 1;
        instance->startTick = 65530;
        bool sweptSinceOver = false;
        uint32_t goneAt = 0;
        for (uint32_t clock = 65530; clock < 65600 && goneAt == 0; ++clock) {
            timing_.clock = clock;
            const int32_t before = animatSweepRow();
            expireAnimatInstances();
            bool rowSwept = false;
            // The call covers the rows that follow the old sweep row, wrapping at the map's end:
            // from 63 it starts with row 0.
            for (int32_t k = 1; k <= ANIMAT_SWEEP_ROWS; ++k)
                rowSwept = rowSwept || (before + k) % HEIGHT == row;
            if (cellChain(4, row).empty()) {
                goneAt = clock;
                EXPECT_TRUE(rowSwept);
            } else if (rowSwept && clock >= 65550) {
                // The instance is still there although its row was swept after its end; the loop
                // goes on, and the check below it fails.
                sweptSinceOver = true;
            }
        }
        EXPECT_GE(goneAt, 65550u);
        EXPECT_FALSE(sweptSinceOver) << "a sweep of its row after the file had played left it";
    }
}

TEST_F(PoolsTest, PassingUnitsTakeOnlyTrampledInstancesOfTheirCell) {
    Desc trace{"trace"};
    timing_.trampledDescs = {&trace};
    timing_.ticks[0] = 1000;
    // Newest first, the chain will read trampledNew, keptNew, trampledOld, keptOld, so one removal
    // is at the head and one between two that stay.
    AnimatInstance* keptOld = takeAnimat(6, 6, &smoke_);
    AnimatInstance* trampledOld = takeAnimat(6, 6, &trace);
    AnimatInstance* keptNew = takeAnimat(6, 6, &smoke_);
    AnimatInstance* trampledNew = takeAnimat(6, 6, &trace);
    takeAnimat(7, 6, &trace);
    removeTrampledAnimats(6, 6);
    ASSERT_EQ(cellChain(6, 6).size(), 2u);
    EXPECT_EQ(animatAt(cellChain(6, 6)[0]), keptNew);
    EXPECT_EQ(animatAt(cellChain(6, 6)[1]), keptOld);
    EXPECT_EQ(cellChain(7, 6).size(), 1u) << "the next cell is left alone";
    // The freed records are the next taken.
    AnimatInstance* reused = takeAnimat(1, 1, &smoke_);
    EXPECT_TRUE(reused == trampledOld || reused == trampledNew);
    EXPECT_EQ(instancesOnMap(), 4u);
}

// The image moved so that its block lay at another address.
std::vector<uint8_t> rebased(std::vector<uint8_t> bytes, uint32_t base) {
    // Keeps a pointer's distance from the start of the block while the block moves; 0 means the
    // end of a list and stays 0.
    auto move = [&](size_t offset) {
        const uint32_t pointer = loadU32LE(&bytes[offset]);
        if (pointer != 0)
            storeU32LE(&bytes[offset], pointer - SHOT_IMAGE_BASE + base);
    };
    // The header's second word is the base that the pointers in the image are counted from.
    storeU32LE(&bytes[4], base);
    for (size_t offset : {0u, 8u, 12u})
        move(offset);
    for (size_t i = 0; i < SHOT_POOL_SIZE; ++i)
        move(16 + i * SHOT_IMAGE_SIZE);
    return bytes;
}

// A shot pool with shots on every list, to save.
class ShotImageTest : public PoolsTest {
  protected:
    ShotImageTest() {
        Shot* flying = takeShot(&rocket_, 0);
        flying->totalSteps = 40;
        flying->shooterId = 1030;
        flying->targetId = 2055;
        flying->startX = -5;
        flying->targetZ = 300;
        flying->damage = 77;
        flying->direction = 31;
        flying->owner = 2;
        // Launches the rocket and makes its first step, so step 1 goes into the image. The two
        // shots below are taken later and keep waiting.
        updateShots();
        takeShot(&bullet_, 9)->targetY = -1200;
        // Taken last, the shot without a description heads the waiting list, and the bullet is
        // second.
        takeShot(nullptr, 4);
    }

    std::vector<uint8_t> image() const {
        ByteWriter writer;
        writeShotPool(writer, refs_);
        return writer.take();
    }
    TableRefs refs_{{&bullet_, &rocket_}};
};

TEST_F(ShotImageTest, AnImageReadBackAtAnyBaseRebuildsEveryListAndRecord) {
    const std::vector<uint8_t> saved = image();
    ASSERT_EQ(saved.size(), SHOT_POOL_IMAGE_SIZE);
    const std::vector<int32_t> waiting = indicesOf(waitingShots());
    const std::vector<int32_t> flying = indicesOf(flyingShots());
    const std::vector<int32_t> free = indicesOf(freeShots());
    ASSERT_EQ(flying.size(), 1u);

    // The last base puts the block's end at 0xFFFDEFFF, close to the top of 32 bits but still
    // within them.
    for (uint32_t base : {SHOT_IMAGE_BASE, 0x00400000u, 0xFFFDEFFFu - SHOT_POOL_SIZE * SHOT_IMAGE_SIZE}) {
        SCOPED_TRACE(base);
        freeShotPools();
        ASSERT_TRUE(initShotPools());
        const std::vector<uint8_t> bytes = rebased(saved, base);
        ByteReader reader(bytes.data(), bytes.size());
        ASSERT_TRUE(readShotPool(reader, refs_));
        EXPECT_EQ(reader.remaining(), 0u);
        EXPECT_EQ(indicesOf(waitingShots()), waiting);
        EXPECT_EQ(indicesOf(flyingShots()), flying);
        EXPECT_EQ(indicesOf(freeShots()), free);
        const Shot& shot = *flyingShots();
        EXPECT_EQ(shot.desc, &rocket_);
        EXPECT_EQ(shot.shooterId, 1030);
        EXPECT_EQ(shot.targetId, 2055);
        EXPECT_EQ(shot.startX, -5);
        EXPECT_EQ(shot.targetZ, 300);
        EXPECT_EQ(shot.damage, 77);
        EXPECT_EQ(shot.step, 1);
        EXPECT_EQ(shot.totalSteps, 40);
        EXPECT_EQ(shot.direction, 31);
        EXPECT_EQ(shot.owner, 2);
        EXPECT_EQ(waitingShots()->desc, nullptr);
        EXPECT_EQ(waitingShots()->next->targetY, -1200);
        EXPECT_EQ(waitingShots()->next->desc, &bullet_);
        // The writer uses SHOT_IMAGE_BASE whatever base was read, so the bytes equal the saved
        // image and not the moved copy.
        EXPECT_EQ(image(), saved) << "written again, the image is the one read";
    }
}

struct ShotDamage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

class ShotImageDamageTest : public ShotImageTest, public ::testing::WithParamInterface<ShotDamage> {};

size_t shotRecord(size_t index) {
    return 16 + index * SHOT_IMAGE_SIZE;
}

TEST_P(ShotImageDamageTest, IsRefusedAndLeavesThePoolAsItWas) {
    std::vector<uint8_t> bytes = image();
    GetParam().damage(bytes);
    const std::vector<int32_t> waiting = indicesOf(waitingShots());
    const std::vector<int32_t> flying = indicesOf(flyingShots());
    const uint16_t flyingTarget = flyingShots()->targetId;
    ByteReader reader(bytes.data(), bytes.size());
    // This reads straight into the pool in use: a reader that stored records before finishing its
    // checks would fail the comparisons below.
    EXPECT_FALSE(readShotPool(reader, refs_));
    EXPECT_EQ(indicesOf(waitingShots()), waiting);
    EXPECT_EQ(indicesOf(flyingShots()), flying);
    EXPECT_EQ(flyingShots()->targetId, flyingTarget);
    EXPECT_EQ(countOf(freeShots()), static_cast<size_t>(SHOT_POOL_SIZE) - waiting.size() - flying.size());
}

// With base 0 a pointer to record 0 would look like the end of a list. A base of 0xFFFFF000 leaves
// 4096 bytes below the 32-bit limit, too few for the block. The table of references has two
// entries, so 3 is unknown. Copying the free head over the waiting head puts records on two lists,
// and ending the free list early leaves what followed on none.
INSTANTIATE_TEST_SUITE_P(
    Damages, ShotImageDamageTest,
    ::testing::Values(
        ShotDamage{"Short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        ShotDamage{"BaseZero", [](std::vector<uint8_t>& b) { b = rebased(b, 0); }},
        ShotDamage{"BlockPastTheAddressSpace", [](std::vector<uint8_t>& b) { b = rebased(b, 0xFFFFF000u); }},
        ShotDamage{"HeadBetweenRecords",
                   [](std::vector<uint8_t>& b) { storeU32LE(&b[8], loadU32LE(&b[8]) + 1); }},
        ShotDamage{"HeadBelowTheBlock",
                   [](std::vector<uint8_t>& b) { storeU32LE(&b[8], SHOT_IMAGE_BASE - 33); }},
        ShotDamage{"NextPastTheBlock",
                   [](std::vector<uint8_t>& b) {
                       // One record past the end is still a proper multiple of the record size, so
                       // only the upper bound can refuse it.
                       storeU32LE(&b[shotRecord(100)], SHOT_IMAGE_BASE + SHOT_POOL_SIZE * SHOT_IMAGE_SIZE);
                   }},
        ShotDamage{"UnknownDescription",
                   [](std::vector<uint8_t>& b) { storeU32LE(&b[shotRecord(7) + 4], 3); }},
        ShotDamage{"ListInACircle",
                   [](std::vector<uint8_t>& b) {
                       // Record 200's next is record 200 itself, so a walk without a limit would
                       // never end.
                       storeU32LE(&b[shotRecord(200)], SHOT_IMAGE_BASE + 200 * SHOT_IMAGE_SIZE);
                   }},
        ShotDamage{"RecordOnTwoLists", [](std::vector<uint8_t>& b) { storeU32LE(&b[12], loadU32LE(&b[0])); }},
        ShotDamage{"RecordsOnNoList",
                   [](std::vector<uint8_t>& b) { storeU32LE(&b[shotRecord(SHOT_POOL_SIZE - 2)], 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsTest, ReadingNeedsThePool) {
    ByteWriter writer;
    TableRefs refs({&bullet_});
    writeShotPool(writer, refs);
    writeAnimatPool(writer, refs);
    // The images were written while the pools existed and are whole, so it is the missing pool
    // that makes readShotPool refuse.
    freeShotPools();
    ByteReader reader(writer.bytes().data(), writer.size());
    EXPECT_FALSE(readShotPool(reader, refs));
    EXPECT_FALSE(readAnimatPool(reader, refs));
}

// An instance pool with chains in two cells, to save.
class AnimatImageTest : public PoolsTest {
  protected:
    AnimatImageTest() {
        timing_.ticks[0] = 1000;
        AnimatInstance* a = takeAnimat(2, 3, &smoke_);
        // The value is above 32767, so a signed 16-bit read would bring back -536.
        a->screenX = 65000;
        a->screenY = 17;
        a->depth = 40;
        a->file = 2;
        a->variant = 31;
        a->layers = 0x84;
        a->startTick = 65530;
        // As the newer instance it heads cell (2, 3), so the chain reads record 1, then record 0.
        takeAnimat(2, 3, nullptr);
        takeAnimat(15, 63, &rocket_);
    }

    std::vector<uint8_t> image() const {
        ByteWriter writer;
        writeAnimatPool(writer, refs_);
        return writer.take();
    }

    TableRefs refs_{{&smoke_, &rocket_}};
};

TEST_F(AnimatImageTest, AnImageReadBackRebuildsTheRecordsAndTheFreeChain) {
    const std::vector<uint8_t> saved = image();
    ASSERT_EQ(saved.size(), ANIMAT_POOL_IMAGE_SIZE);
    const std::vector<uint16_t> cell = cellChain(2, 3);
    const uint16_t freeHead = freeAnimatHead();
    // The map's heads stay as they are (they are the map's); the pool starts afresh.
    ASSERT_TRUE(initAnimatPool());
    ByteReader reader(saved.data(), saved.size());
    ASSERT_TRUE(readAnimatPool(reader, refs_));
    EXPECT_EQ(freeAnimatHead(), freeHead);
    EXPECT_EQ(cellChain(2, 3), cell);
    const AnimatInstance& a = *animatAt(cell[1]);
    EXPECT_EQ(a.desc, &smoke_);
    EXPECT_EQ(a.screenX, 65000);
    EXPECT_EQ(a.screenY, 17);
    EXPECT_EQ(a.depth, 40);
    EXPECT_EQ(a.file, 2);
    EXPECT_EQ(a.variant, 31);
    EXPECT_EQ(a.layers, 0x84);
    EXPECT_EQ(a.startTick, 65530);
    EXPECT_EQ(animatAt(cell[0])->desc, nullptr);
    EXPECT_EQ(animatAt(cellChain(15, 63)[0])->desc, &rocket_);
    EXPECT_EQ(image(), saved);
}

// The records follow the 4-byte free head. Unlike a shot, an effect record starts with the
// description reference, and its 16-bit next index lies 4 bytes in.
size_t animatRecord(size_t index) {
    return 4 + index * ANIMAT_IMAGE_SIZE;
}

struct AnimatDamage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

// A free head of 0x10000 would become 0, a valid index, if it were cut to 16 bits before the range
// check. Linking record 900 back to 800 closes a ring, linking record 0 to 3 runs a cell's chain
// into the free one, and ending the chain at 5000 strands the records behind it.
class AnimatImageDamageTest : public AnimatImageTest, public ::testing::WithParamInterface<AnimatDamage> {};

TEST_P(AnimatImageDamageTest, IsRefusedAndLeavesThePoolAsItWas) {
    std::vector<uint8_t> bytes = image();
    GetParam().damage(bytes);
    const uint16_t freeHead = freeAnimatHead();
    const std::vector<uint16_t> cell = cellChain(2, 3);
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_FALSE(readAnimatPool(reader, refs_));
    EXPECT_EQ(freeAnimatHead(), freeHead);
    EXPECT_EQ(cellChain(2, 3), cell);
    EXPECT_EQ(animatAt(cell[1])->startTick, 65530);
}

// Records 0 and 1 lie in cell (2, 3), record 2 in cell (15, 63), the free chain starts at 3.
INSTANTIATE_TEST_SUITE_P(
    Damages, AnimatImageDamageTest,
    ::testing::Values(
        AnimatDamage{"Short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        AnimatDamage{"FreeHeadPastThePool",
                     [](std::vector<uint8_t>& b) { storeU32LE(&b[0], ANIMAT_POOL_SIZE); }},
        AnimatDamage{"FreeHeadPastSixteenBits", [](std::vector<uint8_t>& b) { storeU32LE(&b[0], 0x10000u); }},
        AnimatDamage{
            "NextPastThePool",
            [](std::vector<uint8_t>& b) { storeU16LE(&b[animatRecord(500) + 4], ANIMAT_POOL_SIZE + 9); }},
        AnimatDamage{"UnknownDescription",
                     [](std::vector<uint8_t>& b) { storeU32LE(&b[animatRecord(0)], 9); }},
        AnimatDamage{"FreeChainInACircle",
                     [](std::vector<uint8_t>& b) { storeU16LE(&b[animatRecord(900) + 4], 800); }},
        AnimatDamage{"CellChainIntoTheFreeChain",
                     [](std::vector<uint8_t>& b) { storeU16LE(&b[animatRecord(0) + 4], 3); }},
        AnimatDamage{"RecordsOnNoChain",
                     [](std::vector<uint8_t>& b) { storeU16LE(&b[animatRecord(5000) + 4], ANIMAT_NONE); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
