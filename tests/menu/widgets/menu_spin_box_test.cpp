/*
 * Checks a spin box that cycles through a run of texts from a text block and borrows an arrow
 * button for its mouse region and picture. The fixture fills the text block and the arrow pack,
 * and the tests build their boxes over the shared texts_ and arrow_. Building a box changes the
 * arrow it is given, so a test that looks at arrow_ sees it after the box has taken away its label
 * and hotkey. Stepping changes only which text is current, and drawing then shows that text and
 * one frame of the arrow.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_spin_box.h"
#include "menu/widgets/menu_text_block.h"
#include "tests/menu/widgets/choice_widget_fixture.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t ARROW = 90;
constexpr int32_t BOX_X = 100;
constexpr int32_t BOX_Y = 200;
// The arrow button's frame: its place decides where the box ends.
constexpr int32_t ARROW_X = 300;
constexpr int32_t ARROW_Y = 200;
constexpr uint32_t ARROW_RGB[2] = {0x3060C0, 0xC03060}; // frames 4 and 5 of "scrollbar_bt.pck"

class MenuSpinBoxTest : public ChoiceWidgetTest {
  protected:
    MenuSpinBoxTest() {
        // Twelve texts "Text0" .. "Text11", then two long ones.
        std::string menufile;
        for (int i = 0; i < 12; ++i)
            menufile += "str Text" + std::to_string(i) + "\n";
        menufile += "str " + std::string(40, 'a') + "\n";
        // The 30 letters fill bytes 0 to 29 and the two-byte letter fills bytes 30 and 31, so a
        // plain cut after 31 bytes would keep half of it.
        menufile += "str " + std::string(30, 'b') + "\xC3\xA9" + "\n"; // a two-byte letter across byte 31
        data("menufile", menufile);
        std::vector<PackPiece> arrows;
        // Frames 0 to 4 share the first colour and frame 5 alone has the second, so one pixel
        // tells the shifted arrow from the plain one.
        for (int frame = 0; frame < 6; ++frame)
            arrows.push_back({0, 0, 20, 20, ARROW_RGB[frame == 5 ? 1 : 0]});
        usePack(PACK_SCROLLBAR_BT, arrows);
        // EXPECT is needed here: a GoogleTest ASSERT returns from its function, which a
        // constructor does not allow.
        EXPECT_EQ(texts_.load(0), 0);
        arrow_.setLabel("v", "_", 'V');
    }

    MenuTextBlock texts_;
    // arrow_ is built with a pointer to this pack, and members are built in the order they are
    // declared, so the pack has to stand before it.
    MemoryPack arrowPack_{{{ARROW_X, ARROW_Y, 20, 20}}};
    MenuChoice arrow_{&arrowPack_.pack(), 0, ARROW, MenuChoiceStyle::NORMAL};
};

TEST_F(MenuSpinBoxTest, StepsWrapAtBothEnds) {
    MenuSpinBox box(BOX_X, BOX_Y, texts_, 0, 3, arrow_);
    struct Step {
        bool forward;
        int32_t current;
    };
    // Each step goes on from the one before, starting at text 0. The third step wraps from 2 to 0,
    // the fourth and the last from 0 to 2.
    const Step steps[] = {{true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}, {false, 0}, {false, 2}};
    for (const Step& step : steps) {
        if (step.forward)
            box.next();
        else
            box.previous();
        EXPECT_EQ(box.current(), step.current);
    }
    box.setEnabled(false);
    box.next();
    box.previous();
    EXPECT_EQ(box.current(), 2);
}

TEST_F(MenuSpinBoxTest, TheBoxHoldsAtMostTenTexts) {
    struct Case {
        int32_t first, count, kept;
    };
    // The limit counts kept texts, not places in the block: 2 + 10 keeps all ten and ends with
    // "Text11", while 0 + 12 stops at "Text9". A count below zero gives an empty box.
    for (const Case& c : {Case{0, 12, 10}, Case{2, 10, 10}, Case{0, 1, 1}, Case{0, 0, 0}, Case{0, -3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.count);
        MenuSpinBox box(BOX_X, BOX_Y, texts_, c.first, c.count, arrow_);
        EXPECT_EQ(box.count(), c.kept);
        if (c.kept > 0) {
            EXPECT_STREQ(box.text(c.kept - 1), ("Text" + std::to_string(c.first + c.kept - 1)).c_str());
            box.previous();
            EXPECT_EQ(box.current(), c.kept - 1);
        }
        EXPECT_STREQ(box.text(c.kept), "");
        // With texts, this wraps from the last one back to 0. In an empty box the current index
        // simply stays 0.
        box.next();
        EXPECT_EQ(box.current(), 0);
    }
}

TEST_F(MenuSpinBoxTest, TextsAreCutToThirtyOneBytesOnACharacterBoundary) {
    MenuSpinBox box(BOX_X, BOX_Y, texts_, 12, 2, arrow_);
    EXPECT_EQ(std::string(box.text(0)), std::string(31, 'a'));
    EXPECT_EQ(std::string(box.text(1)), std::string(30, 'b'));
}

TEST_F(MenuSpinBoxTest, TheArrowsRegionCoversTheBoxWhileActive) {
    MenuSpinBox box(BOX_X, BOX_Y, texts_, 0, 3, arrow_);
    EXPECT_STREQ(arrow_.label(), "");
    EXPECT_EQ(arrow_.hotkey(), MENU_HOTKEY_NONE);
    arrow_.activate();
    box.activate();
    const HotRegion* region = HotRegions::find(ARROW);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, BOX_X);
    EXPECT_EQ(region->y, BOX_Y);
    // From the box's left edge to 15 past the arrow's x: 300 + 15 - 100 = 215.
    EXPECT_EQ(region->width, ARROW_X + 15 - BOX_X);
    EXPECT_EQ(region->height, MENU_SPIN_HEIGHT);
    // The mask compares the low nine bits only; other flags may differ without failing the test.
    EXPECT_EQ(region->flags & 0x1FF, MENU_SPIN_REGION_MASK);
    box.deactivate();
    arrow_.deactivate();
    EXPECT_EQ(HotRegions::find(ARROW), nullptr);

    // An arrow without a pack takes a click anywhere.
    MenuChoice anywhere(nullptr, 0, ARROW + 1, MenuChoiceStyle::NORMAL);
    MenuSpinBox screenWide(BOX_X, BOX_Y, texts_, 0, 3, anywhere);
    // This arrow is never activated itself, so activating the box is enough to register a region
    // under the arrow's id.
    screenWide.activate();
    region = HotRegions::find(ARROW + 1);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->width, 800);
    EXPECT_EQ(region->height, 600);
    EXPECT_EQ(region->flags & 0x1FF, MENU_SCREEN_REGION_MASK);
    screenWide.deactivate();
}

TEST_F(MenuSpinBoxTest, DrawsTheCurrentTextCentredAndTheArrowsPicture) {
    usePack(PACK_RAMKA, std::vector<PackPiece>(8, {0, 0, 1, 1, 0x00FFFF}));
    openScreen(MASKS_565);
    useTestFont(FONT_PHERMES, 255, 255, 255);
    MenuSpinBox box(BOX_X, BOX_Y, texts_, 0, 3, arrow_);
    box.next();
    box.draw();
    // The frame is 200 by 30: inside (105, 205) to (295, 225), centred on (200, 215). "Text1" is 5
    // glyphs of 8: from x 180 to 219, and 10 high: from y 210.
    EXPECT_EQ(pixel(BOX_X, BOX_Y), colour(0, 255, 255));             // the frame's corners
    EXPECT_EQ(pixel(ARROW_X - 15, BOX_Y + 15), colour(0, 255, 255)); // 10 before the limits
    const uint16_t green = colour(63, 177, 83);
    EXPECT_EQ(pixel(180, 210), green);
    EXPECT_EQ(pixel(219, 219), green);
    EXPECT_NE(pixel(179, 210), green);
    EXPECT_NE(pixel(220, 210), green);
    EXPECT_NE(pixel(180, 209), green);
    EXPECT_NE(pixel(180, 220), green);
    // The arrow's picture lies 10 above its place.
    EXPECT_EQ(pixel(ARROW_X, ARROW_Y - 10), rgbTo565(ARROW_RGB[0]));
    // The picture is 20 high and starts at y 190, so its last row is 209 and y 210 is already
    // below it.
    EXPECT_NE(pixel(ARROW_X, ARROW_Y + 10), rgbTo565(ARROW_RGB[0]));
    box.setArrowFrameOffset(1);
    box.draw();
    EXPECT_EQ(pixel(ARROW_X, ARROW_Y - 10), rgbTo565(ARROW_RGB[1]));
}

} // namespace
