// Windows, controls and the overlay elements: creation, mouse capture with the cursor clip, focus,
// hints, the layout table, blits off the screen's edge, the countdown and the pause indicator.
#include "engine/heap/tagged_heap.h"
#include "game/view/screen/countdown_timer.h"
#include "game/view/screen/pause_indicator.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "platform/win32/win32.h"
#include "tests/game/view/screen_test_support.h"

#include <cstring>

namespace {

// A control that records the kinds of the mouse events it gets, and takes the focus at a press as a
// push button does.
class RecordingControl : public Control {
  public:
    // Records the event before it touches the focus, so the list shows the order in which the
    // window delivered events. Taking the focus at the press is what keeps events coming after the
    // pointer has left the control; the release gives it back. A control without an owner only
    // records.
    void onMouse(const InputEvent& event) override {
        kinds.push_back(event.code);
        if ((event.code & REGION_LEFT_DOWN) != 0 && owner != nullptr)
            owner->setFocus(this, false);
        if ((event.code & REGION_LEFT_UP) != 0 && owner != nullptr)
            owner->releaseFocus(false);
    }
    // Counts the resets, so that a test can tell one reset from several.
    void reset() override { ++resets; }
    std::vector<uint32_t> kinds;
    int32_t resets = 0;
};

// Cursor clipping goes to instance_ instead of the real cursor, and the tests read it from there.
// TearDown also destroys a window that the test has already destroyed, so destroy has to accept
// one that is off the screen.
class WindowFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        win32SetCursorHost(&instance_);
    }
    void TearDown() override {
        win32SetCursorHost(nullptr);
        window_.destroy();
        ScreenFixture::TearDown();
    }

    // The window at (100, 100)-(250, 150) with a control owning window pixels (10..19, 10..19).
    void createWithControl(uint32_t isModal = 0) {
        ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {100, 100, 250, 150}, LAYER_PANEL, 1, isModal));
        // The id is also the value written to the hit mask below; a mask value of 0 means that no
        // control owns the pixel.
        control_->id = 7;
        window_.addControl(*control_, CONTROL_GROUP_KEPT + 1, 1, 0); // kept: the test owns it
        for (int32_t y = 10; y < 20; ++y)
            std::memset(window_.hitMask + y * window_.width() + 10, 7, 10);
    }
    // Positions are in window pixels: (12, 12) lies on the control and (40, 40) beside it,
    // whatever the window's place on the screen.
    void mouse(uint32_t kind, int32_t x, int32_t y) { window_.onMouse({window_.id(), kind, x, y}); }

    Win32Instance instance_{};
    Window window_;
    std::unique_ptr<RecordingControl> control_ = std::make_unique<RecordingControl>();
};

TEST_F(WindowFixture, CreateWidensTheRectangleToBlocksAndSizesPictureAndMaskToIt) {
    ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {100, 100, 250, 150}, LAYER_PANEL, 1, 0));
    // Blocks are 16 by 8 pixels and both edges are inclusive. Left 100 goes down to 96 and right
    // 250 up to 255; top 100 goes down to 96 and bottom 150 up to 151. That gives 160 by 56
    // pixels.
    EXPECT_EQ(window_.rect(), (PixelRect{96, 96, 255, 151}));
    EXPECT_EQ(window_.width(), 160);
    EXPECT_EQ(window_.height(), 56);
    EXPECT_EQ(window_.target.pitch, 160);
    EXPECT_EQ(window_.target.pixels, window_.pixels);
    EXPECT_EQ((PixelRect{window_.target.clipLeft, window_.target.clipTop, window_.target.clipRight,
                         window_.target.clipBottom}),
              (PixelRect{0, 0, 159, 55}));
    // Two bytes per pixel, 17920 in all; the heap may hand out more.
    EXPECT_GE(KZ_mem_size(window_.pixels), 160 * 56 * 2);
    EXPECT_EQ(std::string(KZ_mem_tag(window_.pixels), 8), "solidpic");
    EXPECT_EQ(std::string(KZ_mem_tag(window_.hitMask), 8), "solidmsk");
    for (int32_t i = 0; i < 160 * 56; ++i)
        ASSERT_EQ(window_.hitMask[i], 0);
    const HotRegion* region = HotRegions::find(WINDOW_ID_PANEL);
    ASSERT_EQ(region, &window_.region);
    EXPECT_EQ(region->flags, WINDOW_REGION_FLAGS);
    EXPECT_EQ(region->priority, LAYER_PANEL + REGION_PRIORITY_BASE);
    // PixelRect only serves to compare four numbers at once here: its last two hold the region's
    // width and height, not its right and bottom edges.
    EXPECT_EQ((PixelRect{region->x, region->y, region->width, region->height}), (PixelRect{96, 96, 160, 56}));
    EXPECT_EQ(Screen::topWindow(), &window_);
}

TEST_F(WindowFixture, WindowWhosePictureCannotBeAllocatedStaysOffTheScreen) {
    // The picture would have 65536 * 65536 pixels. That product is 2^32, which a 32-bit size would
    // wrap to 0, so a wrapped size would pass as a tiny request.
    EXPECT_FALSE(window_.create(WINDOW_ID_PANEL, {0, 0, 65535, 65535}, LAYER_PANEL, 1, 0));
    EXPECT_FALSE(window_.onScreen());
    EXPECT_EQ(window_.pixels, nullptr);
    EXPECT_EQ(window_.hitMask, nullptr);
    EXPECT_EQ(HotRegions::find(WINDOW_ID_PANEL), nullptr);
    EXPECT_EQ(Screen::topWindow(), nullptr);
    // Nothing was left behind that keeps the same window from being created afterwards.
    EXPECT_TRUE(window_.create(WINDOW_ID_PANEL, {0, 0, 15, 7}, LAYER_PANEL, 1, 0));
}

TEST_F(WindowFixture, CreateAndDestroyRepeatAndASecondCreateWhileShownIsRefused) {
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {0, 0, 100, 50}, LAYER_PANEL, 1, 0)) << round;
        // The refusal must leave the shown window usable, as the destroy that follows still has to
        // take it off the screen.
        EXPECT_FALSE(window_.create(WINDOW_ID_PANEL, {0, 0, 100, 50}, LAYER_PANEL, 1, 0)) << round;
        window_.destroy();
        EXPECT_FALSE(window_.onScreen());
        EXPECT_EQ(HotRegions::find(WINDOW_ID_PANEL), nullptr);
        EXPECT_EQ(window_.pixels, nullptr);
    }
}

TEST_F(WindowFixture, FocusedControlGetsLeaveThenReleaseWhenThePointerWasDraggedOff) {
    createWithControl();
    mouse(REGION_MOVE, 12, 12);
    mouse(REGION_LEFT_DOWN, 12, 12);
    EXPECT_EQ(window_.focus, control_.get());
    EXPECT_EQ(Screen::capture(), &window_);
    // The press sets focus, capture and clip together. The clip follows the Win32 convention with
    // exclusive right and bottom edges, so the inclusive 255 and 151 become 256 and 152.
    EXPECT_TRUE(instance_.cursorClipped);
    EXPECT_EQ((PixelRect{instance_.cursorClip.left, instance_.cursorClip.top, instance_.cursorClip.right,
                         instance_.cursorClip.bottom}),
              (PixelRect{96, 96, 256, 152}));
    // Still inside the window, but off the control's 10 by 10 pixels. The control gets one leave,
    // and then the move and the release only because it holds the focus.
    mouse(REGION_MOVE, 60, 40);
    mouse(REGION_LEFT_UP, 60, 40);
    EXPECT_EQ(control_->kinds, (std::vector<uint32_t>{REGION_ENTER, REGION_MOVE, REGION_LEFT_DOWN,
                                                      REGION_LEAVE, REGION_MOVE, REGION_LEFT_UP}));
    EXPECT_EQ(Screen::capture(), nullptr);
    EXPECT_FALSE(instance_.cursorClipped);
    EXPECT_EQ(Screen::clipCount(), 0);
}

TEST_F(WindowFixture, CaptureAndClipLastUntilEveryButtonIsReleased) {
    createWithControl();
    // Pressed beside the control, so no focus is involved and the held buttons alone keep the
    // capture.
    mouse(REGION_LEFT_DOWN, 40, 40);
    mouse(REGION_RIGHT_DOWN, 40, 40);
    mouse(REGION_LEFT_UP, 40, 40);
    EXPECT_EQ(Screen::capture(), &window_);
    EXPECT_TRUE(instance_.cursorClipped);
    // The second press must not add another clip, since one release at the end has to bring the
    // count back to 0.
    EXPECT_EQ(Screen::clipCount(), 1);
    EXPECT_EQ(window_.heldButtons, HELD_RIGHT);
    mouse(REGION_RIGHT_UP, 40, 40);
    EXPECT_EQ(Screen::capture(), nullptr);
    EXPECT_FALSE(instance_.cursorClipped);
    EXPECT_EQ(Screen::clipCount(), 0);
    EXPECT_EQ(window_.heldButtons, 0u);
}

TEST_F(WindowFixture, PressBelowAModalWindowIsIgnoredEntirely) {
    createWithControl();
    RecordingArea dialog(fourCharId("DLG0"), {0, 0, 1023, 767}, 1);
    Screen::addWindow(dialog, 80);
    // The press is sent twice, through the screen's dispatch and straight to the window, so the
    // window has to refuse it by itself as well. Had it noted the button as held, no release would
    // come to clear it.
    Screen::dispatchMouse({window_.id(), REGION_LEFT_DOWN, 12, 12});
    mouse(REGION_LEFT_DOWN, 12, 12);
    EXPECT_EQ(Screen::capture(), nullptr);
    EXPECT_FALSE(instance_.cursorClipped);
    EXPECT_EQ(Screen::clipCount(), 0);
    EXPECT_TRUE(control_->kinds.empty());
    EXPECT_EQ(window_.heldButtons, 0u);
}

TEST_F(WindowFixture, LosingTheCaptureResetsControlsDropsFocusAndEndsTheClip) {
    createWithControl();
    mouse(REGION_LEFT_DOWN, 12, 12);
    ASSERT_EQ(window_.focus, control_.get());
    RecordingArea dialog(fourCharId("DLG0"), {0, 0, 1023, 767}, 1);
    // Adding the modal dialog in the middle of a press takes the capture away. No release reaches
    // the control, so reset is its only chance to leave the pressed state.
    Screen::addWindow(dialog, 80);
    EXPECT_EQ(window_.focus, nullptr);
    EXPECT_EQ(control_->resets, 1);
    EXPECT_FALSE(instance_.cursorClipped);
    EXPECT_EQ(Screen::clipCount(), 0);
    EXPECT_EQ(window_.region.priority, LAYER_PANEL + REGION_PRIORITY_BASE);
}

// The position is in window pixels. A windowHint of -1 asks for the callback, a positive one names
// a text and 0 gives no answer.
struct HintCase {
    const char* name;
    int32_t windowHint;
    int32_t x;
    int32_t y;
    int32_t result;
    uint8_t kind;
};

TEST_F(WindowFixture, WindowHintAnswersFromItsHintIdWhereNoControlAnswers) {
    const std::vector<HintCase> cases = {
        {"callback hint", -1, 50, 30, 1, HINT_CALLBACK},
        {"text hint", 12, 50, 30, 1, HINT_TEXT},
        {"no hint", 0, 50, 30, 0, HINT_NONE},
        {"outside", -1, 200, 30, 0, HINT_NONE},
    };
    createWithControl();
    // Position (50, 30) is inside the window but off the control, so the window's own hint
    // answers. At x = 200 the point is past the width of 160 and even a callback hint stays
    // silent.
    for (const HintCase& c : cases) {
        window_.hintId = c.windowHint;
        HintAnswer answer;
        EXPECT_EQ(window_.hintAt(c.x, c.y, &answer), c.result) << c.name;
        EXPECT_EQ(answer.kind, c.kind) << c.name;
        if (c.kind == HINT_CALLBACK) {
            EXPECT_EQ(answer.callback, &panelHintCallback) << c.name;
            EXPECT_EQ(answer.hintId, -1) << c.name;
            EXPECT_EQ(answer.windowId, WINDOW_ID_PANEL) << c.name;
            EXPECT_EQ(answer.controlId, 0) << c.name;
        }
    }
    // A control's own hint id answers with its control id.
    control_->hintId = -1;
    window_.hintId = 12;
    HintAnswer answer;
    EXPECT_EQ(window_.hintAt(12, 12, &answer), 1);
    EXPECT_EQ(answer.kind, HINT_CALLBACK);
    EXPECT_EQ(answer.controlId, 7);
}

TEST_F(WindowFixture, LayoutIndexBeyondTheRectangleTableFailsCleanly) {
    createWithControl();
    const PixelRect table[2] = {{0, 0, 5, 5}, {11, 11, 30, 30}};
    window_.setRectTable(table, 2);
    // The control's corner (10, 10) is also one pixel above rectangle 1, which starts at (11, 11).
    control_->x = 10; // one pixel left of rectangle 1 still counts
    control_->y = 10;
    EXPECT_EQ(window_.findControlInRect(1), control_.get());
    EXPECT_EQ(window_.findControlInRect(0), nullptr);
    // Index 2 equals the table's length and is the first one outside; -1 tests the other end.
    EXPECT_EQ(window_.findControlInRect(2), nullptr);
    EXPECT_EQ(window_.findControlInRect(-1), nullptr);
    EXPECT_EQ(window_.layoutRect(2), nullptr);
    // A null table with a count of 5 must count as empty, or index 0 would read through the null
    // pointer.
    window_.setRectTable(nullptr, 5);
    EXPECT_EQ(window_.findControlInRect(0), nullptr);
}

TEST_F(WindowFixture, WindowAtNegativeXNeverCopiesOffTheDisplay) {
    ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {-40, 700, 200, 767}, LAYER_PANEL, 1, 0));
    // Widening rounds down also below zero: -40 becomes -48, where a division that cuts towards
    // zero would give -32.
    ASSERT_EQ(window_.left, -48);
    Screen::redraw(0);
    const auto blits = screen_.callsOf(SLOT_COPY_IMAGE_TO_SCREEN);
    ASSERT_FALSE(blits.empty());
    for (const DrawCall& call : blits) {
        const auto rect = screenRectOf(call);
        ASSERT_TRUE(rect.has_value());
        EXPECT_TRUE(rect->within(screen_.screen()));
        // The source is the same part of the picture: screen x = window left + source x.
        EXPECT_EQ(call.arg(4), window_.left + call.arg(0));
        EXPECT_EQ(call.arg(5), window_.top + call.arg(1));
        EXPECT_EQ(call.arg(6), window_.width());
    }

    // A blit of the whole picture loses the columns left of the screen.
    screen_.clear();
    Screen::blitWindowRect(0, 0, window_.width(), window_.height(), window_.left, window_.top,
                           window_.target);
    const DrawCall* whole = screen_.last(SLOT_COPY_IMAGE_TO_SCREEN);
    ASSERT_NE(whole, nullptr);
    // The window is 256 pixels wide, from -48 to 207. The copy starts at source column 48, lands
    // at screen x = 0 and is 256 - 48 = 208 wide.
    EXPECT_EQ(whole->args[0], 48);
    EXPECT_EQ(whole->args[2], window_.width() - 48);
    EXPECT_EQ(whole->args[4], 0);
    // Entirely off the screen: nothing is copied.
    screen_.clear();
    // Sixteen pixels from x = -64 end at -49, so no column reaches the screen.
    Screen::blitWindowRect(0, 0, 16, 8, -64, 0, window_.target);
    EXPECT_EQ(screen_.count(SLOT_COPY_IMAGE_TO_SCREEN), 0u);
}

struct OverlapCase {
    const char* name;
    PixelRect blit;
    PixelRect cursor;
    PixelRect expected;
};

// The expected overlap is the common part of the blit, the cursor and the display, with inclusive
// edges. In the second case the blit starts at -48 and the cursor at -20, but the display starts
// at 0, which leaves 0 to 11.
TEST(CursorBlitOverlap, SaveUnderPartOfAWindowBlitNeverLeavesTheDisplay) {
    const std::vector<OverlapCase> cases = {
        {"cursor inside", {0, 0, 159, 55}, {10, 10, 41, 41}, {10, 10, 41, 41}},
        {"cursor over the left edge", {-48, 100, 111, 155}, {-20, 110, 11, 141}, {0, 110, 11, 141}},
        {"cursor over the bottom edge", {0, 700, 159, 800}, {50, 750, 81, 781}, {50, 750, 81, 767}},
        {"apart", {0, 0, 15, 7}, {100, 100, 131, 131}, {100, 100, 15, 7}},
    };
    for (const OverlapCase& c : cases) {
        const PixelRect overlap = cursorBlitOverlap(c.blit, c.cursor, 1024, 768);
        // Where nothing overlaps, only emptiness counts. The expected (100, 100)-(15, 7) has its
        // right edge left of its left edge, and the result may be empty in another way.
        if (c.expected.empty()) {
            EXPECT_TRUE(overlap.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(overlap, c.expected) << c.name;
        EXPECT_GE(overlap.left, 0) << c.name;
        EXPECT_LE(overlap.bottom, 767) << c.name;
    }
}

TEST_F(WindowFixture, ClipNeverReachesPastThePicture) {
    ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {96, 96, 255, 151}, LAYER_PANEL, 1, 0));
    window_.setClip(0, 0, 1023, 767);
    EXPECT_EQ((PixelRect{window_.target.clipLeft, window_.target.clipTop, window_.target.clipRight,
                         window_.target.clipBottom}),
              (PixelRect{0, 0, 159, 55}));
    // narrowClip takes screen positions: 100 - 96 = 4 on both axes, and the far edges become 103 -
    // 96 = 7 and 101 - 96 = 5.
    window_.narrowClip(100, 100, 103, 101);
    EXPECT_EQ((PixelRect{window_.target.clipLeft, window_.target.clipTop, window_.target.clipRight,
                         window_.target.clipBottom}),
              (PixelRect{4, 4, 7, 5}));
    // The fill asks for far more than the clip, so it may paint only columns 4 to 7 of rows 4 and
    // 5. Row 6 has to match the unpainted first pixel, and column 8 has to stay free of the
    // colour.
    window_.fillRect(-10, -10, 500, 500, 0x1234);
    EXPECT_EQ(window_.pixels[4 * 160 + 4], 0x1234);
    EXPECT_EQ(window_.pixels[6 * 160 + 4], window_.pixels[0]);
    EXPECT_NE(window_.pixels[4 * 160 + 8], 0x1234);
}

struct CountdownCase {
    int32_t value;
    const char* text;
};

TEST(CountdownTimer, ShowsMinutesAndSecondsOfWholeTicks) {
    // A second has 25 ticks and a part of one is dropped: 1499 / 25 gives 59 seconds, 1500 / 25
    // gives 60. Negative values show as zero, and minutes below ten get a leading blank so that
    // the text keeps its width.
    const std::vector<CountdownCase> cases = {
        {1499, " 0:59"}, {1500, " 1:00"}, {-1, " 0:00"}, {-5000, " 0:00"}, {15000, "10:00"}, {24, " 0:00"},
    };
    for (const CountdownCase& c : cases) {
        char text[COUNTDOWN_TEXT_BYTES];
        CountdownTimer::format(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST_F(ScreenFixture, CountdownOfALowerOwnerWaitsBehindTheHigherOne) {
    CountdownTimer timer;
    timer.show(10, 50, 4, 1, 1000, LAYER_COUNTDOWN);
    ASSERT_TRUE(timer.onScreen());
    EXPECT_EQ(Screen::findElementByLayer(LAYER_COUNTDOWN), &timer);
    // Owner 2 is below owner 4, so its value and colour are not taken over, but it is remembered
    // as waiting.
    timer.show(10, 50, 2, 3, 500, LAYER_COUNTDOWN);
    EXPECT_EQ(timer.value, 1000);
    EXPECT_EQ(timer.colourIndex, 1);
    // Owner 4 leaves and the timer stays up for the waiting owner 2. The old value 1000 remains
    // until that owner calls show again.
    timer.hide(4);
    EXPECT_TRUE(timer.onScreen());
    EXPECT_EQ(timer.value, 1000);
    timer.show(10, 50, 2, 3, 750, LAYER_COUNTDOWN);
    EXPECT_EQ(timer.value, 750);
    timer.hide(2);
    EXPECT_FALSE(timer.onScreen());
    // A hidden timer has right and bottom at -1.
    EXPECT_EQ(timer.right, -1);
    EXPECT_EQ(timer.bottom, -1);
}

DWORD g_now = 0;
// A plain function with a global behind it, since win32SetClock takes a function pointer.
DWORD fakeClock() {
    return g_now;
}

TEST_F(ScreenFixture, PauseIndicatorSwitchesOnlyAfterMoreThanASecond) {
    win32SetClock(fakeClock);
    g_now = 5000;
    showPauseIndicator();
    ASSERT_TRUE(pauseIndicator.onScreen());
    EXPECT_EQ(Screen::findElementByLayer(LAYER_PAUSE_INDICATOR), &pauseIndicator);
    EXPECT_EQ(pauseIndicator.phase, 0);
    // Exactly 1000 ms after the start is not yet enough; 1001 ms is.
    g_now = 6000;
    pauseIndicator.tick(1);
    EXPECT_EQ(pauseIndicator.phase, 0);
    g_now = 6001;
    pauseIndicator.tick(1);
    EXPECT_EQ(pauseIndicator.phase, 1);
    // The interval counts from the last switch at 6001, so 7002 is again 1001 ms later and the
    // phase returns to 0.
    g_now = 7002;
    pauseIndicator.tick(0);
    EXPECT_EQ(pauseIndicator.phase, 0);
    hidePauseIndicator();
    EXPECT_FALSE(pauseIndicator.onScreen());
    // The clock is global, so the real one has to come back for the tests that follow.
    win32SetClock(nullptr);
}

TEST_F(WindowFixture, ElementInvalidationRedrawsTheWindowBelowAndPresentsItsRuns) {
    ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {0, 600, 1023, 767}, LAYER_PANEL, 1, 0));
    // Draws the new window completely first. After the clear, the next redraw can only copy what
    // the timer invalidates, which is one blit of exactly the timer's rectangle.
    Screen::redraw(0);
    screen_.clear();
    CountdownTimer timer;
    timer.show(100, 650, 1, 0, 100, LAYER_COUNTDOWN);
    Screen::redraw(0);
    const auto blits = screen_.callsOf(SLOT_COPY_IMAGE_TO_SCREEN);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(screenRectOf(blits[0]), (ScreenRect{timer.left, timer.top, timer.right, timer.bottom}));
    // The screen keeps the address of this local timer, so it has to be taken off before the test
    // returns.
    timer.hide(1);
}

} // namespace
