// The draw queue: rows and buckets, the node budget, the layer passes with units, animations, the
// game mode, shots and planes drawing through a recording draw table, and the drawn list between
// frames.
#include "game/view/draw_queue/flist.h"

#include "engine/frame/module_frame.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/kinds/kinds.h"
#include "game/units/anim_pool.h"
#include "game/units/order_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/units.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RecordingScreen* g_screen = nullptr;
// What the stand-ins did besides drawing: invalidations, queueing, plane marks.
std::vector<std::string> g_events;

// Every participant draws a one-pixel rectangle whose colour says who drew and in which layer.
constexpr Colour UNIT_COLOUR = 0;     // + layer
constexpr Colour ANIMAT_COLOUR = 100; // animation frames
constexpr Colour GAME_COLOUR = 200;   // game-mode markers
constexpr Colour SHOT_COLOUR = 300;   // shots
constexpr Colour PLANE_SHADOW_COLOUR = 400;
constexpr Colour PLANE_COLOUR = 500;

void drawMark(Colour colour) {
    const FListItem* item = FList::currentItem();
    g_screen->table().fillRect(item != nullptr ? item->x : -1, item != nullptr ? item->row : -1, 1, 1,
                               colour);
}

// A unit that draws a mark per layer and queues a prepared item when asked.
class DrawUnit : public Unit {
  public:
    void invalidate() override {
        g_events.push_back("invalidate " + std::to_string(id));
        state &= static_cast<uint16_t>(~UNIT_HAS_DRAWN_ITEMS);
    }
    void queueDraw() override {
        g_events.push_back("queue " + std::to_string(id));
        state |= UNIT_HAS_DRAWN_ITEMS;
        if (layers != 0) {
            FListItem item{.flags = layers, .x = 10, .y = 20, .row = 20, .id = id};
            (void)FList::add(item, FLIST_UNIT_ITEM);
        }
    }
    void drawLayer1() override { drawMark(UNIT_COLOUR + 0); }
    void drawLayer2() override { drawMark(UNIT_COLOUR + 1); }
    void drawLayer3() override { drawMark(UNIT_COLOUR + 2); }
    void drawLayer4() override { drawMark(UNIT_COLOUR + 3); }
    void drawLayer5() override { drawMark(UNIT_COLOUR + 4); }
    void drawOverlay() override { drawMark(UNIT_COLOUR + 5); }
    void drawSpecial() override { drawMark(UNIT_COLOUR + 6); }

    uint16_t layers = 0; // what queueDraw queues; nothing when 0
};

class DrawUnitDesc : public UnitDesc {
  public:
    DrawUnitDesc() : UnitDesc("drawunit") {}
    Unit* createUnit() const override { return new DrawUnit; }
};

// An animation whose instances are over after `lives` queueings.
class MarkAnimat : public AnimatDesc {
  public:
    MarkAnimat() : AnimatDesc("markanimat") {}
    int32_t queueFrame(const AnimatInstance& instance, uint16_t index, int32_t, int32_t,
                       bool seen) const override {
        g_events.push_back("animat " + std::to_string(index) + (seen ? " seen" : " unseen"));
        if (lives-- <= 0)
            return 0;
        FListItem item{.flags = instance.layers, .x = 5, .row = 30, .id = index};
        (void)FList::add(item, FLIST_ANIMAT_ITEM);
        return 1;
    }
    void drawFrame(const AnimatInstance&, const FListItem&) const override { drawMark(ANIMAT_COLOUR); }
    mutable int32_t lives = 1;
};

class MarkShot : public ShotDesc {
  public:
    MarkShot() : ShotDesc("markshot") {}
    void invalidate(const Shot&) const override { g_events.push_back("shot marks"); }
    void draw(const Shot&) const override { g_screen->table().fillRect(0, 0, 1, 1, SHOT_COLOUR); }
};

// Shots that fly at once and never land.
class LaunchAtOnce : public ShotSteps {
  public:
    int32_t delayStep(Shot&) override { return 0; }
    int32_t endDelay(Shot&) override { return 1; }
    int32_t flyStep(Shot&) override { return 1; }
    void impact(Shot&) override {}
};

// A game mode with one marker, queued in layers 4 and 5.
class MarkerGame : public QuietGame {
  public:
    void invalidateView() override {
        g_events.push_back("game marks");
        FListItem item{.flags = 0x30, .x = 7, .row = 40};
        (void)FList::add(item, FLIST_GAME_ITEM);
    }
    void drawOnMap(FListItem&) override { drawMark(GAME_COLOUR); }
};

} // namespace

// The engine frame's log prefix, which the program linking it gives.
const char MODULE_LOG_PREFIX[] = "DrawQueueTest: ";

// The plane list stands in here for the flying planes, which are not built: every plane call is
// recorded, and the plane passes draw a mark each.
bool AviaList::init() {
    return true;
}
void AviaList::update() {}
void AviaList::clear() {}
void AviaList::launchGroup(uint32_t, uint32_t, uint32_t, const PlaneOrder*, uint32_t) {}
void AviaList::notifyOwner(uint32_t) {}
void AviaList::forgetTarget(const Unit*) {}
// The plane units' take-off reaches for the list too: no unit becomes a flying plane here.
bool AviaList::launchFromUnit(Vehicle&, int32_t) {
    return false;
}
void AviaList::invalidateAll() {
    g_events.push_back("planes mark");
}
void AviaList::drawShadows() {
    g_screen->table().fillRect(0, 0, 1, 1, PLANE_SHADOW_COLOUR);
}
void AviaList::drawAll() {
    g_screen->table().fillRect(0, 0, 1, 1, PLANE_COLOUR);
}

namespace {

class FListTest : public ::testing::Test {
  protected:
    FListTest() {
        g_screen = &screen_;
        g_events.clear();
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        Net::localPlayer = 0;
        EXPECT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    }
    ~FListTest() override {
        FList::free();
        resetUnitRegistry();
        g_orderPool.free();
        freeShotPools();
        setShotSteps(nullptr);
        mapInfo.width = 0;
        mapInfo.height = 0;
        g_screen = nullptr;
    }

    DrawUnit& makeUnit(uint16_t layers) {
        auto* unit = static_cast<DrawUnit*>(createUnit(&desc_, 0));
        EXPECT_NE(unit, nullptr);
        unit->layers = layers;
        return *unit;
    }

    // The colours of the one-pixel marks drawn, in order.
    std::vector<int64_t> marks() const {
        std::vector<int64_t> colours;
        for (const DrawCall& call : screen_.callsOf(SLOT_FILL_RECT))
            colours.push_back(call.arg(4));
        return colours;
    }
    // The marks of the queued items alone (units, animations, game-mode markers).
    std::vector<DrawCall> itemCalls() const {
        std::vector<DrawCall> calls;
        for (const DrawCall& call : screen_.callsOf(SLOT_FILL_RECT))
            if (call.arg(4) < SHOT_COLOUR)
                calls.push_back(call);
        return calls;
    }
    std::vector<int64_t> itemMarks() const {
        std::vector<int64_t> colours;
        for (const DrawCall& call : itemCalls())
            colours.push_back(call.arg(4));
        return colours;
    }

    // A small map, its layers cleared, so that the view's cell walk finds cells around (0, 0).
    void makeMap() {
        mapInfo.width = 16;
        mapInfo.height = 16;
        clearMapLayers();
    }

    RecordingScreen screen_;
    DrawUnitDesc desc_;
};

int32_t bucketLength(int32_t bucket) {
    int32_t length = 0;
    for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
        ++length;
    return length;
}

TEST_F(FListTest, RowsOutsideTheBucketsAreDropped) {
    struct Case {
        int16_t row;
        int32_t bucket; // -1: dropped
    };
    const Case cases[] = {{-161, -1}, {-160, 0}, {0, 160}, {863, 1023}, {864, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const int32_t freeBefore = FList::freeCount();
        const FListItem* node = FList::add(FListItem{.flags = 1, .row = c.row}, FLIST_GAME_ITEM);
        if (c.bucket < 0) {
            EXPECT_EQ(node, nullptr);
            EXPECT_EQ(FList::freeCount(), freeBefore);
        } else {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(FList::bucketHead(c.bucket), node);
            EXPECT_EQ(node->row, c.row);
            EXPECT_EQ(FList::freeCount(), freeBefore - 1);
        }
    }
}

TEST_F(FListTest, TheItemBeyondTheNodeBudgetIsRefused) {
    for (int32_t i = 0; i < FLIST_VIEW_ITEMS; ++i)
        ASSERT_NE(FList::add(FListItem{.flags = 1, .row = static_cast<int16_t>(i % 700)}, FLIST_UNIT_ITEM),
                  nullptr)
            << i;
    EXPECT_EQ(FList::freeCount(), 0);
    EXPECT_EQ(FList::add(FListItem{.flags = 1, .row = 5}, FLIST_UNIT_ITEM), nullptr);
}

TEST_F(FListTest, AnItemIsQueuedAsExactlyTheKindItWasAddedAs) {
    const FListItem item{.flags = 0x2006, .x = -3, .y = 4, .row = 9, .id = 77, .extra = 0x0102};
    EXPECT_EQ(FList::add(item, 0), nullptr);
    EXPECT_EQ(FList::add(item, FLIST_UNIT_ITEM | FLIST_GAME_ITEM), nullptr);
    const FListItem* node = FList::add(item, FLIST_UNIT_ITEM);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->flags, FLIST_UNIT_ITEM | 0x0006);
    EXPECT_EQ(node->x, -3);
    EXPECT_EQ(node->y, 4);
    EXPECT_EQ(node->id, 77);
    EXPECT_EQ(node->extra, 0x0102);
}

TEST_F(FListTest, AUnitItemSortsInTheRowOfItsFoot) {
    const FListItem* node = FList::addUnitItem(0x0006, -3, 40, 77, 0x0102);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(FList::bucketHead(40 + FLIST_ROW_OFFSET), node);
    EXPECT_EQ(node->flags, FLIST_UNIT_ITEM | 0x0006);
    EXPECT_EQ(node->x, -3);
    EXPECT_EQ(node->y, 40);
    EXPECT_EQ(node->row, 40);
    EXPECT_EQ(node->id, 77);
    EXPECT_EQ(node->extra, 0x0102);
    // A foot below the last bucket's row is dropped.
    const int32_t freeBefore = FList::freeCount();
    EXPECT_EQ(FList::addUnitItem(0x0006, 0, 864, 77, 0), nullptr);
    EXPECT_EQ(FList::freeCount(), freeBefore);
}

TEST_F(FListTest, ABucketIsDrawnLastQueuedFirst) {
    DrawUnit& a = makeUnit(0);
    DrawUnit& b = makeUnit(0);
    ASSERT_NE(FList::add(FListItem{.flags = 0x04, .x = 1, .row = 50, .id = a.id}, FLIST_UNIT_ITEM), nullptr);
    ASSERT_NE(FList::add(FListItem{.flags = 0x04, .x = 2, .row = 50, .id = b.id}, FLIST_UNIT_ITEM), nullptr);
    ASSERT_NE(FList::add(FListItem{.flags = 0x04, .x = 3, .row = 10, .id = a.id}, FLIST_UNIT_ITEM), nullptr);
    FList::drawFirstLayer();
    FList::drawLayers();
    std::vector<int64_t> xs;
    for (const DrawCall& call : itemCalls())
        xs.push_back(call.arg(0));
    EXPECT_EQ(xs, (std::vector<int64_t>{3, 2, 1})); // higher rows first; in a row the newest first
}

TEST_F(FListTest, AUnitItemOfThreeLayersIsDrawnThriceThenInvalidatedAndFreedNextFrame) {
    DrawUnit& unit = makeUnit(0x0E);
    unit.queueDraw();
    g_events.clear();
    FList::drawFirstLayer();
    EXPECT_TRUE(itemMarks().empty());
    FList::drawLayers();
    EXPECT_EQ(itemMarks(), (std::vector<int64_t>{1, 2, 3}));
    for (const DrawCall& call : itemCalls())
        EXPECT_EQ(call.arg(1), 20); // each call saw its own item as the current one
    EXPECT_EQ(FList::currentItem(), nullptr);

    const FListItem* drawn = FList::drawnHead();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->id, unit.id);
    EXPECT_EQ(drawn->flags & FLIST_LAYER_BITS, 0);
    EXPECT_EQ(drawn->next, nullptr);
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS - 1);

    // Next frame: the unit marks what it covered, and its node is free again before the view's units
    // queue themselves (this unit stands on no cell, so it does not queue again).
    FList::prepareFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"invalidate " + std::to_string(unit.id), "planes mark"}));
    EXPECT_EQ(FList::drawnHead(), nullptr);
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS);
}

TEST_F(FListTest, AnAnimationItemIsDrawnOnceInItsFirstLayerAndFreed) {
    ASSERT_TRUE(initShotPools());
    makeMap();
    MarkAnimat animat;
    AnimatInstance* instance = takeAnimat(1, 1, &animat);
    ASSERT_NE(instance, nullptr);
    instance->layers = 0x05;
    FList::prepareFrame();
    ASSERT_EQ(bucketLength(30 + FLIST_ROW_OFFSET), 1);

    FList::drawFirstLayer();
    EXPECT_EQ(itemMarks(), (std::vector<int64_t>{ANIMAT_COLOUR}));
    EXPECT_EQ(bucketLength(30 + FLIST_ROW_OFFSET), 0);
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS);
    FList::drawLayers();
    EXPECT_EQ(itemMarks(), (std::vector<int64_t>{ANIMAT_COLOUR})); // layer 2 does not draw it again
    EXPECT_EQ(FList::drawnHead(), nullptr);
}

TEST_F(FListTest, AnAnimationWhoseTimeIsOverLeavesItsCellAndPool) {
    ASSERT_TRUE(initShotPools());
    makeMap();
    MarkAnimat animat;
    animat.lives = 0;
    const uint16_t index = freeAnimatHead();
    AnimatInstance* instance = takeAnimat(2, 1, &animat);
    ASSERT_NE(instance, nullptr);
    FList::prepareFrame();
    EXPECT_EQ(mapGrid.cellAnimats[cellIndex(2, 1)], ANIMAT_NONE);
    EXPECT_EQ(freeAnimatHead(), index);
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS);
}

TEST_F(FListTest, ThePassesRunInLayerOrderWithPlaneShadowsShotsAndPlanesBetween) {
    ASSERT_TRUE(initShotPools());
    makeMap();
    LaunchAtOnce launch;
    setShotSteps(&launch);
    MarkShot shotDesc;
    ASSERT_NE(takeShot(&shotDesc, 0), nullptr);
    updateShots();
    ASSERT_NE(flyingShots(), nullptr);
    MarkAnimat animat;
    const uint16_t animatIndex = freeAnimatHead();
    AnimatInstance* instance = takeAnimat(1, 0, &animat);
    ASSERT_NE(instance, nullptr);
    instance->layers = 0x02;
    MarkerGame game;
    DrawUnit& unit = makeUnit(0x7F);
    mapGrid.cellUnits[cellIndex(0, 0)] = unit.id;

    FList::prepareFrame();
    // The cells are visited from the bottom of the view up: cell (1, 0) lies below cell (0, 0).
    EXPECT_EQ(g_events, (std::vector<std::string>{"animat " + std::to_string(animatIndex) + " unseen",
                                                  "queue " + std::to_string(unit.id), "game marks",
                                                  "planes mark", "shot marks"}));
    FList::drawFirstLayer();
    FList::drawLayers();
    // Layer by layer the unit (row 20) comes before the animation (row 30) and the marker (row 40).
    EXPECT_EQ(marks(), (std::vector<int64_t>{0, 1, ANIMAT_COLOUR, PLANE_SHADOW_COLOUR, 2, 3, 4, GAME_COLOUR,
                                             5, GAME_COLOUR, 6, SHOT_COLOUR, PLANE_COLOUR}));
    // Between frames only the unit's item is held.
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS - 1);
    ASSERT_NE(FList::drawnHead(), nullptr);
    EXPECT_EQ(FList::drawnHead()->id, unit.id);
}

TEST_F(FListTest, AHugeUnitOnSeveralCellsQueuesOncePerFrame) {
    makeMap();
    DrawUnit& huge = makeUnit(0x04);
    for (int32_t x = 0; x < 3; ++x)
        mapGrid.cellHugeCover[cellIndex(x, 0)] = huge.id;
    FList::prepareFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"queue " + std::to_string(huge.id), "planes mark"}));
    FList::drawFirstLayer();
    FList::drawLayers();
    g_events.clear();
    // Invalidating clears its queued bit, so the next frame queues it again, once.
    FList::prepareFrame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"invalidate " + std::to_string(huge.id),
                                                  "queue " + std::to_string(huge.id), "planes mark"}));
}

TEST_F(FListTest, ItemsOfLayersWithoutAPassAreFinishedWithTheFrame) {
    DrawUnit& unit = makeUnit(0);
    ASSERT_NE(FList::add(FListItem{.flags = 0x0102, .row = 3, .id = unit.id}, FLIST_UNIT_ITEM), nullptr);
    ASSERT_NE(FList::add(FListItem{.flags = 0x0200, .row = 3}, FLIST_GAME_ITEM), nullptr);
    ASSERT_NE(FList::add(FListItem{.flags = 0x0400, .row = 3}, FLIST_ANIMAT_ITEM), nullptr);
    FList::drawFirstLayer();
    FList::drawLayers();
    EXPECT_EQ(itemMarks(), (std::vector<int64_t>{1}));
    EXPECT_EQ(bucketLength(3 + FLIST_ROW_OFFSET), 0);
    ASSERT_NE(FList::drawnHead(), nullptr);
    EXPECT_EQ(FList::drawnHead()->id, unit.id);
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS - 1);
}

TEST_F(FListTest, TheDrawnListFollowsOwnerChangesAndDeletions) {
    DrawUnit& a = makeUnit(0x02);
    DrawUnit& b = makeUnit(0x06);
    a.queueDraw();
    b.queueDraw();
    FList::drawFirstLayer();
    FList::drawLayers();
    ASSERT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS - 2);

    const uint16_t oldId = a.id;
    ASSERT_TRUE(changeUnitOwner(a, 1));
    EXPECT_NE(a.id, oldId);
    int32_t itemsOfA = 0;
    for (const FListItem* item = FList::drawnHead(); item != nullptr; item = item->next) {
        EXPECT_NE(item->id, oldId);
        itemsOfA += item->id == a.id ? 1 : 0;
    }
    EXPECT_EQ(itemsOfA, 1);

    const uint16_t idOfB = b.id;
    deleteUnit(b, true);
    EXPECT_EQ(FList::freeCount(), FLIST_VIEW_ITEMS - 1);
    for (const FListItem* item = FList::drawnHead(); item != nullptr; item = item->next)
        EXPECT_NE(item->id, idOfB);
}

TEST_F(FListTest, NothingIsQueuedWithoutNodes) {
    FList::free();
    EXPECT_EQ(FList::add(FListItem{.flags = 1, .row = 0}, FLIST_UNIT_ITEM), nullptr);
    FList::prepareFrame();
    FList::drawFirstLayer();
    FList::drawLayers();
    EXPECT_EQ(screen_.count(), 0u);
    EXPECT_FALSE(FList::init(0));
}

} // namespace
