/*
 * Runs a check box against the region table, the event ring and a drawn screen. A test activates
 * the box, which puts up its hot region, pushes a region event into the ring and runs the box; the
 * box takes the event, flips its tick and reports the change, which arrives in told_. The drawing
 * test needs no events: it sets the tick directly and probes single pixels just inside and just
 * outside the glyphs.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_check_box.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/choice_widget_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t BOX = 33;
constexpr int32_t BOX_X = 400;
constexpr int32_t BOX_Y = 300;

std::string repeat(const std::string& character, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += character;
    return text;
}

using MenuCheckBoxTest = ChoiceWidgetTest;

TEST_F(MenuCheckBoxTest, LabelsOfOneToFiftyCharactersAreKept) {
    struct Case {
        std::string label;
        bool kept;
    };
    // The limit counts characters, not bytes: fifty two-byte letters take 100 bytes and are kept.
    // With one character more the whole label is dropped rather than cut.
    const Case cases[] = {
        {"A", true},
        {repeat("x", 50), true},
        {repeat("x", 51), false},
        {repeat("\xD0\x96", 50), true}, // fifty two-byte letters
        {repeat("\xD0\x96", 51), false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MenuCheckBox box(BOX, BOX_X, BOX_Y, c.label.c_str());
        EXPECT_EQ(std::string(box.label()), c.kept ? c.label : "");
    }
    MenuCheckBox unlabelled(BOX, BOX_X, BOX_Y, nullptr);
    EXPECT_STREQ(unlabelled.label(), "");
}

TEST_F(MenuCheckBoxTest, APressTogglesTheBoxAndTellsTheScreen) {
    MenuCheckBox box(BOX, BOX_X, BOX_Y, "Fog");
    box.activate();
    const HotRegion* region = HotRegions::find(BOX);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, BOX_X + 4);
    EXPECT_EQ(region->y, BOX_Y - 4);
    EXPECT_EQ(region->width, 20);
    EXPECT_EQ(region->height, 20);
    EXPECT_EQ(region->flags & 0x1FF, MENU_CHECK_REGION_MASK);
    for (bool ticked : {true, false, true}) {
        regionEvent(BOX, REGION_LEFT_DOWN, 3, 3, true);
        EXPECT_EQ(runAndRead(box), 0);
        EXPECT_EQ(box.ticked(), ticked);
        EXPECT_FALSE(ringHolds(BOX));
    }
    // One notice per press, the same for ticking and unticking, so a listener has to ask the box
    // for its state.
    EXPECT_EQ(told_, (Told{{BOX, WIDGET_CHANGED}, {BOX, WIDGET_CHANGED}, {BOX, WIDGET_CHANGED}}));
    box.deactivate();
    EXPECT_EQ(HotRegions::find(BOX), nullptr);
}

TEST_F(MenuCheckBoxTest, ADisabledBoxAndOtherRegionsEventsAreLeftAlone) {
    MenuCheckBox box(BOX, BOX_X, BOX_Y, "Fog");
    box.activate();
    regionEvent(BOX + 1, REGION_LEFT_DOWN, 3, 3, true);
    runAndRead(box);
    EXPECT_TRUE(ringHolds(BOX + 1));
    // The other region's event is still waiting; it has to go so that the ring holds just the
    // event meant for the disabled box.
    InputEvents::clear();
    box.setEnabled(false);
    regionEvent(BOX, REGION_LEFT_DOWN, 3, 3, true);
    runAndRead(box);
    EXPECT_TRUE(ringHolds(BOX));
    EXPECT_FALSE(box.ticked());
    EXPECT_TRUE(told_.empty());
}

TEST_F(MenuCheckBoxTest, DrawsTheMarkWhenTickedAndTheLabelBesideTheBox) {
    // The frame's pieces: one pixel each, at the piece's place.
    usePack(PACK_RAMKA, std::vector<PackPiece>(8, {0, 0, 1, 1, 0x00FFFF}));
    openScreen(MASKS_565);
    useTestFont(FONT_PLASTILIN_S, 255, 255, 0);
    const uint16_t ink = colour(255, 255, 0);
    struct Case {
        std::string label;
        bool ticked;
    };
    for (const Case& c : {Case{"On", true}, Case{"On", false}, Case{repeat("x", 51), true}}) {
        SCOPED_TRACE(c.label);
        MenuCheckBox box(BOX, BOX_X, BOX_Y, c.label.c_str());
        box.setTicked(c.ticked);
        clearScreen();
        box.draw();
        EXPECT_EQ(pixel(BOX_X, BOX_Y), colour(0, 255, 255));     // the frame's corner
        EXPECT_EQ(pixel(BOX_X, BOX_Y + 5), colour(0, 255, 255)); // 10 before the bottom limit
        // The mark: a glyph at (x + 3, y - 4).
        EXPECT_EQ(pixel(BOX_X + 3, BOX_Y - 4) == ink, c.ticked);
        // Far corner of the mark: 8 columns from x + 3 end at x + 10, and 10 rows from y - 4 end
        // at y + 5.
        EXPECT_EQ(pixel(BOX_X + 10, BOX_Y + 5) == ink, c.ticked);
        EXPECT_NE(pixel(BOX_X + 2, BOX_Y - 4), ink);
        // The label: glyphs from (x + 24, y - 2); none for a label that was not kept.
        const bool labelled = c.label == "On";
        EXPECT_EQ(pixel(BOX_X + 24, BOX_Y - 2) == ink, labelled);
        // Two glyphs of 8 fill the 16 columns from x + 24 to x + 39, so x + 40 has to be free of
        // ink.
        EXPECT_EQ(pixel(BOX_X + 24 + 15, BOX_Y + 7) == ink, labelled);
        EXPECT_NE(pixel(BOX_X + 24, BOX_Y - 3), ink);
        EXPECT_NE(pixel(BOX_X + 24 + 16, BOX_Y - 2), ink);
    }
}

} // namespace
