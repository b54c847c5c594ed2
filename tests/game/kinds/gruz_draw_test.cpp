// The lorry's drawing on the recording draw table: its frames for each state and direction, the items
// of the body and of each working worker, the worker's frame from its progress, the palette the
// workers wear, the packed bars, which blocks a change marks, and the record taken off the screen.
#include "game/kinds/transport/gruz_draw.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/transport_draw.h"

#include "game/kinds/soldiers/soldier_draw.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* LORRY = "lorry"; // the basic descriptions' lorry
// The marks that both block tests at the end put on each rectangle of the grid they expect.
constexpr uint8_t RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
// The workers' hammering, an animation of several frames in the basic set's worker description.
constexpr uint8_t WORK = SOLDIER_WORKER_HAMMER;

// Each test places a lorry, lets queueDraw() fill the queue and the unit's screenRecord, and then
// checks one of the results: the queued items, the record, the draw calls of a whole frame or the
// blocks marked on the screen grid.
class GruzDrawTest : public KindsDrawWorld {
  protected:
    // A lorry of the local player, seen, in the view, facing `direction`, its workers hidden.
    GruzUnit& lorry(int32_t direction) { return vehicle<GruzUnit>(LORRY, direction); }

    // Replaces the whole worker, so nothing of an earlier one stays. The index k counts from 0:
    // workers[0] is the "worker 1" of the case names. Progress is a fraction of 256, so 128 is
    // half way through the animation.
    static void work(GruzUnit& unit, int32_t k, int16_t x, int16_t y, uint8_t sector, uint8_t progress) {
        unit.workers[k] =
            GruzWorker{.x = x, .y = y, .sector = sector, .animation = WORK, .progress = progress};
    }

    // Throws because a gtest ASSERT needs a function returning void, and this one returns a
    // reference.
    static const SoldierDesc& art(const GruzUnit& unit) {
        const SoldierDesc* found = SoldierDraw::soldierDescOf(unit.gruzDesc().worker);
        if (found == nullptr)
            throw std::runtime_error("the lorry has no worker description");
        return *found;
    }

    static std::vector<QueuedItem> items(const Unit& unit) {
        std::vector<QueuedItem> found = queuedItems(unit);
        // The body first, then worker 1, worker 2.
        const auto order = [](const QueuedItem& item) {
            // The body's extra starts at GRUZ_ITEM_EXTRA and is mapped to -1, ahead of both
            // workers. A worker's extra is twice its index plus the blink bit, 0 or 1 for the
            // first and 2 or 3 for the second, so it sorts as it is.
            return item.extra >= GRUZ_ITEM_EXTRA ? -1 : item.extra;
        };
        std::sort(found.begin(), found.end(),
                  [&order](const QueuedItem& a, const QueuedItem& b) { return order(a) < order(b); });
        return found;
    }

    // Called between a queueDraw() made by hand and drawFrame(), so that the frame starts from an
    // empty list and the lorry is not in it twice. A failed ASSERT here only leaves this helper;
    // the test itself goes on.
    void restartQueue() {
        FList::free();
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
    }
};

TEST_F(GruzDrawTest, ALorryWithoutWorkQueuesOneItemAndDrawsItsBodyAndShadowForEachState) {
    for (const VehicleCondition& c : VEHICLE_CONDITIONS) {
        SCOPED_TRACE(c.name);
        GruzUnit& unit = lorry(21);
        setCondition(unit, c);
        unit.queueDraw();
        const std::vector<QueuedItem> queued = items(unit);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].layers, GRUZ_ITEM_LAYERS);
        // At least, not equal: the lowest bit of extra carries the blink, so the value may be one
        // higher.
        EXPECT_GE(queued[0].extra, GRUZ_ITEM_EXTRA);
        restartQueue();
        drawFrame();
        const UnitGraphics& graphics = unit.gruzDesc().graphics;
        EXPECT_EQ(transportState(unit.screenRecord.flags), c.state);
        // The body has 32 frames for each state, one for each direction: state 1 facing 21 is
        // frame 32 + 21 = 53.
        EXPECT_EQ(bodyFrames(graphics), (std::vector<int32_t>{32 * c.state + 21}));
        // The shadow depends on the direction and on whether the lorry is dead, not on the state
        // itself: frame 96 + 21 = 117, or 128 + 21 = 149 for a dead one.
        EXPECT_EQ(shadowFrames(graphics), (std::vector<int32_t>{(c.dead ? 128 : 96) + 21}));
        // The next pass makes a lorry of its own, so this one must be gone from the drawing first.
        forget(unit);
    }
}

TEST_F(GruzDrawTest, EachShownWorkerQueuesAnItemOnTheBodyLayerAtItsScreenOffset) {
    struct Case {
        const char* name;
        bool first, second;
    };
    const Case cases[] = {
        {"none", false, false}, {"worker 1", true, false}, {"worker 2", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GruzUnit& unit = lorry(4);
        if (c.first)
            work(unit, 0, 20, -6, 3, 0);
        if (c.second)
            work(unit, 1, -9, 14, 6, 0);
        unit.queueDraw();
        const std::vector<QueuedItem> queued = items(unit);
        ASSERT_EQ(queued.size(), 1u + (c.first ? 1 : 0) + (c.second ? 1 : 0));
        const QueuedItem& body = queued[0];
        // The blink phase is read from the body, not assumed; the workers' items must then carry
        // the same bit.
        const uint16_t blink = body.extra & 1;
        EXPECT_EQ(body.layers, GRUZ_ITEM_LAYERS);
        EXPECT_EQ(body.extra, GRUZ_ITEM_EXTRA + blink);
        // Counts on through the sorted items: when only worker 2 is shown, its item directly
        // follows the body at index 1.
        size_t next = 1;
        // Map offset (x, y) shows at (x - y, (x + y) >> 1).
        if (c.first) {
            const QueuedItem& w = queued[next++];
            EXPECT_EQ(w.layers, GRUZ_WORKER_ITEM_LAYERS);
            EXPECT_EQ(w.extra, 0 + blink);
            // Worker 1 stands at map offset (20, -6): 20 + 6 = 26 to the right and (20 - 6) >> 1 =
            // 7 down.
            EXPECT_EQ(w.x, body.x + 26);
            EXPECT_EQ(w.y, body.y + 7);
            EXPECT_EQ(w.row, w.y);
        }
        if (c.second) {
            const QueuedItem& w = queued[next++];
            EXPECT_EQ(w.layers, GRUZ_WORKER_ITEM_LAYERS);
            EXPECT_EQ(w.extra, 2 + blink);
            // Worker 2 stands at (-9, 14): -9 - 14 = -23 across and 5 >> 1 = 2 down, the half
            // being dropped.
            EXPECT_EQ(w.x, body.x - 23);
            EXPECT_EQ(w.y, body.y + 2);
        }
        // In the record a hidden worker is told by its dy alone. Comparing the two truth values
        // checks both ways: hidden when not working, not hidden when working.
        EXPECT_EQ(unit.screenRecord.workers[0].dy == GRUZ_WORKER_HIDDEN, !c.first);
        EXPECT_EQ(unit.screenRecord.workers[1].dy == GRUZ_WORKER_HIDDEN, !c.second);
        forget(unit);
    }
}

TEST_F(GruzDrawTest, AWorkerShowsTheFrameOfItsProgressAndStartsAgainWhenItWraps) {
    GruzUnit& unit = lorry(0);
    const int32_t sector = 5;
    const int32_t count = SoldierDraw::frameCount(art(unit), WORK, sector);
    ASSERT_GT(count, 1) << "the work animation needs several frames";
    work(unit, 0, 8, 8, sector, 255);
    unit.queueDraw();
    const uint16_t last = unit.screenRecord.workers[0].frameCode;
    // The frame code holds the sector in bits 0 to 2, the frame in the six bits from bit 3 and the
    // animation from bit 9. Progress 255 gives count * 255 / 256, which rounds down to the last
    // frame: 3 of 0 to 3 when count is 4.
    EXPECT_EQ(last, sector | (count - 1) << 3 | WORK << 9);
    // One more tick of work wraps the progress to 0: the first frame again.
    ++unit.workers[0].progress;
    unit.queueDraw();
    EXPECT_EQ(unit.screenRecord.workers[0].frameCode, sector | 0 << 3 | WORK << 9);
    // Half way: the middle frame.
    unit.workers[0].progress = 128;
    unit.queueDraw();
    // 128 / 256 of the frames, rounded down: with 5 frames this is frame 2. The shift binds before
    // the mask, so the six frame bits are what is compared.
    EXPECT_EQ(unit.screenRecord.workers[0].frameCode >> 3 & 0x3F, count / 2);
}

TEST_F(GruzDrawTest, AWorkerIsDrawnFromTheWorkerDescriptionInTheLorrysCamouflage) {
    GruzUnit& unit = lorry(9);
    const int32_t sector = 2;
    work(unit, 1, 4, 12, sector, 200);
    unit.queueDraw();
    restartQueue();
    drawFrame();
    const int32_t count = SoldierDraw::frameCount(art(unit), WORK, sector);
    // The same rule as for the frame code, progress over 256: with 4 frames, 4 * 200 / 256 = 3.
    const SpriteFrame* expected = SoldierDraw::frame(art(unit), WORK, sector, count * 200 / 256);
    ASSERT_NE(expected, nullptr);
    std::vector<DrawCall> figures;
    // Other sprites may go through the same draw slot; the frame pointer picks out the worker's
    // calls.
    for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED))
        if (call.pointer<SpriteFrame>(SORTED_FRAME_ARG) == expected)
            figures.push_back(call);
    ASSERT_EQ(figures.size(), 1u);
    const uint16_t blink = unit.screenRecord.flags & TRANSPORT_FLAGS_HIGHLIGHT ? 1 : 0;
    const uint16_t* palette = SoldierDraw::palette(unit.gruzDesc().camouflage, 0);
    const uint16_t* blinking = SoldierDraw::palette(unit.gruzDesc().camouflage, 1);
    ASSERT_NE(palette, nullptr);
    const auto* used = figures[0].pointer<uint16_t>(SORTED_PALETTE_ARG);
    // The plain palette is accepted in either phase, the blinking one only if the record says that
    // the lorry is highlighted.
    EXPECT_TRUE(used == palette || (blink != 0 && used == blinking));
    // The body is drawn once, with the vehicle palette.
    EXPECT_EQ(bodyFrames(unit.gruzDesc().graphics), (std::vector<int32_t>{9}));
}

TEST_F(GruzDrawTest, TheRecordPacksHealthSkillBothStocksAndTheGroupIntoOneWord) {
    GruzUnit& unit = lorry(2);
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = 9;
    unit.queueDraw();
    UnitScreenRecord bars;
    computeStatusBars(unit, bars);
    const GruzBars packed = gruzBarsOf(unit.screenRecord);
    // Makes sure that there is a bar at all; otherwise the next comparison could pass on two empty
    // values.
    EXPECT_NE(packed.health, UNIT_BAR_NONE);
    EXPECT_EQ(packed.health, bars.healthBar);
    EXPECT_EQ(packed.skill, bars.skillBar);
    // Each stock bar is capped at 63, the most that six bits hold: a bar of 80 would be packed as
    // 63.
    EXPECT_EQ(packed.ammo1, std::min<uint8_t>(bars.ammo1Bar, 63));
    EXPECT_EQ(packed.ammo2, std::min<uint8_t>(bars.ammo2Bar, 63));
    EXPECT_EQ(packed.group, 9);
    // The group takes the top four bits of the word, so the shift by 28 leaves nothing else.
    EXPECT_EQ(unit.screenRecord.bars >> 28, 9u);
    // Morale has no place in the packed word and is kept in a field of its own.
    EXPECT_EQ(unit.screenRecord.moraleBar, bars.moraleBar);
}

TEST_F(GruzDrawTest, TheChangeMaskNamesThePartsOfTheRecordThatChanged) {
    GruzScreenRecord base;
    base.x = 100;
    base.y = 50;
    base.bars = 0x12345678u;
    base.moraleBar = 20;
    base.flags = transportFlags(3, TRANSPORT_STATE_INTACT, false);
    // Read by the packing above, this is sector 3, frame 2 of animation 4; flipping bit 3 in the
    // "worker 1 frame" case makes it frame 3.
    base.workers[0] = {.dx = 4, .dy = 2, .frameCode = 0x0813};
    base.workers[1] = {.dx = -6, .dy = 1, .frameCode = 0x0805};
    struct Case {
        const char* name;
        void (*change)(GruzScreenRecord&);
        int32_t mask;
    };
    // A move changes all four parts, because the bars and workers are placed relative to the
    // lorry. The highlight touches the body and both workers but not the bars. The second worker's
    // bit is the first one's shifted left by one.
    const Case cases[] = {
        {"nothing", [](GruzScreenRecord&) {}, 0x0},
        {"moved", [](GruzScreenRecord& r) { ++r.x; }, 0xF},
        {"bars", [](GruzScreenRecord& r) { r.bars ^= 1; }, GRUZ_CHANGE_BARS},
        {"morale", [](GruzScreenRecord& r) { ++r.moraleBar; }, GRUZ_CHANGE_BARS},
        {"turned", [](GruzScreenRecord& r) { r.flags = transportFlags(4, 0, false); }, GRUZ_CHANGE_BODY},
        {"worker 1 frame", [](GruzScreenRecord& r) { r.workers[0].frameCode ^= 1 << 3; }, GRUZ_CHANGE_WORKER},
        {"worker 2 gone", [](GruzScreenRecord& r) { r.workers[1].dy = GRUZ_WORKER_HIDDEN; },
         GRUZ_CHANGE_WORKER << 1},
        {"highlighted", [](GruzScreenRecord& r) { r.flags |= TRANSPORT_FLAGS_HIGHLIGHT; },
         GRUZ_CHANGE_BODY | GRUZ_CHANGE_WORKER | GRUZ_CHANGE_WORKER << 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the changes do not add up.
        GruzScreenRecord now = base;
        c.change(now);
        EXPECT_EQ(gruzChangeMask(base, now) & 0xF, c.mask);
    }
}

TEST_F(GruzDrawTest, AStillLorryMarksNothingAndAWorkerThatMovesOnMarksOnlyItsTwoFrames) {
    GruzUnit& unit = lorry(12);
    const int32_t sector = 1;
    const int32_t count = SoldierDraw::frameCount(art(unit), WORK, sector);
    ASSERT_GT(count, 1);
    work(unit, 0, 10, 0, sector, 0);
    work(unit, 1, 0, 10, sector, 0);
    unit.queueDraw();
    BlockGrid& grid = Screen::screenGrid();
    // Drops the marks made so far, so that only those of the following invalidate() are counted.
    grid.clear();
    unit.invalidate();
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(0xFF), 0u);

    // Copied before invalidate() can bring the record up to date; the expected rectangles need the
    // position that was drawn.
    const GruzScreenRecord before = unit.screenRecord;
    unit.workers[0].progress = 255;
    grid.clear();
    unit.invalidate();
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    BlockGrid expected = blankLike(marked);
    const int32_t x = before.x - MapView::originX() + before.workers[0].dx;
    const int32_t y = before.y - MapView::originY() + before.workers[0].dy;
    // Both frames must be marked: frame 0 to wipe out the old figure, and the last one, reached at
    // progress 255, to show the new one. The second worker has not changed and must add no blocks.
    for (int32_t frame : {0, count - 1})
        expected.markSpriteRect(RESTORE, x, y, SoldierDraw::frame(art(unit), WORK, sector, frame));
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
}

TEST_F(GruzDrawTest, TakenOffTheScreenTheLorryRestoresItsBodyAndWorkersAndIsHidden) {
    GruzUnit& unit = lorry(30);
    const int32_t sector = 7;
    work(unit, 1, -12, -4, sector, 64);
    unit.queueDraw();
    // Hiding overwrites the y and the worker's dy in the record, so the drawn position is saved
    // first.
    const GruzScreenRecord drawn = unit.screenRecord;
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    hideGruzFromScreen(unit);
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    BlockGrid expected = blankLike(marked);
    const int32_t x = drawn.x - MapView::originX();
    const int32_t y = drawn.y - MapView::originY();
    const UnitGraphics& graphics = unit.gruzDesc().graphics;
    // The shadow and the body of an intact lorry facing 30, frames 126 and 30.
    for (int32_t index : {96 + 30, 30})
        expected.markSpriteRect(RESTORE, x, y, graphics.sprites[index]);
    // The frame is looked up from the saved record, so it is the one that was on the screen. The
    // first worker was never shown and has no rectangle here.
    expected.markSpriteRect(RESTORE, x + drawn.workers[1].dx, y + drawn.workers[1].dy,
                            gruzWorkerFrame(unit, drawn.workers[1]));
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_EQ(unit.screenRecord.workers[1].dy, GRUZ_WORKER_HIDDEN);
}

} // namespace
