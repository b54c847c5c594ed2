// The van's and the jeep's drawing on the recording draw table: the frames of each state and
// direction, the van's ladder while its timer runs, the flags byte and the packed bars of their
// records, the blocks a still, turning or moving vehicle marks and in which planes, and the jeep
// passengers' muzzle flashes at their seats.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/transport_draw.h"

#include "game/flow/net.h"
#include "game/units/unit_registry.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/kinds_draw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint8_t RESTORE = SCREEN_RESTORE | SCREEN_PRESENT;
constexpr uint8_t ONE_FRAME = SCREEN_ONE_FRAME;

// The basic descriptions' van (with a ladder) and jeep.
constexpr const char* VAN = "van";
constexpr const char* JEEP = "jeep";

class TransportDrawTest : public KindsDrawWorld {
  protected:
    FurgUnit& van(int32_t direction) { return vehicle<FurgUnit>(VAN, direction); }
    JeepUnit& jeep(int32_t direction) { return vehicle<JeepUnit>(JEEP, direction); }

    // What the van's three frames of a record mark, at an offset into the table, in the planes.
    static void expectFurgFrames(BlockGrid& grid, const FurgUnit& unit, const FurgScreenRecord& record,
                                 int32_t offset, uint8_t planes) {
        const int32_t x = record.x - MapView::originX();
        const int32_t y = record.y - MapView::originY();
        const int32_t d = transportDirection(record.flags);
        const int32_t st = transportState(record.flags);
        const int32_t shadow = (st == TRANSPORT_STATE_DESTROYED ? 224 : 192) + d;
        for (int32_t index : {64 * st + d, 32 + 64 * st + d, shadow})
            if (const SpriteFrame* frame = unit.furgDesc().sprite(index + offset))
                grid.markSpriteRect(planes, x, y, frame);
    }
};

TEST_F(TransportDrawTest, TheVanDrawsItsShadowThenTheSecondSetThenTheFirstForEachState) {
    // The van's wreck is disabled as well.
    const VehicleCondition cases[] = {
        {"intact", 0, false, 0}, {"disabled", 1, false, 1}, {"destroyed", 1, true, 2}};
    for (const VehicleCondition& c : cases) {
        SCOPED_TRACE(c.name);
        FurgUnit& unit = van(7);
        setCondition(unit, c);
        drawFrame();
        const UnitGraphics& graphics = unit.furgDesc().graphics;
        EXPECT_EQ(transportState(unit.screenRecord.flags), c.state);
        EXPECT_EQ(transportDirection(unit.screenRecord.flags), 7);
        EXPECT_EQ(shadowFrames(graphics), (std::vector<int32_t>{(c.dead ? 224 : 192) + 7}));
        // Layer 99 draws the second set, layer 100 the first over it.
        EXPECT_EQ(bodyFrames(graphics), (std::vector<int32_t>{32 + 64 * c.state + 7, 64 * c.state + 7}));
        forget(unit);
    }
}

TEST_F(TransportDrawTest, TheVanQueuesOneItemOnTheShadowBodyAndUpperLayers) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        FurgUnit& unit = van(3);
        if (dead)
            unit.state |= UNIT_DEAD;
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit), (std::vector<uint16_t>{FURG_ITEM_LAYERS}));
        unit.state |= UNIT_SELECTED;
        FList::free();
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit), (std::vector<uint16_t>{FURG_ITEM_LAYERS | UNIT_LAYER_SELECT}));
        forget(unit);
    }
}

TEST_F(TransportDrawTest, TheVanShowsItsLadderOnlyWhileItsTimerRuns) {
    FurgUnit& unit = van(12);
    const FurgDesc& desc = unit.furgDesc();
    ASSERT_NE(desc.haveLadder, 0);
    ASSERT_EQ(desc.graphics.spriteCount, FURG_LADDER_SPRITE_COUNT);
    for (int32_t timer : {0, 1, desc.ladderShowTime}) {
        SCOPED_TRACE(timer);
        unit.ladderTimer = timer;
        drawFrame();
        const int32_t ladder = timer > 0 ? 256 : 0;
        EXPECT_EQ(furgLadderShown(unit), timer > 0);
        EXPECT_EQ(shadowFrames(desc.graphics), (std::vector<int32_t>{192 + 12 + ladder}));
        EXPECT_EQ(bodyFrames(desc.graphics), (std::vector<int32_t>{32 + 12 + ladder, 12 + ladder}));
    }
    // A van without the ladder's pictures never shows them, whatever its timer says.
    auto& mutableDesc = const_cast<FurgDesc&>(desc);
    mutableDesc.haveLadder = 0;
    unit.ladderTimer = 5;
    drawFrame();
    EXPECT_FALSE(furgLadderShown(unit));
    EXPECT_EQ(bodyFrames(desc.graphics), (std::vector<int32_t>{32 + 12, 12}));
    mutableDesc.haveLadder = 1;
}

TEST_F(TransportDrawTest, AStillVanMarksNothingUntilItsLadderShowsAndThenItsLadderEveryFrame) {
    FurgUnit& unit = van(20);
    unit.queueDraw();
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    unit.invalidate();
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(0xFF), 0u);

    // While the ladder shows, the still van marks its body and its ladder pictures each frame: the old
    // record to restore, the new one to restore again in the next frame.
    unit.ladderTimer = 10;
    for (int32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        unit.queueDraw();
        grid.clear();
        unit.invalidate();
        const BlockSnapshot marked = BlockSnapshot::of(grid);
        BlockGrid expected = blankLike(marked);
        for (int32_t offset : {0, FURG_FRAME_LADDER})
            expectFurgFrames(expected, unit, unit.screenRecord, offset, RESTORE | ONE_FRAME);
        EXPECT_GT(marked.countMarked(ONE_FRAME), 0u);
        EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
        --unit.ladderTimer;
    }

    // Once the timer is over the still van marks nothing again: the one-frame plane of its last
    // ladder frame restores what the ladder covered.
    unit.ladderTimer = 0;
    unit.queueDraw();
    grid.clear();
    unit.invalidate();
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(0xFF), 0u);
}

TEST_F(TransportDrawTest, TheVanMarksItsOldRecordForRestoringAndItsNewOneForTwoFrames) {
    FurgUnit& unit = van(4);
    unit.queueDraw();
    const FurgScreenRecord before = unit.screenRecord;
    // The van turns one step: its body frames change, its bars (not selected) do not.
    unit.body = 5;
    FurgScreenRecord after = before;
    buildFurgRecord(unit, after);
    ASSERT_NE(after.flags, before.flags);
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    unit.invalidate();
    const BlockSnapshot marked = BlockSnapshot::of(grid);

    BlockGrid oldOnly = blankLike(marked);
    expectFurgFrames(oldOnly, unit, before, 0, RESTORE);
    BlockGrid newOnly = blankLike(marked);
    expectFurgFrames(newOnly, unit, after, 0, RESTORE | ONE_FRAME);
    BlockGrid expected = blankLike(marked);
    expectFurgFrames(expected, unit, before, 0, RESTORE);
    expectFurgFrames(expected, unit, after, 0, RESTORE | ONE_FRAME);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));
    // The one-frame plane lies exactly on the new record.
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(newOnly), marked, ONE_FRAME));
    EXPECT_GT(BlockSnapshot::of(oldOnly).countMarked(RESTORE), 0u);

    // Selected, its bars change too: the bars' rectangle joins, again old 0x18 and new 0x58.
    unit.queueDraw();
    unit.state |= UNIT_SELECTED;
    grid.clear();
    unit.invalidate();
    const BlockSnapshot bars = BlockSnapshot::of(grid);
    EXPECT_GT(bars.countMarked(ONE_FRAME), 0u);
    EXPECT_EQ(bars.countMarked(SCREEN_DRAWN | SCREEN_SHADOW), 0u);
}

TEST_F(TransportDrawTest, TheVanRecordPacksHealthAndGroupIntoOneWord) {
    FurgUnit& unit = van(9);
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = 7;
    unit.health = static_cast<uint16_t>(unit.desc->health / 2);
    unit.queueDraw();
    UnitScreenRecord bars;
    computeStatusBars(unit, bars);
    EXPECT_EQ(unit.screenRecord.healthGroup >> FURG_WORD_HEALTH_SHIFT, bars.healthBar);
    EXPECT_EQ(unit.screenRecord.healthGroup >> FURG_WORD_GROUP_SHIFT & 0xF, 7u);
    EXPECT_EQ(unit.screenRecord.moraleBar, bars.moraleBar);
    EXPECT_NE(unit.screenRecord.flags & TRANSPORT_FLAGS_HIGHLIGHT, 0);
    // Not selected: no bars.
    unit.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    unit.queueDraw();
    EXPECT_EQ(unit.screenRecord.healthGroup >> FURG_WORD_HEALTH_SHIFT, UNIT_BAR_NONE);
}

TEST_F(TransportDrawTest, TheVanOverlayDrawsItsMoraleInTheSkillRowAndNoAmmunitionRows) {
    FurgUnit& unit = van(9);
    unit.state |= UNIT_SELECTED;
    drawFrame();
    // Four rows of bars: morale in the skill row, morale, and two of health.
    std::set<int32_t> rows;
    for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_HLINE))
        rows.insert(call.arg(1));
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(TransportDrawTest, TheJeepDrawsItsBodyAndShadowForEachStateOnOneItem) {
    for (const VehicleCondition& c : VEHICLE_CONDITIONS) {
        SCOPED_TRACE(c.name);
        JeepUnit& unit = jeep(30);
        setCondition(unit, c);
        unit.queueDraw();
        EXPECT_EQ(itemLayers(unit), (std::vector<uint16_t>{JEEP_ITEM_LAYERS}));
        FList::free();
        ASSERT_TRUE(FList::init(FLIST_VIEW_ITEMS));
        drawFrame();
        const UnitGraphics& graphics = unit.jeepDesc().graphics;
        EXPECT_EQ(transportState(unit.screenRecord.flags), c.state);
        EXPECT_EQ(bodyFrames(graphics), (std::vector<int32_t>{32 * c.state + 30}));
        EXPECT_EQ(shadowFrames(graphics), (std::vector<int32_t>{(c.dead ? 128 : 96) + 30}));
        forget(unit);
    }
}

TEST_F(TransportDrawTest, TheJeepRecordPacksItsBarsAndKeepsTheTopBits) {
    JeepUnit& unit = jeep(2);
    unit.state |= UNIT_SELECTED;
    unit.selectionGroup = 10;
    unit.screenRecord.bars = 0xA0000000u;
    unit.queueDraw();
    UnitScreenRecord bars;
    computeStatusBars(unit, bars);
    const uint32_t word = unit.screenRecord.bars;
    EXPECT_EQ(word & 0xFF, bars.healthBar);
    EXPECT_EQ(word >> 8 & 0xFF, bars.skillBar);
    EXPECT_EQ(word >> 16 & 0xF, 10u);
    EXPECT_EQ(word >> 20 & 0xFF, bars.moraleBar);
    EXPECT_EQ(word & JEEP_BARS_KEPT, 0xA0000000u);
}

TEST_F(TransportDrawTest, AStillJeepMarksNothingAndATurningJeepOnlyItsBody) {
    JeepUnit& unit = jeep(16);
    unit.queueDraw();
    BlockGrid& grid = Screen::screenGrid();
    grid.clear();
    unit.invalidate();
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(0xFF), 0u);

    const JeepScreenRecord before = unit.screenRecord;
    unit.body = 17;
    grid.clear();
    unit.invalidate();
    const BlockSnapshot marked = BlockSnapshot::of(grid);
    BlockGrid expected = blankLike(marked);
    const int32_t x = before.x - MapView::originX();
    const int32_t y = before.y - MapView::originY();
    for (int32_t index : {16, 96 + 16, 17, 96 + 17})
        expected.markSpriteRect(RESTORE, x, y, unit.jeepDesc().graphics.sprites[index]);
    EXPECT_TRUE(sameBlocks(BlockSnapshot::of(expected), marked));

    // Blinking: the whole new record for two frames.
    unit.state = static_cast<uint16_t>(unit.state | 2u << UNIT_HIGHLIGHT_SHIFT);
    grid.clear();
    unit.invalidate();
    EXPECT_GT(BlockSnapshot::of(grid).countMarked(ONE_FRAME), 0u);
}

// A jeep whose seats are given by the test: a seat of its table is at (10 + 10 i, -5 - i), or
// JEEP_NO_SEAT where the test says so.
class SeatedJeep : public JeepUnit {
  public:
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override {
        if (value == missingSeat) {
            dx = JEEP_NO_SEAT;
            dy = JEEP_NO_SEAT;
            return;
        }
        dx = 10 + 10 * value;
        dy = -5 - value;
    }
    int32_t missingSeat = -1;
};

// The passengers' muzzle flash: a flash animation of 3 frames per direction given to the rifleman's
// first weapon for the test.
class JeepFlashTest : public TransportDrawTest {
  protected:
    void SetUp() override {
        TransportDrawTest::SetUp();
        auto* rifle = const_cast<UnitDescShot*>(rifleman().soldierWeapon1);
        ASSERT_NE(rifle, nullptr);
        flash_.attach(*rifle);
    }
    void TearDown() override {
        flash_.detach();
        TransportDrawTest::TearDown();
    }

    TestFlash flash_{"jeepflash"};
};

TEST_F(JeepFlashTest, APassengerFlashShowsAtItsSeatButNotAtASeatTheJeepDoesNotHave) {
    SeatedJeep seated;
    seated.desc = &descOf<JeepDesc>(JEEP);
    seated.container.allocate(&seated, 1, 4);
    for (int32_t i = 0; i < 3; ++i) {
        seated.container.passengers[i].desc = &rifleman();
        seated.container.animShots[i] = 32;
        seated.container.animDirs[i] = static_cast<uint8_t>(i);
    }
    seated.container.passengerCount = 3;
    seated.missingSeat = 1;
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        JeepFlash flash;
        const bool shown = jeepPassengerFlash(seated, i, flash);
        EXPECT_EQ(shown, i != 1);
        if (!shown)
            continue;
        EXPECT_EQ(flash.file, &flash_.file);
        EXPECT_EQ(flash.frame, 3 * i); // the first frame of the passenger's shot direction
        EXPECT_EQ(flash.dx, 10 + 10 * i);
        EXPECT_EQ(flash.dy, -5 - i);
    }
    // No countdown, or a passenger that does not fire from inside: no flash.
    seated.container.animShots[0] = 0;
    JeepFlash flash;
    EXPECT_FALSE(jeepPassengerFlash(seated, 0, flash));
    seated.container.passengers[2].desc = seated.desc;
    EXPECT_FALSE(jeepPassengerFlash(seated, 2, flash));
}

TEST_F(JeepFlashTest, AFiringPassengerFlashesForAsManyTicksAsItsAnimationHasFramesAndMarksTwoFrames) {
    JeepUnit& unit = jeep(8);
    // Any checked frames serve as the flash's; the jeep's are loaded once a jeep is made.
    flash_.file.frames = unit.jeepDesc().graphics.sprites;
    ASSERT_GE(unit.jeepDesc().graphics.spriteCount, flash_.file.frameCount);
    ASSERT_TRUE(addPassengers(unit, 1));
    for (int32_t elapsed = 0; elapsed <= 4; ++elapsed) {
        SCOPED_TRACE(elapsed);
        unit.container.animShots[0] = static_cast<uint8_t>(32 - elapsed);
        unit.container.animDirs[0] = 5;
        Screen::screenGrid().clear();
        drawFrame();
        const std::vector<DrawCall> flashes = flash_.calls(screen_);
        const bool shown = elapsed < 3;
        ASSERT_EQ(flashes.size(), shown ? 1u : 0u);
        EXPECT_EQ(BlockSnapshot::of(Screen::screenGrid()).countMarked(ONE_FRAME) > 0, shown);
        if (!shown)
            continue;
        int32_t dx = 0;
        int32_t dy = 0;
        unit.riderOffset(0, dx, dy);
        EXPECT_EQ(flashes[0].arg(SORTED_X_ARG), unit.screenRecord.x - MapView::originX() + dx);
        EXPECT_EQ(flashes[0].arg(SORTED_Y_ARG), unit.screenRecord.y - MapView::originY() + dy);
        EXPECT_EQ(flashes[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), flash_.file.frames[5 * 3 + elapsed]);
    }
}

} // namespace
