#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/world/land/land_object_list.h"
#include "game/world/land/land_object_list_local.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 32;
constexpr uint32_t SEED = 0x2468ACE1u;
constexpr uint8_t TEST_TYPE = 3;
constexpr int32_t NEVER = 255;

// What the list asked of the stand-ins: the objects' data word is their reclaim priority.
struct Recorder {
    std::vector<std::pair<uint32_t, uint32_t>> spriteRemovals; // owner key, list mask
    std::vector<const LandObject*> removed;                    // onRemove, in call order
    // Runs inside onRemove (a type that takes more objects with its own).
    std::function<void(int32_t, int32_t, LandObject&)> onRemove;
};
Recorder g_recorder;

const LandObjectServices TEST_SERVICES = {
    .reclaimPriority = [](int32_t, int32_t,
                          const LandObject& object) { return static_cast<int32_t>(object.data); },
    .onRemove =
        [](int32_t x, int32_t y, LandObject& object) {
            g_recorder.removed.push_back(&object);
            if (g_recorder.onRemove)
                g_recorder.onRemove(x, y, object);
        },
    .removeSprites = [](uint32_t key, uint32_t mask) { g_recorder.spriteRemovals.emplace_back(key, mask); },
};

// The pixel position of cell (x, y) with an offset inside it.
int32_t pixelOf(int32_t cell, int32_t offset = 0) {
    return cell * MAP_CELL_PIXELS + offset;
}

// A 32 by 32 map with empty cells, and a list that asks the stand-ins above.
class LandObjectListTest : public ::testing::Test {
  protected:
    LandObjectListTest() {
        mapInfo = MapInfo{};
        mapInfo.width = MAP_CELLS;
        mapInfo.height = MAP_CELLS;
        clearMapLayers();
        g_recorder = Recorder{};
        savedLocalPlayer_ = Net::localPlayer;
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), savedSideBits_);
        savedRandom_ = syncRandom;
    }
    ~LandObjectListTest() override {
        list_.free();
        setLandObjectServices(list_, nullptr);
        clearMapLayers();
        mapInfo = MapInfo{};
        g_recorder = Recorder{};
        Net::localPlayer = savedLocalPlayer_;
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), playerSideBit);
        syncRandom = savedRandom_;
    }

    void makePool(uint32_t capacity) {
        ASSERT_TRUE(list_.init(capacity));
        setLandObjectServices(list_, &TEST_SERVICES);
    }

    // The objects of a cell, head first.
    static std::vector<LandObject*> cellObjects(int32_t x, int32_t y) {
        std::vector<LandObject*> objects;
        for (LandObject* o = mapGrid.cellLand[cellIndex(x, y)];
             o != nullptr && objects.size() <= MAP_OBJECT_MAX; o = o->next)
            objects.push_back(o);
        return objects;
    }

    // Objects on the map per priority (data word).
    static std::map<int32_t, uint32_t> countsOnMap() {
        std::map<int32_t, uint32_t> counts;
        for (int32_t y = 0; y < MAP_CELLS; ++y)
            for (int32_t x = 0; x < MAP_CELLS; ++x)
                for (const LandObject* o : cellObjects(x, y))
                    ++counts[static_cast<int32_t>(o->data)];
        return counts;
    }

    // Checks that the free chain holds exactly the entries not on the map, each marked free.
    void expectPoolConsistent() const {
        uint32_t onMap = 0;
        for (const auto& [priority, count] : countsOnMap())
            onMap += count;
        uint32_t free = 0;
        for (const LandObject* o = list_.freeHead(); o != nullptr && free <= list_.capacity(); o = o->next) {
            EXPECT_EQ(o->type, LAND_OBJECT_FREE);
            ++free;
        }
        EXPECT_EQ(onMap + free, list_.capacity());
    }

    // Spreads the objects over the map, a few per cell, priorities mixed within the cells.
    void placeMixed(const std::vector<std::pair<int32_t, uint32_t>>& priorityCounts) {
        std::vector<int32_t> priorities;
        for (const auto& [priority, count] : priorityCounts)
            priorities.insert(priorities.end(), count, priority);
        for (size_t i = 0; i < priorities.size(); ++i) {
            const auto cell = static_cast<int32_t>((i * 7) % 397);
            ASSERT_NE(list_.add(pixelOf(cell % MAP_CELLS, 3), pixelOf(cell / MAP_CELLS, 5), TEST_TYPE,
                                static_cast<uint32_t>(priorities[i]), LAND_SIDES_MAP),
                      nullptr);
        }
    }

    // How many of n values of the game generator, started at `seed`, free an object at the threshold
    // (bits 16 and 17 both clear, about a quarter of them); `after` is the generator's state then.
    static uint32_t quarterDraws(uint32_t seed, uint32_t n, uint32_t& after) {
        uint32_t state = seed, hits = 0;
        for (uint32_t i = 0; i < n; ++i)
            if (((nextRandom(state) >> 16) & 3u) == 0)
                ++hits;
        after = state;
        return hits;
    }

    static constexpr uint8_t LAND_SIDES_MAP = 15;

    MapObjectList list_;
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBits_[PLAYER_COUNT] = {};
    uint32_t savedRandom_ = 0;
};

TEST_F(LandObjectListTest, AddPutsTheObjectAtTheHeadOfItsCell) {
    makePool(4);
    LandObject* first = list_.add(pixelOf(5, 7), pixelOf(9, 31), TEST_TYPE, 0xABCDEF01u, 5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->offsetX, 7);
    EXPECT_EQ(first->offsetY, 31);
    EXPECT_EQ(first->type, TEST_TYPE);
    EXPECT_EQ(first->data, 0xABCDEF01u);
    EXPECT_EQ(first->sides, 5);
    LandObject* second = list_.add(pixelOf(5, 0), pixelOf(9, 0), LAND_VOR, 2, 1);
    LandObject* elsewhere = list_.add(pixelOf(MAP_CELLS - 1, 31), pixelOf(0), LAND_TREE, 3, 1);
    EXPECT_EQ(cellObjects(5, 9), (std::vector<LandObject*>{second, first}));
    EXPECT_EQ(cellObjects(MAP_CELLS - 1, 0), std::vector<LandObject*>{elsewhere});
    EXPECT_NE(first, second);
    expectPoolConsistent();
}

TEST_F(LandObjectListTest, APoolOfObjectsThatAreNeverReclaimedCannotGrow) {
    MemoryLog log;
    makePool(3);
    placeMixed({{NEVER, 2}, {40, 1}});
    const auto before = countsOnMap();
    syncRandom = SEED;
    EXPECT_EQ(list_.add(pixelOf(1), pixelOf(1), TEST_TYPE, 0, 1), nullptr);
    EXPECT_EQ(countsOnMap(), before);
    EXPECT_TRUE(g_recorder.removed.empty());
    EXPECT_EQ(syncRandom, SEED); // nothing was drawn for
    EXPECT_TRUE(log.linesStartingWith("GAMEMAP_OBJLIST").empty());
    expectPoolConsistent();
}

TEST_F(LandObjectListTest, AnUnallocatedPoolAddsNothing) {
    EXPECT_EQ(list_.add(pixelOf(1), pixelOf(1), TEST_TYPE, 0, 1), nullptr);
    EXPECT_EQ(cellObjects(1, 1).size(), 0u);
}

TEST_F(LandObjectListTest, AFullPoolReclaimsTheLowestPrioritiesAndAddsAgain) {
    makePool(2500);
    placeMixed({{0, 500}, {3, 2000}});
    ASSERT_EQ(list_.freeHead(), nullptr);
    syncRandom = SEED;
    LandObject* added = list_.add(pixelOf(2), pixelOf(3), TEST_TYPE, NEVER, 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(cellObjects(2, 3).front(), added);
    // Every priority-3 object drew one value; those with bits 16 and 17 clear went.
    uint32_t after = 0;
    const uint32_t freedAtThree = quarterDraws(SEED, 2000, after);
    EXPECT_EQ(freedAtThree, 520u); // this seed's count: about a quarter
    EXPECT_GE(freedAtThree, 400u);
    EXPECT_LE(freedAtThree, 600u);
    EXPECT_EQ(syncRandom, after);
    const auto counts = countsOnMap();
    EXPECT_EQ(counts.count(0), 0u);
    EXPECT_EQ(counts.at(3), 2000 - freedAtThree);
    EXPECT_EQ(counts.at(NEVER), 1u);
    EXPECT_EQ(g_recorder.removed.size(), 500 + freedAtThree);
    expectPoolConsistent();
}

// Which priorities a reclaim pass takes: all below the threshold, one in four at it, none above.
struct ReclaimCase {
    const char* name;
    std::vector<std::pair<int32_t, uint32_t>> counts; // priority, objects
    int32_t threshold;                                // -1: nothing is reclaimed
};

class LandObjectReclaim : public LandObjectListTest, public ::testing::WithParamInterface<ReclaimCase> {};

TEST_P(LandObjectReclaim, FreesBelowTheThresholdAndAQuarterAtIt) {
    const ReclaimCase& c = GetParam();
    uint32_t total = 0;
    for (const auto& [priority, count] : c.counts)
        total += count;
    makePool(total);
    placeMixed(c.counts);
    syncRandom = SEED;
    list_.reclaim();
    uint32_t atThreshold = 0;
    for (const auto& [priority, count] : c.counts)
        if (priority == c.threshold)
            atThreshold += count;
    uint32_t after = 0;
    const uint32_t freedAtThreshold = quarterDraws(SEED, atThreshold, after);
    EXPECT_EQ(syncRandom, after);
    const auto counts = countsOnMap();
    for (const auto& [priority, count] : c.counts) {
        const uint32_t left = counts.count(priority) != 0 ? counts.at(priority) : 0;
        if (priority < c.threshold)
            EXPECT_EQ(left, 0u) << priority;
        else if (priority == c.threshold)
            EXPECT_EQ(left, count - freedAtThreshold) << priority;
        else
            EXPECT_EQ(left, count) << priority;
    }
    expectPoolConsistent();
}

INSTANTIATE_TEST_SUITE_P(
    LandObjectList, LandObjectReclaim,
    ::testing::Values(ReclaimCase{"batch_full_at_three", {{0, 500}, {3, 2000}, {9, 100}}, 3},
                      ReclaimCase{"batch_full_at_zero", {{0, 1024}, {1, 10}}, 0},
                      ReclaimCase{"batch_full_midway", {{2, 1000}, {3, 24}, {9, 50}}, 3},
                      ReclaimCase{"short_batch_moves_down", {{1, 10}, {30, 5}, {31, 0}, {40, 20}}, 30},
                      ReclaimCase{"short_batch_at_last", {{4, 10}, {31, 7}, {NEVER, 3}}, 31},
                      ReclaimCase{"none_below_32", {{32, 50}, {NEVER, 50}}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A type whose objects take another object of their cell with them.
TEST_F(LandObjectListTest, AReclaimWalkSurvivesObjectsThatTakeOthersWithThem) {
    makePool(6 + RECLAIM_BATCH);
    // Cell (4, 4), head first: kept (never reclaimed), a (0) that takes the kept one with it, b (0);
    // cell (5, 4): c (0) that takes d (0, next to it), then e (never).
    LandObject* b = list_.add(pixelOf(4), pixelOf(4), TEST_TYPE, 0, 1);
    LandObject* a = list_.add(pixelOf(4), pixelOf(4), TEST_TYPE, 0, 1);
    LandObject* kept = list_.add(pixelOf(4), pixelOf(4), TEST_TYPE, NEVER, 1);
    LandObject* e = list_.add(pixelOf(5), pixelOf(4), TEST_TYPE, NEVER, 1);
    LandObject* d = list_.add(pixelOf(5), pixelOf(4), TEST_TYPE, 0, 1);
    LandObject* c = list_.add(pixelOf(5), pixelOf(4), TEST_TYPE, 0, 1);
    // A batch of priority 1 further down the map puts the threshold above the four.
    for (uint32_t i = 0; i < RECLAIM_BATCH; ++i)
        ASSERT_NE(list_.add(pixelOf(static_cast<int32_t>(i % MAP_CELLS)),
                            pixelOf(16 + static_cast<int32_t>(i / MAP_CELLS % 16)), TEST_TYPE, 1, 1),
                  nullptr);
    g_recorder.onRemove = [&](int32_t x, int32_t y, LandObject& object) {
        if (&object == a)
            list_.remove(x, y, *kept);
        if (&object == c)
            list_.remove(x, y, *d);
    };
    syncRandom = SEED;
    list_.reclaim();
    EXPECT_TRUE(cellObjects(4, 4).empty()); // b is reached although the walk lost its place
    EXPECT_EQ(cellObjects(5, 4), std::vector<LandObject*>{e});
    for (const LandObject* object : {a, b, c, d, kept})
        EXPECT_EQ(std::count(g_recorder.removed.begin(), g_recorder.removed.end(), object), 1);
    EXPECT_EQ(countsOnMap().count(0), 0u);
    expectPoolConsistent();
}

// The local side is side 2: it has an object on screen when bit 2 of its sides is set.
class LandObjectRemove : public LandObjectListTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(LandObjectRemove, OnlyObjectsTheLocalSideHasSeenLeaveTheSpriteLists) {
    Net::localPlayer = 1;
    playerSideBit[1] = 1u << 2;
    const uint8_t sides = GetParam();
    makePool(4);
    LandObject* below = list_.add(pixelOf(6), pixelOf(6), TEST_TYPE, 0, 0);
    LandObject* object = list_.add(pixelOf(6), pixelOf(6), TEST_TYPE, 0, sides);
    LandObject* above = list_.add(pixelOf(6), pixelOf(6), TEST_TYPE, 0, 0);
    const uint32_t key = list_.ownerKey(*object);
    list_.remove(6, 6, *object);
    if ((sides & 4) != 0)
        EXPECT_EQ(g_recorder.spriteRemovals, (std::vector<std::pair<uint32_t, uint32_t>>{{key, 0xFFu}}));
    else
        EXPECT_TRUE(g_recorder.spriteRemovals.empty());
    EXPECT_EQ(g_recorder.removed, std::vector<const LandObject*>{object});
    EXPECT_EQ(cellObjects(6, 6), (std::vector<LandObject*>{above, below}));
    EXPECT_EQ(object->type, LAND_OBJECT_FREE);
    EXPECT_EQ(list_.freeHead(), object);
    expectPoolConsistent();
}

INSTANTIATE_TEST_SUITE_P(LandObjectList, LandObjectRemove, ::testing::Values(0x4, 0xF, 0x0, 0xB, 0x3));

TEST_F(LandObjectListTest, OwnerKeysTellTheEntriesApart) {
    makePool(3);
    LandObject* a = list_.add(pixelOf(1), pixelOf(1), TEST_TYPE, 0, 1);
    LandObject* b = list_.add(pixelOf(1), pixelOf(1), TEST_TYPE, 0, 1);
    EXPECT_NE(list_.ownerKey(*a), list_.ownerKey(*b));
    EXPECT_EQ(list_.ownerKey(*a) & 0xFF000000u, LAND_OBJECT_KEY_TAG);
}

TEST_F(LandObjectListTest, RemovingFromAnotherCellOrTwiceDoesNothing) {
    makePool(4);
    LandObject* object = list_.add(pixelOf(2), pixelOf(2), TEST_TYPE, 0, 15);
    LandObject* other = list_.add(pixelOf(3), pixelOf(2), TEST_TYPE, 0, 15);
    list_.remove(3, 2, *object);  // not that cell's
    list_.remove(-1, 2, *object); // outside the map
    EXPECT_TRUE(g_recorder.removed.empty());
    EXPECT_EQ(cellObjects(2, 2), std::vector<LandObject*>{object});
    list_.remove(2, 2, *object);
    list_.remove(2, 2, *object); // already free
    EXPECT_EQ(g_recorder.removed.size(), 1u);
    EXPECT_EQ(cellObjects(3, 2), std::vector<LandObject*>{other});
    expectPoolConsistent();
}

// With the real land types: a pool of objects of types that are never reclaimed cannot grow.
TEST_F(LandObjectListTest, TheLandTypesOfTheGameNeverReclaimTrees) {
    ASSERT_TRUE(list_.init(2));
    ASSERT_NE(list_.add(pixelOf(1), pixelOf(1), LAND_TREE, 0, 0), nullptr);
    ASSERT_NE(list_.add(pixelOf(2), pixelOf(1), LAND_TREE, 0, 0), nullptr);
    EXPECT_EQ(list_.add(pixelOf(3), pixelOf(1), LAND_TREE, 0, 0), nullptr);
    EXPECT_EQ(cellObjects(1, 1).size() + cellObjects(2, 1).size(), 2u);
}

} // namespace
