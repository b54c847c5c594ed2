/*
 * Checks how an option strip turns mouse events on its region into a selection, and which frame it
 * draws for each option. One fixture builds an ordinary strip, which keeps a single selection; the
 * other builds the slot controls, two columns of buttons that fire on every press. Tests queue a
 * region event, let the widget run through runAndRead, then compare its state, the events told to
 * the screen, what is left in the ring and the drawn pixels. The pack must be in place before a
 * strip is made from it.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_option_strip.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/choice_widget_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr uint32_t STRIP = 70;
constexpr int32_t STRIP_X = 200;
constexpr int32_t STRIP_Y = 300;
constexpr int32_t STEP = 12;
constexpr int32_t OPTIONS = 4;
// Option i's faces: plain, under the mouse, selected or disabled.
constexpr uint32_t FACE_RGB[3] = {0x204080, 0x40C040, 0xE0A020};

// A horizontal strip of four options, 10 by 10, STEP apart from the strip's origin and 2 below it.
std::vector<PackPiece> stripPieces() {
    // Frames go option by option, three faces each, so option i owns frames 3i to 3i + 2, and the
    // 12 pieces make 4 options.
    std::vector<PackPiece> pieces;
    for (int32_t option = 0; option < OPTIONS; ++option)
        for (uint32_t rgb : FACE_RGB)
            pieces.push_back({STEP * option, 2, 10, 10, rgb});
    return pieces;
}

class MenuOptionStripTest : public ChoiceWidgetTest {
  protected:
    MenuOptionStripTest() {
        // Any pack but the slot controls makes an ordinary strip.
        usePack(PACK_COLORS_BT, stripPieces());
        openScreen(MASKS_565);
        strip_.emplace(&menuPack(PACK_COLORS_BT), STRIP_X, STRIP_Y, MENU_STRIP_HORIZONTAL, STRIP, STEP);
    }
    // A region event over option i.
    void over(int32_t option, uint32_t bit, bool leftHeld) {
        // Coordinates are relative to the region, without STRIP_X. Option 2 gives x = 27, and 27 /
        // 12 is 2 again.
        regionEvent(STRIP, bit, STEP * option + 3, 4, leftHeld);
    }
    // The face each option shows, by its index in FACE_RGB (-1: none of them).
    std::vector<int> faces() {
        // Cleared first, so that a face left from an earlier draw cannot be taken for a new one.
        clearScreen();
        strip_->draw();
        std::vector<int> shown;
        for (int32_t option = 0; option < OPTIONS; ++option) {
            // Each piece covers x 0 to 9 and y 2 to 11 from its option's origin, so the point (5,
            // 5) lies inside it.
            const uint16_t at = pixel(STRIP_X + STEP * option + 5, STRIP_Y + 5);
            int face = -1;
            for (int f = 0; f < 3; ++f)
                if (at == rgbTo565(FACE_RGB[f]))
                    face = f;
            shown.push_back(face);
        }
        return shown;
    }

    // Made once the pack is there: the strip counts its options when it is made.
    std::optional<MenuOptionStrip> strip_;
};

TEST_F(MenuOptionStripTest, ActivationPutsUpTheStripsRegionByOrientation) {
    MenuOptionStrip column(&menuPack(PACK_COLORS_BT), 50, 60, MENU_STRIP_VERTICAL, STRIP + 1, 15);
    strip_->activate();
    column.activate();
    EXPECT_EQ(strip_->kind(), MENU_KIND_OPTION_STRIP);
    // Frame 1 lies at (0, 2) and is 10 by 10, so it reaches 10 across and 12 down. The row is
    // therefore 4 x 12 = 48 by 12, the column 10 by 4 x 15 = 60.
    struct Expected {
        uint32_t id;
        int32_t x, y, w, h;
    };
    // Across the strip it is as large as frame 1 reaches; along it, count x step.
    for (const Expected& e : {Expected{STRIP, STRIP_X, STRIP_Y, OPTIONS * STEP, 12},
                              Expected{STRIP + 1, 50, 60, 10, OPTIONS * 15}}) {
        const HotRegion* region = HotRegions::find(e.id);
        ASSERT_NE(region, nullptr) << e.id;
        EXPECT_EQ(region->x, e.x);
        EXPECT_EQ(region->y, e.y);
        EXPECT_EQ(region->width, e.w);
        EXPECT_EQ(region->height, e.h);
        // Only the low nine bits are compared; whatever else the flags hold does not matter here.
        EXPECT_EQ(region->flags & 0x1FF, MENU_STRIP_REGION_MASK);
    }
    strip_->deactivate();
    column.deactivate();
    EXPECT_EQ(HotRegions::find(STRIP), nullptr);
    EXPECT_EQ(HotRegions::find(STRIP + 1), nullptr);
}

TEST_F(MenuOptionStripTest, ChoosingAnotherOptionTellsTheScreenAndChangesTheFaces) {
    strip_->activate();
    strip_->setSelected(1);
    // Faces are indices into FACE_RGB: 0 plain, 1 under the mouse, 2 selected or disabled.
    EXPECT_EQ(faces(), (std::vector<int>{0, 2, 0, 0}));
    over(2, REGION_ENTER, false);
    runAndRead(*strip_);
    EXPECT_EQ(strip_->hovered(), 2);
    EXPECT_EQ(faces(), (std::vector<int>{0, 2, 1, 0}));
    over(2, REGION_LEFT_DOWN, true);
    runAndRead(*strip_);
    // The choice is made when the button goes down, not on release. Option 2 is still under the
    // mouse, but the selected face wins over the hover face.
    EXPECT_EQ(strip_->selected(), 2);
    EXPECT_EQ(strip_->pressed(), 2);
    EXPECT_EQ(told_, (Told{{STRIP, WIDGET_CHANGED}}));
    EXPECT_EQ(faces(), (std::vector<int>{0, 0, 2, 0}));
    // The release goes to whoever else waits for it.
    over(2, REGION_LEFT_UP, false);
    runAndRead(*strip_);
    EXPECT_EQ(strip_->pressed(), MENU_STRIP_NONE);
    EXPECT_TRUE(ringHolds(STRIP));
    // The release was left in the ring on purpose, so it has to go before the next event is queued
    // behind it.
    InputEvents::clear();
    over(2, REGION_LEAVE, false);
    runAndRead(*strip_);
    EXPECT_EQ(strip_->hovered(), MENU_STRIP_NONE);
    // Neither the release nor the leaving mouse told the screen anything more.
    EXPECT_EQ(told_.size(), 1u);
}

// Option 1 is already selected and option 3 is disabled. Both presses leave the ring, so nobody
// else acts on them, but the selection stays and the screen hears nothing. Both options show face
// 2, which the two states share.
TEST_F(MenuOptionStripTest, PressingTheSelectedOrADisabledOptionIsTakenWithoutAnEvent) {
    strip_->activate();
    strip_->setSelected(1);
    strip_->disable(3);
    for (int32_t option : {1, 3}) {
        SCOPED_TRACE(option);
        over(option, REGION_LEFT_DOWN, true);
        runAndRead(*strip_);
        EXPECT_FALSE(ringHolds(STRIP)); // consumed
        EXPECT_EQ(strip_->selected(), 1);
    }
    EXPECT_TRUE(told_.empty());
    EXPECT_EQ(faces(), (std::vector<int>{0, 2, 0, 2}));
}

// Valid indices run from 0 to OPTIONS - 1. The values just outside, -1 and 4, and the distant 40
// are ignored by both calls, so every option stays plain.
TEST_F(MenuOptionStripTest, OnlyOptionsOfTheStripCanBeSelectedOrDisabled) {
    for (int32_t index : {-1, OPTIONS, 40}) {
        strip_->setSelected(index);
        strip_->disable(index);
    }
    EXPECT_EQ(strip_->selected(), MENU_STRIP_NONE);
    EXPECT_EQ(faces(), (std::vector<int>{0, 0, 0, 0}));
}

// Option 0 is selected and disabled at once. Choosing 3 moves the selection and also lifts the
// mark on 0; if the mark stayed, 0 would still be drawn with face 2.
TEST_F(MenuOptionStripTest, ChoosingFreesThePreviousSelectionsDisabledMark) {
    strip_->activate();
    strip_->setSelected(0);
    strip_->disable(0);
    over(3, REGION_LEFT_DOWN, true);
    runAndRead(*strip_);
    EXPECT_FALSE(strip_->disabled(0));
    EXPECT_EQ(faces(), (std::vector<int>{0, 0, 0, 2}));
}

// An event the strip does not handle must stay in the ring for others. That holds for another
// region's press, and for a press on its own region while it is disabled.
TEST_F(MenuOptionStripTest, ADisabledStripAndOtherRegionsEventsAreLeftAlone) {
    strip_->activate();
    regionEvent(STRIP + 9, REGION_LEFT_DOWN, 1, 1, true);
    runAndRead(*strip_);
    EXPECT_TRUE(ringHolds(STRIP + 9));
    InputEvents::clear();
    strip_->setEnabled(false);
    over(2, REGION_LEFT_DOWN, true);
    runAndRead(*strip_);
    EXPECT_TRUE(ringHolds(STRIP));
    EXPECT_EQ(strip_->selected(), MENU_STRIP_NONE);
    EXPECT_TRUE(told_.empty());
}

// The slot controls: 11 rows 13 apart in two columns, each button plain or pressed.
constexpr uint32_t SLOTS = 80;
constexpr int32_t SLOTS_X = 500;
constexpr int32_t SLOTS_Y = 100;
// Passed where an ordinary strip takes its step; here it is the distance between the columns.
constexpr int32_t SECOND_COLUMN = 40;
// Frames 0 and 1 are the first column's button, plain and pressed; 2 and 3 are the second
// column's.
constexpr uint32_t SLOT_RGB[4] = {0x306030, 0x60C060, 0x603030, 0xC06060};

class SpecialStripTest : public ChoiceWidgetTest {
  protected:
    SpecialStripTest() {
        std::vector<PackPiece> pieces;
        for (uint32_t rgb : SLOT_RGB)
            pieces.push_back({0, 0, 11, 11, rgb});
        // This pack is what makes the strip special. Its row count is then a fixed 11 and does not
        // follow from the four pieces.
        usePack(PACK_BUNCLOSE_BT, pieces);
        openScreen(MASKS_565);
        strip_.emplace(&menuPack(PACK_BUNCLOSE_BT), SLOTS_X, SLOTS_Y, MENU_STRIP_VERTICAL, SLOTS,
                       SECOND_COLUMN);
    }
    // The frame each column of a row shows.
    std::pair<int, int> rowFrames(int32_t row) {
        clearScreen();
        strip_->draw();
        // A button is 11 by 11 and rows are 13 apart, so 5 pixels in from its corner hits the
        // button and not the gap.
        auto frameAt = [&](int32_t x) {
            for (int f = 0; f < 4; ++f)
                if (pixel(x, SLOTS_Y + 13 * row + 5) == rgbTo565(SLOT_RGB[f]))
                    return f;
            return -1;
        };
        return {frameAt(SLOTS_X + 5), frameAt(SLOTS_X + SECOND_COLUMN + 5)};
    }

    std::optional<MenuOptionStrip> strip_;
};

TEST_F(SpecialStripTest, HasTwoColumnsOfElevenRows) {
    EXPECT_TRUE(strip_->special());
    EXPECT_EQ(strip_->count(), 11);
    strip_->activate();
    // Each column has a region of its own, the second under the next id, so the id of an event
    // tells the column.
    for (uint32_t id : {SLOTS, SLOTS + 1}) {
        const HotRegion* region = HotRegions::find(id);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->x, id == SLOTS ? SLOTS_X : SLOTS_X + SECOND_COLUMN);
        EXPECT_EQ(region->y, SLOTS_Y);
        EXPECT_EQ(region->width, 11);
        EXPECT_EQ(region->height, 156);
    }
    EXPECT_EQ(rowFrames(0), (std::pair{0, 2}));
    EXPECT_EQ(rowFrames(10), (std::pair{0, 2}));
    strip_->deactivate();
    EXPECT_EQ(HotRegions::find(SLOTS), nullptr);
    EXPECT_EQ(HotRegions::find(SLOTS + 1), nullptr);
}

// The first column's buttons are numbered by row. In the second column row 2 is 14, that is 12 +
// 2, so its numbers stay clear of the first column's 0 to 10. The event told to the screen carries
// the column's region id, and pressed() gives the button.
TEST_F(SpecialStripTest, EveryPressTellsItsColumnAndHoldsTheButtonDown) {
    strip_->activate();
    struct Press {
        uint32_t region;
        int32_t row;
        uint32_t told;
        int32_t pressed;
        std::pair<int, int> frames;
    };
    const Press presses[] = {
        {SLOTS, 3, SLOTS, 3, {1, 2}},
        {SLOTS, 3, SLOTS, 3, {1, 2}}, // the same button again: a momentary button fires every time
        {SLOTS + 1, 2, SLOTS + 1, 14, {0, 3}},
        {SLOTS, 10, SLOTS, 10, {1, 2}},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << p.region << " row " << p.row);
        // told_ collects over the whole test, so it is emptied to see just this press.
        told_.clear();
        // The row comes from y within the region: row 3 gives 13 x 3 + 4 = 43, and 43 / 13 is 3.
        regionEvent(p.region, REGION_LEFT_DOWN, 5, 13 * p.row + 4, true);
        runAndRead(*strip_);
        EXPECT_EQ(told_, (Told{{p.told, WIDGET_CHANGED}}));
        EXPECT_EQ(strip_->pressed(), p.pressed);
        EXPECT_EQ(rowFrames(p.row), p.frames);
        regionEvent(p.region, REGION_LEFT_UP, 5, 13 * p.row + 4, false);
        runAndRead(*strip_);
        InputEvents::clear();
        // After the release both columns are plain again; no selection remains, unlike in an
        // ordinary strip.
        EXPECT_EQ(rowFrames(p.row), (std::pair{0, 2}));
    }
}

} // namespace
