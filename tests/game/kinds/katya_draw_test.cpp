// The rocket lorry's drawing on the recording draw table: the frames of the folded, deployed and
// destroyed states, its one item and its layers, and the launch flash at the rail of the next rocket.
#include "game/kinds/transport/katya_unit.h"
#include "game/kinds/transport/transport_draw.h"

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
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* KATYA = "katyusha"; // the basic set's rocket lorry

// The tests set a lorry's fields by hand, draw, and then read what the recording table and the
// lorry's screen record hold, so no tick of the battle runs between cause and picture.
class KatyaDrawTest : public KindsDrawWorld {
  protected:
    static KatyaDesc& katyaDesc() { return descOf<KatyaDesc>(KATYA); }
    KatyaUnit& lorry(int32_t direction) { return vehicle<KatyaUnit>(KATYA, direction); }
};

TEST_F(KatyaDrawTest, EachStateDrawsItsShadowAndItsFrameSetsAndAWreckHasNoUpperSet) {
    struct Case {
        const char* name;
        uint8_t deployed;
        uint8_t disabled;
        bool dead;
        int32_t state;
        // A wreck lists one frame only, because it has nothing on the upper layer.
        std::vector<int32_t> bodies; // layer 99, then layer 100
        int32_t shadow;
    };
    // Each expected frame is the first frame of a set plus the direction, with sets 32 frames
    // apart: direction 9 gives bodies 41 and 9 when folded, 105 and 73 when deployed, and 137 for
    // the wreck. A direction other than 0 keeps a forgotten offset from passing unseen.
    const int32_t d = 9;
    // The wreck is also marked deployed and disabled, which shows that death outranks the raised
    // launcher in the choice of state.
    const Case cases[] = {
        {"folded", 0, 0, false, 0, {32 + d, d}, 160 + d},
        {"deployed", 1, 0, false, 1, {96 + d, 64 + d}, 192 + d},
        // Damage that stops the lorry does not raise its launcher in the picture.
        {"folded and stopped by damage", 0, 1, false, 0, {32 + d, d}, 160 + d},
        {"destroyed", 1, 1, true, 2, {128 + d}, 224 + d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KatyaUnit& unit = lorry(d);
        unit.deployed = c.deployed;
        unit.disabled = c.disabled;
        if (c.dead)
            unit.state |= UNIT_DEAD;
        // The draw must follow the field changes, since the flags and frames checked below are
        // those it leaves behind.
        drawFrame();
        const UnitGraphics& graphics = unit.katyaDesc().graphics;
        EXPECT_EQ(transportState(unit.screenRecord.flags), c.state);
        EXPECT_EQ(transportDirection(unit.screenRecord.flags), d);
        EXPECT_EQ(shadowFrames(graphics), (std::vector<int32_t>{c.shadow}));
        EXPECT_EQ(bodyFrames(graphics), c.bodies);
        // The expected lists hold a single lorry's frames, so this lorry is let go before the next
        // case makes its own.
        forget(unit);
    }
}

TEST_F(KatyaDrawTest, TheLorryQueuesOneItemWithoutTheUpperLayerWhenDestroyed) {
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        KatyaUnit& unit = lorry(3);
        if (dead)
            unit.state |= UNIT_DEAD;
        unit.queueDraw();
        // Comparing with a list of one entry checks the number of items as well as the layers: a
        // second item would fail even with the right layers.
        EXPECT_EQ(itemLayers(unit),
                  (std::vector<uint16_t>{dead ? KATYA_WRECK_ITEM_LAYERS : KATYA_ITEM_LAYERS}));
        forget(unit);
    }
}

TEST_F(KatyaDrawTest, TheRecordStartsHiddenAndHidesAgainWhenTheLorryLeavesTheMap) {
    KatyaUnit& unit = lorry(4);
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    drawFrame();
    EXPECT_NE(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_EQ(transportDirection(unit.screenRecord.flags), 4);
    // The draw above may have left marks of its own; clearing the grid first means that those
    // counted at the end come from taking the lorry off the map.
    Screen::screenGrid().clear();
    unit.takeOffMap(true);
    EXPECT_EQ(unit.screenRecord.y, UNIT_RECORD_HIDDEN);
    EXPECT_GT(BlockSnapshot::of(Screen::screenGrid()).countMarked(SCREEN_RESTORE), 0);
}

TEST_F(KatyaDrawTest, AStillLorryMarksNothingAndATurnMarksItsFrames) {
    KatyaUnit& unit = lorry(4);
    drawFrame();
    // The frame just drawn is the baseline: with nothing changed since, there is nothing to
    // restore.
    EXPECT_EQ(invalidateMarks(unit).countMarked(SCREEN_RESTORE), 0);
    unit.body = 5;
    EXPECT_GT(invalidateMarks(unit).countMarked(SCREEN_RESTORE), 0);
}

// The launch flash: an animation of 3 frames per direction given to the rocket lorry's weapon for the
// test, its frames any checked frames of the lorry's own table.
class KatyaFlashTest : public KatyaDrawTest {
  protected:
    // The flash goes on the weapon of the description, which is looked up by name rather than
    // taken from one lorry, so the base set-up runs first and TearDown detaches the flash before
    // the base clears up.
    void SetUp() override {
        KatyaDrawTest::SetUp();
        flash_.attach(katyaDesc().weapon);
    }
    void TearDown() override {
        flash_.detach();
        KatyaDrawTest::TearDown();
    }

    TestFlash flash_{"katyaflash"};
};

TEST_F(KatyaFlashTest, TheFlashShowsAtTheRailOfTheNextRocketForAsManyTicksAsItHasFrames) {
    KatyaUnit& unit = lorry(6);
    flash_.file.frames = unit.katyaDesc().graphics.sprites;
    // The borrowed sprites must cover the whole animation, because the test indexes them directly,
    // up to 6 * 3 + 2 = 20.
    ASSERT_GE(unit.katyaDesc().graphics.spriteCount, flash_.file.frameCount);
    // With eight rails, 5 rockets pick rail 5 and 12 pick rail 12 % 8 = 4, so the second count
    // tests the wrap.
    for (const int32_t ammo : {5, 12}) {
        unit.ammo1 = static_cast<uint16_t>(ammo);
        const UnitHotPoint& rail = unit.katyaDesc().launchPoints[6 * KATYA_RAILS + ammo % KATYA_RAILS];
        for (int32_t elapsed = 0; elapsed <= 4; ++elapsed) {
            SCOPED_TRACE(testing::Message() << "ammo " << ammo << " elapsed " << elapsed);
            // The countdown runs downwards, so the full value is the launch itself and each unit
            // less is one tick later.
            unit.flashCountdown = static_cast<uint8_t>(KATYA_FLASH_TICKS - elapsed);
            drawFrame();
            const std::vector<DrawCall> flashes = flash_.calls(screen_);
            // Three frames cover elapsed 0, 1 and 2; at 3 and 4 no flash may be drawn.
            const bool shown = elapsed < 3;
            ASSERT_EQ(flashes.size(), shown ? 1u : 0u);
            if (!shown)
                continue;
            EXPECT_EQ(flashes[0].arg(SORTED_X_ARG), unit.screenRecord.x - MapView::originX() + rail.x);
            EXPECT_EQ(flashes[0].arg(SORTED_Y_ARG), unit.screenRecord.y - MapView::originY() + rail.y);
            // Frames are grouped by direction, three to each, so direction 6 uses 18, 19 and 20 in
            // turn. The pointers are compared, which demands the very same frame.
            EXPECT_EQ(flashes[0].pointer<SpriteFrame>(SORTED_FRAME_ARG), flash_.file.frames[6 * 3 + elapsed]);
        }
    }
}

TEST_F(KatyaFlashTest, AWreckShowsNoFlash) {
    KatyaUnit& unit = lorry(6);
    flash_.file.frames = unit.katyaDesc().graphics.sprites;
    unit.state |= UNIT_DEAD;
    // A full countdown would show the first frame on a live lorry, so an empty result here can
    // only come from the dead state. The body check below proves that the wreck itself was drawn.
    unit.flashCountdown = KATYA_FLASH_TICKS;
    drawFrame();
    EXPECT_TRUE(flash_.calls(screen_).empty());
    EXPECT_EQ(bodyFrames(unit.katyaDesc().graphics), (std::vector<int32_t>{128 + 6}));
}

} // namespace
