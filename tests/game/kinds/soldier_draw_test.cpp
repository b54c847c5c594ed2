// The soldiers' and the paratrooper's drawing on the recording draw table: the layer a soldier is
// drawn in by posture and fall, the body at its quarter's centre with the bars at the exact position,
// the frame and colour scheme of the body and of the remains, the blocks a still or changed soldier
// marks, and the paratrooper's layers, shadow, figure and canopy.
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_draw.h"
#include "game/kinds/soldiers/soldier_unit.h"

#include "game/flow/net.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t LOCAL = 0;
constexpr MapCell CELL = {6, 6};
constexpr size_t SHADOW_X_ARG = 0; // slot 36: (x, y, depth, frame)
constexpr size_t SHADOW_Y_ARG = 1;
constexpr size_t HLINE_X_ARG = 0; // slot 43: (x, y, length, colour)
constexpr size_t HLINE_Y_ARG = 1;
// The status bars are laid out from the rifleman's selector, so the tests fix it at 8. The bar's
// left edge is then 8 pixels left of the soldier and its top (3 * 8) / 4 = 6 pixels below y + dy.
constexpr int32_t SELECTOR = 8;
constexpr uint8_t PLANES_RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;

// Fixture for drawing one rifleman. A test places him, runs queueDraw or a whole drawFrame, then
// reads the queued items, the recorded draw calls or his screen record. Fields a test doesn't set
// keep what soldier() and the factory gave them.
class SoldierDrawTest : public KindsDrawWorld {
  protected:
    void SetUp() override {
        KindsDrawWorld::SetUp();
        rifleman().selector = SELECTOR;
    }

    // A rifleman of the local player, seen, standing idle in quarter 0 of the cell, facing `facing`.
    SoldierUnit& soldier(int32_t facing = 0) {
        auto* unit = dynamic_cast<SoldierUnit*>(&makeSoldier(LOCAL, CELL));
        // A throw is used because gtest's ASSERT macros return nothing and so can't stand in a
        // function that returns a reference.
        if (unit == nullptr)
            throw std::runtime_error("the rifleman made no soldier");
        unit->facing = static_cast<uint8_t>(facing);
        placeInQuarter(*unit, 0, 0, 0);
        // The cell has to be visible to the local player: a soldier in a cell with visibility 0
        // queues no items and his record stays hidden.
        see(*unit);
        return *unit;
    }

    // Puts a soldier in a quarter, `along` pixels from its centre in x and `across` in y.
    static void placeInQuarter(SoldierUnit& unit, int32_t quarter, int32_t along, int32_t across) {
        unit.quarter = static_cast<uint8_t>(quarter);
        // Bit 0 of the quarter picks the half in x and bit 1 the half in y, so the centres of a
        // 32-pixel cell lie at 8 and 24. Quarter 1 with offsets -8 and 2 gives 24 - 8 = 16 and 8 +
        // 2 = 10, stored shifted into sub-pixels. The cell itself stays as it was, so an offset
        // must not lead out of it.
        const int32_t cx = (quarter & 1) != 0 ? 24 : 8;
        const int32_t cy = (quarter & 2) != 0 ? 24 : 8;
        unit.subX = static_cast<int16_t>((cx + along) << SUB_PIXEL_SHIFT);
        unit.subY = static_cast<int16_t>((cy + across) << SUB_PIXEL_SHIFT);
    }

    // Cast by reference, so a description of the wrong class throws std::bad_cast instead of
    // giving a null pointer.
    const SoldierDesc& riflemanDesc() { return dynamic_cast<const SoldierDesc&>(rifleman()); }

    // The layer bits of the queued items of a unit, one entry per item.
    static std::vector<uint16_t> itemLayers(const Unit& unit) {
        std::vector<uint16_t> layers;
        for (int32_t bucket = 0; bucket < FLIST_BUCKET_COUNT; ++bucket)
            for (const FListItem* item = FList::bucketHead(bucket); item != nullptr; item = item->next)
                if (item->id == unit.id && (item->flags & FLIST_UNIT_ITEM) != 0)
                    layers.push_back(static_cast<uint16_t>(item->flags & FLIST_LAYER_BITS));
        // Sorting makes the result independent of the bucket an item was put in, so expected lists
        // are written in ascending order. Two items in the same layer stay two entries.
        std::sort(layers.begin(), layers.end());
        return layers;
    }

    // Gathers the body sprites from both sorted slots, since a highlighted soldier goes through
    // the see-through one. Those calls are appended last, so the index says nothing about the
    // drawing order between the two slots.
    std::vector<DrawCall> bodyCalls() const {
        std::vector<DrawCall> calls = screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED);
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH))
            calls.push_back(call);
        return calls;
    }

    // Camera-relative screen position of a cell's quarter centre.
    static int32_t quarterX(MapCell c, int32_t quarter) {
        // The isometric projection turns map pixels into x - y and (x + y) / 2, which for 32-pixel
        // cells gives the factors 32 and 16. Cell (6, 6) has its origin at 0 across and 16 * 12 =
        // 192 down, before the quarter's offset and the camera are applied.
        return 32 * (c.x - c.y) + SOLDIER_QUARTER_CENTRES[quarter].x - MapView::originX();
    }
    static int32_t quarterY(MapCell c, int32_t quarter) {
        return 16 * (c.x + c.y) + SOLDIER_QUARTER_CENTRES[quarter].y - MapView::originY();
    }
};

// Runs each posture and fall through queueDraw and compares the complete list of layers, so a
// surplus item fails as well as a wrong layer. Selection adds an item in layer 0x20 for a living
// soldier and none for a falling one.
TEST_F(SoldierDrawTest, TheLayerFollowsThePostureAndAFallPassingPhase48) {
    struct Case {
        const char* name;
        uint8_t posture;
        bool dead;
        uint8_t phase;
        bool selected;
        std::vector<uint16_t> layers;
    };
    const Case cases[] = {
        {"standing", POSTURE_STANDING, false, 0, false, {0x04}},
        {"lying", POSTURE_LYING, false, 0, false, {0x01}},
        {"standing and selected", POSTURE_STANDING, false, 0, true, {0x04, 0x20}},
        {"lying and selected", POSTURE_LYING, false, 0, true, {0x01, 0x20}},
        {"fell standing, phase 0", POSTURE_STANDING, true, 0, false, {0x04}},
        {"fell standing, phase 48", POSTURE_STANDING, true, 48, false, {0x04}},
        {"fell standing, phase 49", POSTURE_STANDING, true, 49, false, {0x01}},
        {"fell standing, selected", POSTURE_STANDING, true, 10, true, {0x04}},
        {"fell lying, phase 0", POSTURE_LYING, true, 0, false, {0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new soldier, because the state bits are set with |= and would otherwise
        // carry over from the case before.
        SoldierUnit& unit = soldier();
        unit.posture = c.posture;
        if (c.dead) {
            unit.state |= UNIT_DEAD;
            unit.animState = SOLDIER_DYING;
        }
        unit.animPhase = c.phase;
        if (c.selected)
            unit.state |= UNIT_SELECTED;
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit), c.layers);
        deleteUnit(unit, true);
        // Items name their unit by id, so one left in the queue could be counted for a later
        // soldier with the same id.
        emptyQueue();
    }
}

// The body is drawn at the centre of the quarter the soldier belongs to, even in the middle of a
// step, while the screen record's dx and dy carry the distance to his exact position for the bars.
TEST_F(SoldierDrawTest, AWalkingBodyStaysAtItsQuarterCentreAndItsBarsFollowTheExactPosition) {
    SoldierUnit& unit = soldier(0);
    // Half-way through a step along +x into quarter 1: 8 pixels short of its centre, 2 below it.
    placeInQuarter(unit, 1, -8, 2);
    unit.animState = SOLDIER_WALKING;
    // The phase runs over 256 values, so 128 picks frame count * 128 / 256 = count / 2.
    unit.animPhase = 128;
    unit.state |= UNIT_SELECTED;
    drawFrame();

    // Frame blocks are numbered animation * SOLDIER_POSTURES + posture; with nothing added this is
    // the standing run.
    const int32_t run = SOLDIER_ANIM_RUN * SOLDIER_POSTURES;
    const SoldierDesc& desc = riflemanDesc();
    const int32_t count = desc.graphics.counts[soldierBlockIndex(SOLDIER_ANIM_RUN, 0, 0)];
    // With a single frame, count / 2 would be 0 and the test couldn't tell the half-way frame from
    // the first one.
    ASSERT_GT(count, 1);
    const std::vector<DrawCall> bodies = bodyCalls();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].arg(SORTED_X_ARG), quarterX(CELL, 1));
    EXPECT_EQ(bodies[0].arg(SORTED_Y_ARG), quarterY(CELL, 1));
    EXPECT_EQ(bodies[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), SoldierDraw::frame(desc, run, 0, count / 2));
    EXPECT_EQ(bodies[0].slot, SLOT_DRAW_SPRITE_RLE6_SORTED_SEE_THROUGH)
        << "a selected soldier is highlighted";

    // The exact position (16, 10) in the cell lies at screen offset (6, 13); the quarter's centre at
    // (16, 16): the bars start 3 rows below y + dy.
    EXPECT_EQ(unit.screenRecord.dx, 6 - 16);
    EXPECT_EQ(unit.screenRecord.dy, 13 - 16);
    const std::vector<DrawCall> lines = screen_.callsOf(SLOT_DRAW_HLINE);
    ASSERT_FALSE(lines.empty());
    // The bars consist of several horizontal lines, so their corner is found as the smallest x and
    // the smallest y over all of them.
    int64_t left = lines[0].arg(HLINE_X_ARG);
    int64_t top = lines[0].arg(HLINE_Y_ARG);
    for (const DrawCall& line : lines) {
        left = std::min(left, line.arg(HLINE_X_ARG));
        top = std::min(top, line.arg(HLINE_Y_ARG));
    }
    // With dx = -10 and dy = -3 the corner lies at the centre's x - 10 - 8 = x - 18 and at its y -
    // 3 + 6 = y + 3.
    EXPECT_EQ(left, quarterX(CELL, 1) + unit.screenRecord.dx - SELECTOR);
    EXPECT_EQ(top, quarterY(CELL, 1) + unit.screenRecord.dy + (3 * SELECTOR) / 4);
}

// Checks that the phase picks the frame, that the camouflage and the blink countdown pick the
// colours, and that the screen record packs the same choice into its frame code.
TEST_F(SoldierDrawTest, TheBodyShowsThePhasesFrameInItsCamouflageAndBlinkColours) {
    SoldierUnit& unit = soldier(5);
    const uint8_t* block = soldierColourBlock();
    ASSERT_NE(block, nullptr);
    rifleman().camouflage = 3;
    unit.posture = POSTURE_LYING;
    unit.animState = SOLDIER_FIRING;
    // Adding 1 selects the lying block of the firing animation, to match the posture set above.
    const int32_t fire = SOLDIER_ANIM_FIRE * SOLDIER_POSTURES + 1;
    const int32_t count = SoldierDraw::frameCount(riflemanDesc(), fire, 5);
    ASSERT_GT(count, 1);
    struct Case {
        uint8_t phase;
        uint16_t highlight; // the countdown in state bits 10..13
        int32_t frame;
        int32_t palette;
    };
    // The frame is count * phase / 256, rounded down. Phase 255 therefore gives count - 1 for any
    // count from 1 to 256 and can't run past the block. Camouflage 3 owns the colour schemes 6 and
    // 7: a countdown of 3 shows the second, 0 and 6 the first.
    for (const Case& c : {Case{0, 0, 0, 6}, Case{255, 0, count - 1, 6}, Case{128, 3, count / 2, 7},
                          Case{200, 6, count * 200 / 256, 6}}) {
        SCOPED_TRACE(c.phase);
        unit.animPhase = c.phase;
        // The old countdown is cleared before the new one is put in, so the cases don't mix their
        // bits and the other state flags survive.
        unit.state =
            static_cast<uint16_t>((unit.state & ~UNIT_HIGHLIGHT_MASK) | c.highlight << UNIT_HIGHLIGHT_SHIFT);
        drawFrame();
        const std::vector<DrawCall> bodies = bodyCalls();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].pointer<SpriteFrame>(SORTED_FRAME_ARG),
                  SoldierDraw::frame(riflemanDesc(), fire, 5, c.frame));
        // A colour scheme takes 512 bytes, so scheme 6 starts at byte 3072 of the block and scheme
        // 7 at 3584.
        EXPECT_EQ(bodies[0].pointer<uint8_t>(SORTED_PALETTE_ARG), block + 512 * c.palette);
        // The frame code holds the block number in bits 0 to 3, the frame in bits 4 to 7 and the
        // facing in bits 8 to 10. The shifts bind tighter than the masks, so each field is moved
        // down first and then cut out.
        const uint16_t code = unit.screenRecord.frameCode;
        EXPECT_EQ(code & 0xF, fire);
        EXPECT_EQ(code >> 4 & 0xF, c.frame);
        EXPECT_EQ(code >> 8 & 7, 5);
    }
}

// At the end of the fall the living unit's drawing and the picture kept on the land have to agree
// in frame and colours. The test draws the soldier and asks the description for the remains
// separately, then compares the two.
TEST_F(SoldierDrawTest, TheRemainsShowTheLastFrameOfTheFallInTheSoldiersColours) {
    SoldierUnit& unit = soldier(6);
    rifleman().camouflage = 2;
    unit.state |= UNIT_DEAD;
    unit.posture = POSTURE_LYING;
    unit.animState = SOLDIER_DYING;
    unit.animPhase = SOLDIER_PHASE_END;
    drawFrame();
    const std::vector<DrawCall> bodies = bodyCalls();
    ASSERT_EQ(bodies.size(), 1u);
    // The picture the land keeps of the soldier: camouflage x 256 + facing x 2 + posture.
    const uint32_t code = 2u * 256 + 6u * 2 + POSTURE_LYING;
    const SoldierPicture remains = riflemanDesc().remainsPicture(code);
    // Checked first, so that the comparison below can't succeed with two null frames.
    ASSERT_NE(remains.sprite, nullptr);
    EXPECT_EQ(bodies[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), remains.sprite);
    EXPECT_EQ(bodies[0].pointer<uint8_t>(SORTED_PALETTE_ARG), remains.colours);
    // Camouflage 2 starts at scheme 2 * 2 = 4, which is 2048 bytes into the block.
    EXPECT_EQ(remains.colours, soldierColourBlock() + 2 * 2 * 512);
}

// Compares what a soldier marks on the block grid after one change at a time: nothing, then frame,
// health and blinking. Too few marks would leave old pixels on the screen, too many would redraw
// blocks for nothing.
TEST_F(SoldierDrawTest, AStillSoldierMarksNothingAndEachChangeMarksItsOwnPart) {
    SoldierUnit& unit = soldier(2);
    unit.state |= UNIT_SELECTED;
    unit.animState = SOLDIER_FIRING;
    // The first queueing fills the screen record. Without it there would be no earlier picture to
    // compare with, and the soldier would be marked as a whole.
    unit.queueDraw();
    EXPECT_EQ(invalidateMarks(unit).countMarked(0xFF), 0u);

    // Kept as a copy, because queueing writes the unit's own record anew.
    const SoldierScreenRecord before = unit.screenRecord;
    const int32_t fire = SOLDIER_ANIM_FIRE * SOLDIER_POSTURES;
    const int32_t count = SoldierDraw::frameCount(riflemanDesc(), fire, 2);
    ASSERT_GT(count, 1);
    // The next frame of the animation: only the two bodies are restored.
    unit.animPhase = 255;
    const BlockSnapshot body = invalidateMarks(unit);
    // The expected marks are built on a separate grid of the same size, so that the two can be
    // compared block by block.
    BlockGrid expected;
    expected.setSize(body.width, body.height);
    const int32_t x = before.x - MapView::originX();
    const int32_t y = before.y - MapView::originY();
    // The old frame's rectangle has to be restored as well as the new one's, since the two frames
    // may differ in size. Both lie at the same point because the soldier has not moved.
    expected.markSpriteRect(PLANES_RESTORE, x, y, SoldierDraw::frame(riflemanDesc(), fire, 2, 0));
    expected.markSpriteRect(PLANES_RESTORE, x, y, SoldierDraw::frame(riflemanDesc(), fire, 2, count - 1));
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), body));

    // Hurt in the same frame as before: only the bars are restored.
    unit.animPhase = 0;
    unit.health = 2;
    const BlockSnapshot bars = invalidateMarks(unit);
    expected.clear();
    FrameRect rect;
    FrameRect digit;
    // The bars follow the exact position, so the record's dx and dy are added to the body's point.
    // The health of 2 passed in matches the one just set.
    statusBarRects(x + before.dx, y + before.dy, SELECTOR, 2, before.group, rect, digit);
    expected.markRect(PLANES_RESTORE, rect.left, rect.top, rect.right, rect.bottom);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), bars));
    // A plain change is restored in this frame alone and leaves no mark in the plane for the next
    // one.
    EXPECT_EQ(bars.countMarked(SCREEN_ONE_FRAME), 0u);

    // Blinking: everything, the new record also for the next frame.
    unit.state = static_cast<uint16_t>(unit.state | 2u << UNIT_HIGHLIGHT_SHIFT);
    EXPECT_GT(invalidateMarks(unit).countMarked(SCREEN_ONE_FRAME), 0u);
}

// A soldier who leaves the map still has his last picture on the screen. Hiding him marks that
// picture from the record and then sets the record hidden, so the next queueing starts without an
// earlier picture.
TEST_F(SoldierDrawTest, LeavingTheMapRestoresTheLastRecordAndHidesIt) {
    SoldierUnit& unit = soldier(1);
    unit.queueDraw();
    // Copied before the hiding, which changes the record the expected rectangle is worked out
    // from.
    const SoldierScreenRecord last = unit.screenRecord;
    BlockGrid& grid = Screen::screenGrid();
    // Cleared so that the grid holds the marks of the hiding alone, not those of the queueing
    // above.
    grid.clear();
    hideSoldierFromScreen(unit);
    EXPECT_TRUE(unit.screenRecord.hidden());
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    BlockGrid expected;
    expected.setSize(marked.width, marked.height);
    // Block 0, facing 1, frame 0 is the picture of the idle standing soldier. He isn't selected,
    // so no bar rectangle is expected.
    expected.markSpriteRect(PLANES_RESTORE, last.x - MapView::originX(), last.y - MapView::originY(),
                            SoldierDraw::frame(riflemanDesc(), 0, 1, 0));
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
    // Seen again, it is marked whole when it queues.
    grid.clear();
    unit.queueDraw();
    // The same expected grid serves again, as neither his place nor his frame has changed.
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), BlockSnapshot::of(grid)));
}

// Covers the refusals: no item for an unseen unit, a null frame for a frame, block or facing out
// of range, and the first colour scheme for a camouflage out of range.
TEST_F(SoldierDrawTest, AnUnseenSoldierQueuesNothingAndFramesBeyondTheBlockDrawNothing) {
    SoldierUnit& unit = soldier(0);
    mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = 0;
    unit.queueDraw();
    EXPECT_TRUE(itemLayers(unit).empty());
    EXPECT_TRUE(unit.screenRecord.hidden());

    const SoldierDesc& desc = riflemanDesc();
    EXPECT_EQ(SoldierDraw::frame(desc, 0, 0, -1), nullptr);
    // The frame count itself is the first invalid index; the last valid one is one less.
    EXPECT_EQ(SoldierDraw::frame(desc, 0, 0, SoldierDraw::frameCount(desc, 0, 0)), nullptr);
    EXPECT_EQ(SoldierDraw::frame(desc, SOLDIER_ANIMATION_COUNT * SOLDIER_POSTURES, 0, 0), nullptr);
    EXPECT_EQ(SoldierDraw::frame(desc, 0, SOLDIER_DIRECTIONS, 0), nullptr);
    EXPECT_EQ(SoldierDraw::frameCount(desc, -1, 0), 0);
    const uint8_t* block = soldierColourBlock();
    ASSERT_NE(block, nullptr);
    // The scheme is camouflage * 2 + blink, so the highest is 15 * 2 + 1 = 31. Camouflages 16 and
    // -1 both fall back to the start of the block, and for -1 the blink of 1 is dropped too.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(SoldierDraw::palette(15, 1)), block + 512 * 31);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(SoldierDraw::palette(16, 0)), block);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(SoldierDraw::palette(-1, 1)), block);
}

// Adds a paratrooper to the soldier fixture. The unit carries a rifleman by description, so three
// descriptions meet in its drawing: its own, the carried soldier's and that of the figure shown.
class ParaDrawTest : public SoldierDrawTest {
  protected:
    ParaDesc& jumper() {
        Desc* found = nullptr;
        if (!unitsKind().find("jumper", &found, DescNone::REFUSED))
            throw std::runtime_error("no paratrooper description");
        return dynamic_cast<ParaDesc&>(*found);
    }

    // A paratrooper of the local player carrying a rifleman, seen, `height` 1/256 pixel up.
    ParaUnit& para(uint32_t height, uint8_t canopy) {
        auto* unit = dynamic_cast<ParaUnit*>(&makeUnit(jumper(), LOCAL, CELL, 0, 1));
        if (unit == nullptr)
            throw std::runtime_error("the paratrooper description made no paratrooper");
        // The carried soldier's description supplies the hanging animation through paraAni, so it
        // has to be set before the unit is drawn.
        unit->soldier.desc = &rifleman();
        unit->height = height;
        unit->canopyFrame = canopy;
        unit->paraDirection = 3;
        // With the swing at phase 0 the figure hangs in frame 0 and straight above its map point,
        // which the expected positions rely on.
        unit->swingPhase = 0;
        see(*unit);
        return *unit;
    }

    int32_t screenX(const Unit& unit) const {
        // The cast to 16 bits is made before the camera's origin is taken off.
        return static_cast<int16_t>(unit.pixelX() - unit.pixelY()) - MapView::originX();
    }
    int32_t screenY(const Unit& unit) const {
        return static_cast<int16_t>((unit.pixelX() + unit.pixelY()) >> 1) - MapView::originY();
    }
};

// The height alone decides the layer, and PARA_LOW_HEIGHT itself already counts as high. Bit 0x02
// is set in both cases, while 0x04, the layer of a standing soldier, gives way to 0x40 in the air.
TEST_F(ParaDrawTest, BelowAPixelFractionItIsDrawnInTheBodyLayerAboveInTheSmokeLayer) {
    struct Case {
        uint32_t height;
        uint16_t layers;
    };
    for (const Case& c : {Case{0, 0x06}, Case{PARA_LOW_HEIGHT - 1, 0x06}, Case{PARA_LOW_HEIGHT, 0x42},
                          Case{200 * 256, 0x42}}) {
        SCOPED_TRACE(c.height);
        ParaUnit& unit = para(c.height, 0);
        unit.queueDraw();
        // One item carries both layer bits, unlike a selected soldier, who queues two separate
        // items.
        EXPECT_EQ(itemLayers(unit), std::vector<uint16_t>{c.layers});
        deleteUnit(unit, true);
        emptyQueue();
    }
}

// Height is counted in 1/256 pixel: 40 * 256 + 100 is 40 whole pixels, and the remaining 100 must
// not move anything. The shadow then lies 40 to the right and 20 down, and the figure 40 up.
TEST_F(ParaDrawTest, TheShadowFallsAtXPlusHAndYPlusHalfHWithTheCanopyAboveTheFigure) {
    const ParaDesc& desc = jumper();
    ParaUnit& unit = para(40 * 256 + 100, 2);
    // Canopy frame 2 is used as an index below, so the description has to have at least three
    // frames.
    ASSERT_GT(desc.frameCount, 2);
    drawFrame();
    const int32_t x = screenX(unit);
    const int32_t y = screenY(unit);
    const std::vector<DrawCall> shadows = screen_.callsOf(SLOT_DRAW_SPRITE_SHADOW);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0].arg(SHADOW_X_ARG), x + 40);
    EXPECT_EQ(shadows[0].arg(SHADOW_Y_ARG), y + 20);
    // The shadows follow the canopies in the same array: frame 2 has its shadow at frameCount + 2.
    EXPECT_EQ(shadows[0].pointer<SpriteFrame>(SHADOW_FRAME_ARG), desc.sprites[desc.frameCount + 2]);

    const std::vector<DrawCall> bodies = bodyCalls();
    ASSERT_EQ(bodies.size(), 2u);
    // The "art" figure in the carried soldier's hanging animation, then the canopy in the
    // paratrooper's colours.
    const SoldierDesc* art = SoldierDraw::soldierDescOf(desc.soldier);
    ASSERT_NE(art, nullptr);
    // The number of the animation comes from the carried rifleman, but the frame is taken from the
    // figure's own description.
    const int32_t hanging = rifleman().paraAni;
    ASSERT_NE(SoldierDraw::frame(*art, hanging, 3, 0), nullptr);
    EXPECT_EQ(bodies[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), SoldierDraw::frame(*art, hanging, 3, 0));
    EXPECT_EQ(bodies[0].arg(SORTED_X_ARG), x);
    EXPECT_EQ(bodies[0].arg(SORTED_Y_ARG), y - 40);
    EXPECT_EQ(bodies[1].pointer<SpriteFrame>(SORTED_FRAME_ARG), desc.sprites[2]);
    EXPECT_EQ(bodies[1].pointer<uint16_t>(SORTED_PALETTE_ARG), desc.colours);
    EXPECT_EQ(bodies[1].arg(SORTED_X_ARG), x);
    // The canopy sits 10 pixels above the figure: 40 for the height and 10 more.
    EXPECT_EQ(bodies[1].arg(SORTED_Y_ARG), y - 50);
    // Its pictures are restored every frame, in this one and the next.
    EXPECT_GT(BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_ONE_FRAME), 0u);
}

// A canopy frame equal to frameCount stands for a folded canopy. Neither the canopy nor its shadow
// is drawn then, and the figure remains.
TEST_F(ParaDrawTest, AFoldedCanopyDrawsNeitherCanopyNorShadow) {
    ParaUnit& unit = para(0, 0);
    // Made now, the description has its pack loaded: the frame after its last.
    ASSERT_GT(jumper().frameCount, 0);
    unit.canopyFrame = static_cast<uint8_t>(jumper().frameCount);
    drawFrame();
    EXPECT_TRUE(screen_.callsOf(SLOT_DRAW_SPRITE_SHADOW).empty());
    EXPECT_EQ(bodyCalls().size(), 1u) << "the figure alone";
    // Unseen, nothing at all is queued.
    mapGrid.cellVisibility[cellIndex(unit.cellX, unit.cellY)] = 0;
    drawFrame();
    EXPECT_TRUE(itemLayers(unit).empty());
    EXPECT_TRUE(bodyCalls().empty());
}

} // namespace
