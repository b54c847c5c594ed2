// The savegame's pools section: the shot and effect pools written, read into fresh pools and written
// again, descriptions named by their keys; damaged sections refused with the saver's log line.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "game/flow/save_sections.h"
#include "game/units/anim_pool.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A kind that lists descriptions, so that they have savegame keys.
class ListingKind final : public DescKind {
  public:
    explicit ListingKind(const char* kindName) : DescKind(kindName) {}
    Desc* create(const char*, const char*) override { return nullptr; }
};

// Every effect lives long; the listed descriptions' effects run on the frame counter.
class FrameTiming final : public AnimatTiming {
  public:
    uint16_t clockNow(const Desc*) override { return 0; }
    int32_t fileTicks(const Desc*, int32_t) override { return 60000; }
    bool trampled(const Desc*) override { return false; }
    bool runsOnFrames(const Desc* animat) override {
        return std::find(onFrames.begin(), onFrames.end(), animat) != onFrames.end();
    }
    // Entries are compared by address, so a test must list the very description the effect holds;
    // while the list is empty, no effect runs on frames.
    std::vector<const Desc*> onFrames;
};

// The shot image opens with four 32-bit words: the free head at 0, the block's base address at 4,
// the flying head at 8 and the waiting head at 12. The records follow.
constexpr size_t SHOT_HEADS = 16;
// The effect image follows the shot image without a gap; its first word is the free head, and its
// records start 4 bytes later.
constexpr size_t EFFECTS_AT = SHOT_POOL_IMAGE_SIZE;
// Each record begins with its next pointer and has the description key 4 bytes in, so shotAt(1) is
// shot 1's link and shotAt(0) + 4 names the rocket.
size_t shotAt(size_t index) {
    return SHOT_HEADS + index * SHOT_IMAGE_SIZE;
}

class PoolsSectionTest : public ::testing::Test {
  protected:
    // The pools, map, timing and relocators are global, so what an earlier test could have left is
    // set anew before the pools are made.
    PoolsSectionTest() {
        mapInfo = MapInfo{};
        mapInfo.width = 16;
        mapInfo.height = 64;
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        setAnimatTiming(&timing_);
        list(shotKind_, {&rocket_, &bullet_});
        list(animatKind_, {&smoke_, &flare_});
        saveRelocators().freeAll();
        enter(saveRelocators().shotDescs, {&rocket_, &bullet_});
        enter(saveRelocators().animatDescs, {&smoke_, &flare_});
        EXPECT_TRUE(initShotPools());
    }
    // The timing, kinds and descriptions die with the fixture, so the globals must let go of them
    // here. The descriptions are declared after the kinds and are destroyed first; clearing the
    // heads keeps the kinds from pointing at them.
    ~PoolsSectionTest() override {
        freeShotPools();
        saveRelocators().freeAll();
        setAnimatTiming(nullptr);
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        mapInfo = MapInfo{};
        shotKind_.head = animatKind_.head = nullptr;
    }

    // Chains the descriptions in the order given and ends the chain with null. The vector must not
    // be empty, as its front becomes the head.
    static void list(DescKind& kind, std::vector<Desc*> descs) {
        kind.head = descs.front();
        for (size_t i = 0; i < descs.size(); ++i) {
            descs[i]->kind = &kind;
            descs[i]->next = i + 1 < descs.size() ? descs[i + 1] : nullptr;
        }
    }
    // Pairs each description's savegame key with its live address, so that loadPools can turn the
    // keys in the records back into pointers.
    static void enter(Relocator& relocator, std::vector<Desc*> descs) {
        EXPECT_TRUE(relocator.init(static_cast<int32_t>(descs.size())));
        for (size_t i = 0; i < descs.size(); ++i)
            relocator.set(static_cast<int32_t>(i), descSaveKey(descs[i]), descs[i]);
    }

    // Two shots waiting (none flying) and effects in two cells, one without a description.
    void buildPools() {
        // A taken shot goes to the head of the waiting list, so the bullet ends up before the
        // rocket: rocket in record 0, bullet in record 1.
        Shot* rocket = takeShot(&rocket_, 3);
        rocket->shooterId = 1030;
        rocket->damage = 77;
        takeShot(&bullet_, 9)->targetY = -1200;
        AnimatInstance* smoke = takeAnimat(2, 3, &smoke_);
        smoke->startTick = 65530;
        smoke->layers = 0x84;
        // Placed last in the cell, this one becomes its head, with the smoke behind it.
        takeAnimat(2, 3, nullptr);
        takeAnimat(15, 63, &flare_)->startTick = 5;
    }

    static std::vector<uint8_t> save() {
        MemoryStream stream;
        SaveOut out(stream);
        EXPECT_TRUE(savePools(out));
        return stream.take();
    }
    static bool load(std::vector<uint8_t> bytes) {
        MemoryStream stream(std::move(bytes));
        SaveIn in(stream, 0x208);
        return loadPools(in);
    }

    ListingKind shotKind_{"shots"};
    ListingKind animatKind_{"animat"};
    Desc rocket_{"rocket"};
    Desc bullet_{"bullet"};
    Desc smoke_{"smoke"};
    Desc flare_{"flare"};
    FrameTiming timing_;
    MemoryLog log_;
};

TEST_F(PoolsSectionTest, WrittenReadAndWrittenAgainGivesTheSameBytes) {
    buildPools();
    const std::vector<uint8_t> bytes = save();
    // 16 bytes of header and the shot records, then 4 bytes of free head and the effect records.
    ASSERT_EQ(bytes.size(), 16u + 135168u + 4u + 139264u);
    EXPECT_EQ(loadU32LE(&bytes[8]), 0u) << "no shot flies";
    // Fresh pools make sure that the records found below came out of the bytes.
    ASSERT_TRUE(initShotPools());
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(flyingShots(), nullptr) << "a list head of 0 stays empty";
    ASSERT_NE(waitingShots(), nullptr);
    EXPECT_EQ(waitingShots()->desc, &bullet_);
    EXPECT_EQ(waitingShots()->targetY, -1200);
    EXPECT_EQ(waitingShots()->next->desc, &rocket_);
    EXPECT_EQ(waitingShots()->next->damage, 77);
    // The cell heads are not part of the section; they are still those buildPools left in the map,
    // so each effect must come back at its old index.
    EXPECT_EQ(animatAt(mapGrid.cellAnimats[cellIndex(15, 63)])->desc, &flare_);
    EXPECT_EQ(save(), bytes);
}

TEST_F(PoolsSectionTest, EffectsOnTheFrameCounterGoBackByTheSavedClock) {
    buildPools();
    timing_.onFrames = {&flare_};
    // Only the low 16 bits of the clock count: 0x10007 acts as 7, and 5 - 7 wraps to 0xFFFE.
    rebaseFrameTimedAnimats(0x10007);
    EXPECT_EQ(animatAt(mapGrid.cellAnimats[cellIndex(15, 63)])->startTick, 0xFFFE) << "5 - 7, on 16 bits";
    const AnimatInstance* none = animatAt(mapGrid.cellAnimats[cellIndex(2, 3)]);
    EXPECT_EQ(none->desc, nullptr);
    EXPECT_EQ(none->startTick, 0);
    EXPECT_EQ(animatAt(none->next)->startTick, 65530) << "on the game tick: kept";
}

struct PoolsDamage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
};

class PoolsSectionDamageTest : public PoolsSectionTest, public ::testing::WithParamInterface<PoolsDamage> {};

TEST_P(PoolsSectionDamageTest, IsRefusedWithTheSaverLine) {
    buildPools();
    std::vector<uint8_t> bytes = save();
    GetParam().damage(bytes);
    ASSERT_TRUE(initShotPools());
    log_.clear();
    EXPECT_FALSE(load(bytes));
    EXPECT_EQ(log_.linesStartingWith("SAVER: savegame refused in section pools: ").size(), 1u)
        << "logged once";
}

// Shot 0 (the rocket) and shot 1 (the bullet, the waiting head) are taken; the others are free.
INSTANTIATE_TEST_SUITE_P(
    Damages, PoolsSectionDamageTest,
    ::testing::Values(
        PoolsDamage{"TruncatedInTheShots", [](std::vector<uint8_t>& b) { b.resize(shotAt(100)); }},
        PoolsDamage{"TruncatedInTheEffects", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        PoolsDamage{"ShotHeadOffARecordBoundary",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[12], loadU32LE(&b[12]) + 1); }},
        PoolsDamage{
            "ShotNextOffARecordBoundary",
            [](std::vector<uint8_t>& b) { storeU32LE(&b[shotAt(1)], loadU32LE(&b[shotAt(1)]) + 32); }},
        PoolsDamage{"ShotNextPastThePool",
                    [](std::vector<uint8_t>& b) {
                        // The address just behind the last record lies on a record boundary, yet
                        // outside the pool. Shot 50 is free, so the links of the free list have to
                        // be checked too.
                        storeU32LE(&b[shotAt(50)], SHOT_IMAGE_BASE + SHOT_POOL_SIZE * SHOT_IMAGE_SIZE);
                    }},
        PoolsDamage{"UnknownShotDescription",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[shotAt(0) + 4], 7); }},
        PoolsDamage{"ShotInUseWithoutDescription",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[shotAt(0) + 4], 0); }},
        PoolsDamage{"EffectFreeHeadPastThePool",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[EFFECTS_AT], ANIMAT_POOL_SIZE); }},
        PoolsDamage{"UnknownEffectDescription",
                    [](std::vector<uint8_t>& b) { storeU32LE(&b[EFFECTS_AT + 4], 9); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
