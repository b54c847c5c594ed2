// The list controls of the menu pages in a real window, with "menu.dat" written by our writers: the
// string list, list rows and selection, the scroll bar's arrows, drag and thumb, and the slider's
// delayed and final reports.
#include "draw/image_target.h"
#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/heap/tagged_heap.h"
#include "game/view/controls/push_button.h"
#include "game/view/menu_controls/menu_controls.h"
#include "game/view/menu_controls/menu_lists.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "tests/game/view/menu_controls/screen_files_fixture.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/interface_art.h"
#include "tools/sprite/message_box_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t WINDOW_ID = fourCharId("MNLT");
// The ids double as indexes into the fixture's rectangle table: the list is entry 10, its seven
// rows follow as 11 to 17, and the bar at 20 is followed by its arrows at 21 and 22.
constexpr uint8_t LIST_ID = 10;
constexpr int32_t ROWS = 7;
constexpr uint8_t SCROLLER_ID = 20;
constexpr uint8_t SLIDER_ID = 30;
// Rectangles: the list (10), its rows (11..17, 20 high), the bar (20) and its arrows (21, 22).
constexpr int32_t ROW_TOP = 20;
constexpr int32_t ROW_HEIGHT = 20;
constexpr int32_t BAR_TOP = 40;
constexpr int32_t BAR_HEIGHT = 100;

// One recorded sprite call. The clip is copied at the moment of the call, because a control may
// change it between two of its draws, and its right and bottom edges are inclusive.
struct Draw {
    int32_t x;
    int32_t y;
    const SpriteFrame* frame;
    PixelRect clip;
};
// Global because recordDraw is installed as a plain function and has no object to write to. A test
// clears it just before the draw it wants to examine.
std::vector<Draw> g_draws;
void recordDraw(int32_t x, int32_t y, const SpriteFrame* frame, const void*, ImageTarget* image) {
    g_draws.push_back({x, y, frame, {image->clipLeft, image->clipTop, image->clipRight, image->clipBottom}});
}
// Stamps the frame's whole box into the mask, as a solid frame's silhouette.
void stampBox(int32_t x, int32_t y, const SpriteFrame* frame, int32_t value, ImageTarget* image,
              uint8_t* mask) {
    const SpriteFrameHeader h = readSpriteFrameHeader(frame->header);
    for (int32_t row = y + h.offsetY; row < y + h.offsetY + h.height; ++row)
        for (int32_t col = x + h.offsetX; col < x + h.offsetX + h.width; ++col)
            if (row >= 0 && col >= 0 && row <= image->clipBottom && col <= image->clipRight)
                mask[row * image->pitch + col] = static_cast<uint8_t>(value);
}

std::vector<uint8_t> box(int32_t width, int32_t height) {
    return encodeInterfacePicture(SpritePicture(width, height, 0x56603E));
}

// The entries the list controls use; the others stay empty.
std::vector<std::vector<uint8_t>> menuRecords() {
    std::vector<std::vector<uint8_t>> records(36);
    // The picture sizes decide the numbers expected further down. The slider's ends are 4 and 6
    // wide, so the track starts 4 after the slider's left edge and stops 6 before its right one.
    // The track picture is 300 wide, more than the 210 available, so it has to be clipped.
    records[MENU_ENTRY_PALETTE] = interfacePaletteRecord();
    records[MENU_ENTRY_SLIDER_LEFT] = box(4, 10);
    records[MENU_ENTRY_SLIDER_RIGHT] = box(6, 10);
    records[MENU_ENTRY_SLIDER_TRACK] = box(300, 10);
    records[MENU_ENTRY_SLIDER_KNOB] = box(8, 16);
    for (int32_t entry = MENU_ENTRY_SCROLL_UP; entry <= MENU_ENTRY_SCROLL_DOWN + 1; ++entry)
        records[static_cast<size_t>(entry)] = box(16, 16);
    records[MENU_ENTRY_SCROLL_THUMB] = box(16, 20);
    records[MENU_ENTRY_LIST_FONT] = writeInterfaceFont(interfaceGlyphs(), 7, 9);
    records[MENU_ENTRY_LIST_SELECTED] = textColourRecord(0xF0D040);
    records[MENU_ENTRY_LIST_NORMAL] = textColourRecord(0x9A9A88);
    return records;
}

class MenuListsTest : public ScreenFilesTest {
  protected:
    // The draw functions are replaced before any window or control exists, and the pack is written
    // before the menu block loads it. The checks are EXPECT because gtest's ASSERT macros return
    // from the function, which a constructor does not allow.
    MenuListsTest() {
        screen_.table().drawSpriteToImage = recordDraw;
        screen_.table().drawSpriteSilhouette8 = stampBox;
        g_draws.clear();
        EXPECT_TRUE(writeRecordPackFile(path(MENU_FILE), menuRecords()));
        mount();
        EXPECT_TRUE(menuBlock().load(MENU_FILE));
        const int32_t palettes[] = {MENU_ENTRY_PALETTE, MENU_ENTRY_LIST_SELECTED, MENU_ENTRY_LIST_NORMAL};
        EXPECT_TRUE(menuBlock().registerPalettes(palettes, 3));
        // Ids 0 to 22 get a small rectangle in a corner that no tested control covers; the ones in
        // use are then overwritten. The slider's id 30 needs no entry, since its constructor is
        // given its own position and size.
        rects_.assign(23, PixelRect{300, 220, 301, 221});
        rects_[LIST_ID] = {20, ROW_TOP, 219, ROW_TOP + ROWS * ROW_HEIGHT - 1};
        for (int32_t i = 0; i < ROWS; ++i)
            rects_[static_cast<size_t>(LIST_ID + 1 + i)] = {20, ROW_TOP + ROW_HEIGHT * i, 219,
                                                            ROW_TOP + ROW_HEIGHT * (i + 1) - 1};
        rects_[SCROLLER_ID] = {230, BAR_TOP, 245, BAR_TOP + BAR_HEIGHT - 1};
        rects_[SCROLLER_ID + 1] = {230, 20, 245, 35};
        rects_[SCROLLER_ID + 2] = {230, 144, 245, 159};
        EXPECT_TRUE(window_.create(WINDOW_ID, {96, 96, 415, 335}, 100, 0, 0));
        window_.setRectTable(rects_.data(), static_cast<int32_t>(rects_.size()));
    }
    ~MenuListsTest() override {
        // The window goes first, while the menu entries its controls draw from are still loaded.
        window_.destroy();
        menuBlock().free();
    }

    // A list of `count` strings "s0", "s1", ... with its scroll bar, attached.
    MN_LISTBOX* listOf(int32_t count) {
        auto* scroller = new MN_SCROLLER(SCROLLER_ID, SCROLLER_ID, 0);
        window_.addControl(*scroller, 0, 2, 0);
        // The list knows its bar only by id, so the bar is added to the window first. The strings
        // are also filled in before the list is attached, and the rows show them without a further
        // call.
        auto* list = new MN_LISTBOX(LIST_ID, ROWS, SCROLLER_ID, 0);
        for (int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(list->strings.add(("s" + std::to_string(i)).c_str()));
        window_.addControl(*list, 0, 2, 0);
        return list;
    }
    // The fixture never creates rows; they come with the list. The result is null if the id is
    // missing or belongs to another type of control.
    MN_LISTITEM* row(int32_t i) const {
        return dynamic_cast<MN_LISTITEM*>(window_.findControl(static_cast<uint8_t>(LIST_ID + 1 + i)));
    }
    MN_SCROLLER* scroller() const { return dynamic_cast<MN_SCROLLER*>(window_.findControl(SCROLLER_ID)); }
    void mouse(uint32_t kind, int32_t x, int32_t y) {
        // The button state is set before the event is delivered, so a handler that reads it sees
        // the new state. A move leaves it alone, which is what turns moves after a press into a
        // drag.
        mouseInput.leftButton = kind == REGION_LEFT_DOWN ? 1
                                : kind == REGION_LEFT_UP ? 0
                                                         : mouseInput.leftButton;
        window_.onMouse({window_.id(), kind, x, y});
    }
    void click(int32_t x, int32_t y) {
        mouse(REGION_LEFT_DOWN, x, y);
        mouse(REGION_LEFT_UP, x, y);
    }
    void clickRow(int32_t i) { click(30, ROW_TOP + ROW_HEIGHT * i + 5); }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < ROWS; ++i)
            texts.emplace_back(row(i)->text);
        return texts;
    }

    Window window_;
    std::vector<PixelRect> rects_;
};

TEST_F(MenuListsTest, StringListCopiesItsStringsAndTakesAnotherListsArray) {
    StringList a;
    StringList b;
    std::string text = "first";
    ASSERT_TRUE(a.add(text.c_str()));
    text[0] = 'X';
    EXPECT_STREQ(a.at(0), "first");
    ASSERT_TRUE(b.add("one"));
    ASSERT_TRUE(b.add("two"));
    EXPECT_EQ(std::string(KZ_mem_tag(a.at(0)), 8), STRING_LIST_TAG);
    // The entries of b replace those of a and are not appended: a held "first" and ends with 2
    // strings, not 3.
    a.take(b);
    EXPECT_EQ(a.count(), 2);
    EXPECT_STREQ(a.at(1), "two");
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.at(0), nullptr);
    EXPECT_EQ(a.at(2), nullptr);
    a.clear();
    EXPECT_EQ(a.count(), 0);
}

TEST_F(MenuListsTest, ShortListLeavesItsLastRowsEmptyAndClickingThemSelectsNothing) {
    MN_LISTBOX* list = listOf(3);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"s0", "s1", "s2", "", "", "", ""}));
    EXPECT_EQ(scroller()->total, 3);
    EXPECT_EQ(scroller()->position, 0);
    for (int32_t i = 3; i < ROWS; ++i) {
        clickRow(i);
        EXPECT_TRUE(pump().empty()) << i;
        EXPECT_EQ(list->selection, LIST_NO_SELECTION) << i;
    }
    clickRow(1);
    const std::vector<InputEvent> reported = pump();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, WINDOW_ID);
    // The event's x carries the control id in its low byte and an argument above it. A second
    // click on the selected row thus gives (1 << 8) + 10 = 266.
    EXPECT_EQ(reported[0].x & 0xFF, LIST_ID);
    EXPECT_EQ(list->selection, 1);
    EXPECT_EQ(row(1)->selected, 1);
    EXPECT_EQ(row(0)->selected, 0);
    // A click on the selected row tells so in its argument.
    clickRow(1);
    const std::vector<InputEvent> again = pump();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].x >> 8, 1);
}

TEST_F(MenuListsTest, SelectAcceptsNoneAndEntriesOfTheListOnly) {
    MN_LISTBOX* list = listOf(3);
    struct Case {
        int32_t index;
        int32_t selection;
        size_t reports;
    };
    // The cases share one list, so their order matters: the rejected 3 (one past the end) and -2
    // must leave the 2 chosen by the first case. -1 is accepted, clears the selection and is
    // reported like a real entry.
    for (const Case& c : std::vector<Case>{{2, 2, 1}, {3, 2, 0}, {-2, 2, 0}, {-1, -1, 1}, {0, 0, 1}}) {
        list->select(c.index);
        EXPECT_EQ(list->selection, c.selection) << c.index;
        EXPECT_EQ(pump().size(), c.reports) << c.index;
    }
}

TEST_F(MenuListsTest, ArrowsPageByOneAndStopAtTheFirstAndLastPage) {
    MN_LISTBOX* list = listOf(10);
    list->select(9);
    (void)pump();
    const int32_t upY = 25;
    const int32_t downY = 150;
    click(235, upY);
    EXPECT_TRUE(pump().empty());
    // Entry 9 lies below the visible rows, yet selecting it did not scroll the list: from a higher
    // position this click would have moved up and reported.
    EXPECT_EQ(scroller()->position, 0);
    for (int32_t step = 1; step <= 5; ++step) {
        click(235, downY);
        (void)pump();
        // The last page starts at 10 - 7 = 3, so the five clicks give 1, 2, 3, 3, 3.
        EXPECT_EQ(scroller()->position, std::min(step, 10 - ROWS)) << step;
    }
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"s3", "s4", "s5", "s6", "s7", "s8", "s9"}));
    EXPECT_EQ(row(6)->selected, 1);
    // A row click selects the entry under it, counting the scroll position.
    clickRow(0);
    (void)pump();
    EXPECT_EQ(list->selection, 3);
}

TEST_F(MenuListsTest, DraggingOnTheBarCentresTheVisibleRowsOnThePointer) {
    listOf(20);
    struct Case {
        int32_t y;
        int32_t position;
    };
    // position = (y - 40) x 20 / 100 - 7 / 2, limited to 0 .. 13.
    mouse(REGION_LEFT_DOWN, 235, 90);
    // (90 - 40) x 20 / 100 = 10, less 7 / 2 = 3 in whole numbers, gives 7.
    EXPECT_EQ(scroller()->position, 7);
    // Off the bar (on an arrow, outside the window) the bar stops following until the pointer is back.
    for (const Case& c : std::vector<Case>{
             {40, 0}, {60, 1}, {139, 13}, {100, 9}, {150, 9}, {-50, 9}, {300, 9}, {41, 0}, {100, 9}}) {
        // At 40 the formula gives -3, raised to 0; at 139 it gives 19 - 3 = 16, lowered to 13.
        // 150, -50 and 300 keep the 9 set at 100, and 41 shows that following resumes without a
        // new press.
        mouse(REGION_MOVE, 235, c.y);
        EXPECT_EQ(scroller()->position, c.position) << c.y;
    }
    mouse(REGION_LEFT_UP, 235, 100);
    EXPECT_EQ(clicks(), 1);
    (void)pump();
    EXPECT_EQ(shownTexts()[0], "s9");
    // The thumb spans the visible share of the bar: 100 x 9 / 20 to 100 x 16 / 20, in two halves.
    g_draws.clear();
    window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
    scroller()->draw();
    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_EQ(g_draws[0].clip.top, BAR_TOP + 45);
    // The thumb covers 45 to 79 and is split at (45 + 80) / 2 = 62. Its picture is only 20 high,
    // so it is drawn twice: aligned to the top for the upper half and to the bottom for the lower,
    // each clipped to its half.
    EXPECT_EQ(g_draws[0].clip.bottom, BAR_TOP + 62 - 1);
    EXPECT_EQ(g_draws[0].y, BAR_TOP + 45);
    EXPECT_EQ(g_draws[1].clip.top, BAR_TOP + 62);
    EXPECT_EQ(g_draws[1].clip.bottom, BAR_TOP + 80 - 1);
    EXPECT_EQ(g_draws[1].y, BAR_TOP + 80 - 20);
}

class SliderTest : public MenuListsTest {
  protected:
    // At (20, 180), 220 x 20: the track runs from 24 to 233 (210 wide), the knob area 182..197.
    MN_SLIDER* slider(int32_t delay) {
        auto* s =
            new MN_SLIDER(SLIDER_ID, 20, 180, 220, 20, {.maximum = 100, .value = 0, .reportDelay = delay}, 0);
        window_.addControl(*s, 0, 2, 0);
        return s;
    }
};

TEST_F(SliderTest, TrackAndKnobAreaFollowTheEndPictures) {
    MN_SLIDER* s = slider(200);
    // The end pictures are 10 high in a slider of 20, which leaves 5 above the track: 180 + 5 =
    // 185. The knob is 16 high, so its area starts 2 down, at 182, and keeps the full width.
    EXPECT_EQ(s->track, (PixelRect{24, 185, 233, 194}));
    EXPECT_EQ(s->knobArea, (PixelRect{20, 182, 239, 197}));
    // The mask holds one control id per pixel, row by row. Row 181 is inside the slider's
    // rectangle but above the knob area, so it does not react to the mouse.
    EXPECT_EQ(window_.hitMask[182 * window_.width() + 20], SLIDER_ID);
    EXPECT_EQ(window_.hitMask[181 * window_.width() + 20], 0);
}

TEST_F(SliderTest, ValueIsReportedAfterRestingForTheDelayAndOnceMoreAtTheRelease) {
    MN_SLIDER* s = slider(200);
    mouse(REGION_LEFT_DOWN, 24 + 105, 190);
    // 105 of the track's 210 pixels is half of the maximum of 100.
    EXPECT_EQ(s->value, 50);
    EXPECT_TRUE(events().empty());
    // The test moves the clock by hand, and the slider notices only at the next tick. The wait
    // must exceed the delay: 200 is not enough, 201 is.
    now() += 200;
    window_.tick(0, 0);
    EXPECT_TRUE(events().empty());    // not yet past the delay
    mouse(REGION_MOVE, 24 + 21, 190); // 0.1 of the track: 10
    EXPECT_EQ(s->value, 10);
    now() += 200;
    window_.tick(0, 0);
    EXPECT_TRUE(events().empty()); // the move started the wait again
    now() += 1;
    window_.tick(0, 0);
    std::vector<InputEvent> seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, (10 << 8) + SLIDER_ID);
    // y is 0 for reports while the slider lives and 1 for the one sent when it is removed, so a
    // receiver can tell them apart.
    EXPECT_EQ(seen[0].y, 0);
    mouse(REGION_MOVE, 237, 190); // beyond the track's end: the maximum
    mouse(REGION_LEFT_UP, 237, 190);
    seen = events();
    ASSERT_EQ(seen.size(), 1u) << "sent at once at the release";
    EXPECT_EQ(seen[0].x, (100 << 8) + SLIDER_ID);
    // The release has already sent the value, so no delayed report may follow it.
    now() += 1000;
    window_.tick(0, 0);
    EXPECT_TRUE(events().empty());
    // Closing the page sends the final value with value 1.
    window_.deleteControl(*s);
    seen = events();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, (100 << 8) + SLIDER_ID);
    EXPECT_EQ(seen[0].y, 1);
}

TEST_F(SliderTest, DisabledSliderIgnoresTheMouse) {
    // With a delay of 0 a report would be due by the tick below, so the silence comes from the
    // disabled state and not from waiting.
    MN_SLIDER* s = slider(0);
    s->enabled = 0;
    mouse(REGION_LEFT_DOWN, 200, 190);
    mouse(REGION_LEFT_UP, 200, 190);
    now() += 10;
    window_.tick(0, 0);
    EXPECT_EQ(s->value, 0);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(SliderTest, KnobIsDrawnCentredOnTheValuesShareOfTheTrack) {
    MN_SLIDER* s = slider(0);
    s->value = 50;
    g_draws.clear();
    window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
    s->draw();
    // The knob comes last, so it lies on top of the track.
    ASSERT_EQ(g_draws.size(), 4u);
    EXPECT_EQ(g_draws[0].x, 20);                                // left end before the track
    EXPECT_EQ(g_draws[1].x, 234);                               // right end after it
    EXPECT_EQ(g_draws[2].clip, (PixelRect{24, 185, 233, 194})); // the track, cut to the track
    // 50 of 100 is 105 pixels into the track, less half of the knob's width of 8.
    EXPECT_EQ(g_draws[3].x, 24 + 105 - 4);                      // knob centred on the value
    EXPECT_EQ(g_draws[3].y, 182);
}

} // namespace
