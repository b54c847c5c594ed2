// The recording screen: what a test of the view reads back from it must be what the code called.
#include "tests/game/view/recording_draw_table.h"

#include "engine/frame/module_frame.h"
#include "platform/ddraw/ddraw.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

// Checks the recording screen that the view tests draw on, by calling entries of its draw table
// and reading back what was logged. A call made through table() lands in a log with its slot
// number, name, arguments and clip, and count, last, callsOf and slotSequence read that log. The
// descriptor from desc() carries the clip, buffers and lock state that the table's calls work
// with. Tests clear the log between cases so that counts belong to the call just made. The last
// tests cover attaching to the host and turning a logged call into a screen rectangle.
const char MODULE_LOG_PREFIX[] = "ViewKitTest: ";

namespace {

// One table call with the slot number, name and arguments its log entry must carry. Arguments are
// compared as int64_t, so pointers are listed by their numeric address.
struct SlotCase {
    int32_t slot;
    const char* name;
    std::function<void(DrawTable&)> call;
    std::vector<int64_t> args;
};

uint16_t g_pixels[4];
// Points two bytes past g_pixels so that the two pointer arguments have different addresses. If a
// slot logged them in the wrong order, the argument comparison would fail.
const SpriteFrame* const FRAME = reinterpret_cast<const SpriteFrame*>(&g_pixels[1]);
const int64_t FRAME_ADDRESS = static_cast<int64_t>(reinterpret_cast<intptr_t>(FRAME));
const int64_t PIXELS_ADDRESS = static_cast<int64_t>(reinterpret_cast<intptr_t>(g_pixels));

TEST(RecordingScreen, EachSlotRecordsItsNumberNameAndArgumentsInOrder) {
    const std::vector<SlotCase> cases = {
        {9, "scrollRing", [](DrawTable& t) { t.scrollRing(-64, 32); }, {-64, 32}},
        {29,
         "drawSpriteRle7",
         [](DrawTable& t) { t.drawSpriteRle7(5, -7, g_pixels, FRAME); },
         {5, -7, PIXELS_ADDRESS, FRAME_ADDRESS}},
        {33,
         "drawSpriteRle6Sorted",
         [](DrawTable& t) { t.drawSpriteRle6Sorted(1, 2, 300, g_pixels, FRAME); },
         {1, 2, 300, PIXELS_ADDRESS, FRAME_ADDRESS}},
        {41, "fillRect", [](DrawTable& t) { t.fillRect(10, 20, 30, 40, 0xF800); }, {10, 20, 30, 40, 0xF800}},
        {48, "presentRectLit", [](DrawTable& t) { t.presentRectLit(0, 8, 15, 15); }, {0, 8, 15, 15}},
        {49, "presentRect", [](DrawTable& t) { t.presentRect(16, 0, 32, 8); }, {16, 0, 32, 8}},
        {53, "resetDepthPlane", [](DrawTable& t) { t.resetDepthPlane(); }, {}},
        {54,
         "copyImageToScreen",
         [](DrawTable& t) { t.copyImageToScreen(4, 0, 100, 50, -4, 96, 160, g_pixels); },
         {4, 0, 100, 50, -4, 96, 160, PIXELS_ADDRESS}},
        {59, "dropDirectDraw", [](DrawTable& t) { t.dropDirectDraw(); }, {}},
    };
    RecordingScreen screen(640, 480);
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clear();
        c.call(screen.table());
        // Stops the test here if nothing was logged, because the next line dereferences last(),
        // which is null for an empty log.
        ASSERT_EQ(screen.count(), 1u);
        const DrawCall& call = *screen.last();
        EXPECT_EQ(call.slot, c.slot);
        EXPECT_STREQ(call.name, c.name);
        // The name stored in the call and the name looked up by number must agree, since tests may
        // use either one.
        EXPECT_STREQ(drawSlotName(c.slot), c.name);
        EXPECT_EQ(call.args, c.args);
    }
}

TEST(RecordingScreen, EverySlotOfTheTableIsRecorded) {
    // The table is read as a plain array of pointers. Slots count from 1 and the array from 0, so
    // slot 1 is entries[0] and slot DRAW_SLOT_COUNT is the last entry.
    RecordingScreen screen;
    // Every entry is a recording function; the names cover the table and nothing beyond it.
    const auto* entries = reinterpret_cast<void* const*>(&screen.table());
    for (int32_t slot = 1; slot <= DRAW_SLOT_COUNT; ++slot) {
        EXPECT_NE(entries[slot - 1], nullptr) << slot;
        EXPECT_STRNE(drawSlotName(slot), "") << slot;
    }
    // Numbers just outside the table, 0 and DRAW_SLOT_COUNT + 1, give an empty string and not
    // null, so the result can be compared as text.
    EXPECT_STREQ(drawSlotName(0), "");
    EXPECT_STREQ(drawSlotName(DRAW_SLOT_COUNT + 1), "");
    EXPECT_STREQ(drawSlotName(SLOT_COPY_RECT_TO_IMAGE), "copyRectToImage");
}

// The wait is a DirectDraw method and not a table slot, yet it must enter the same log under its
// own number. That lets a test check where the wait falls between locking and presenting.
TEST(RecordingScreen, VerticalBlankWaitIsLoggedWithTheSlots) {
    RecordingScreen screen;
    ASSERT_NE(screen.desc().directDraw, nullptr);
    screen.table().lockPrimarySurface();
    EXPECT_EQ(screen.desc().directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    screen.table().presentRect(0, 0, 16, 8);
    EXPECT_EQ(screen.slotSequence(), (std::vector<int32_t>{SLOT_LOCK_PRIMARY_SURFACE,
                                                           CALL_WAIT_FOR_VERTICAL_BLANK, SLOT_PRESENT_RECT}));
    ASSERT_NE(screen.last(CALL_WAIT_FOR_VERTICAL_BLANK), nullptr);
    // The flag DDWAITVB_BLOCKBEGIN is logged as 1 and the null event handle as 0.
    EXPECT_EQ(screen.last(CALL_WAIT_FOR_VERTICAL_BLANK)->args, (std::vector<int64_t>{1, 0}));
    EXPECT_STREQ(screen.last(CALL_WAIT_FOR_VERTICAL_BLANK)->name, "WaitForVerticalBlank");
}

// The clip must be copied into the log entry when the call is made. If the entry referred to the
// live descriptor, all three fills would show the clip left at the end.
TEST(RecordingScreen, EachCallKeepsTheClipOfItsMoment) {
    RecordingScreen screen(800, 600);
    // Rectangles hold inclusive corners, so a width of 800 ends at column 799 and a height of 600
    // at row 599.
    EXPECT_EQ(screen.screen(), (ScreenRect{0, 0, 799, 599}));
    screen.table().fillRect(0, 0, 4, 4, 1);
    screen.desc().clipLeft = 100;
    screen.desc().clipBottom = 200;
    screen.table().fillRect(0, 0, 4, 4, 2);
    screen.table().resetScreenDescriptor(); // puts the clip back on the whole screen
    screen.table().fillRect(0, 0, 4, 4, 3);

    const std::vector<DrawCall> fills = screen.callsOf(SLOT_FILL_RECT);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].clip, (ScreenRect{0, 0, 799, 599}));
    EXPECT_EQ(fills[1].clip, (ScreenRect{100, 0, 799, 200}));
    EXPECT_EQ(fills[2].clip, (ScreenRect{0, 0, 799, 599}));
}

TEST(RecordingScreen, QueriesSelectSlotsAndKeepOrder) {
    RecordingScreen screen;
    DrawTable& t = screen.table();
    t.presentRectLit(0, 0, 15, 7);
    t.fillRect(1, 1, 1, 1, 0);
    t.presentRect(16, 0, 16, 8);
    t.presentRectLit(0, 8, 15, 15);

    EXPECT_EQ(screen.slotSequence(), (std::vector<int32_t>{48, 41, 49, 48}));
    // The filter names slot 49 before 48, but the result keeps the order of the calls: 48, 49, 48.
    // The fillRect, slot 41, is dropped.
    EXPECT_EQ(screen.slotSequence({SLOT_PRESENT_RECT, SLOT_PRESENT_RECT_LIT}),
              (std::vector<int32_t>{48, 49, 48}));
    EXPECT_EQ(screen.count(SLOT_PRESENT_RECT_LIT), 2u);
    ASSERT_NE(screen.last(SLOT_PRESENT_RECT_LIT), nullptr);
    // Both lit calls start at column 0, so the second argument tells them apart: 0 in the first
    // and 8 in the latest.
    EXPECT_EQ(screen.last(SLOT_PRESENT_RECT_LIT)->arg(1), 8);
    EXPECT_EQ(screen.last(SLOT_DRAW_ELLIPSE), nullptr);
    screen.clear();
    EXPECT_EQ(screen.count(), 0u);
    EXPECT_EQ(screen.last(), nullptr);
}

TEST(RecordingScreen, LockExposesTheDisplayUntilUnlockAndCanBeRefused) {
    RecordingScreen screen(320, 200);
    EXPECT_EQ(screen.desc().surfacePixels, nullptr);
    EXPECT_NE(screen.table().lockPrimarySurface(), 0);
    ASSERT_NE(screen.desc().surfacePixels, nullptr);
    // The pitch is in bytes: 320 pixels of two bytes each make 640.
    EXPECT_EQ(screen.desc().lockedPitch, 640);
    screen.desc().surfacePixels[320 * 200 - 1] = 7; // the whole display is there
    screen.table().unlockPrimarySurface();
    EXPECT_EQ(screen.desc().surfacePixels, nullptr);

    // An answer of 0 makes the lock fail, and the descriptor must then keep its null pixel
    // pointer, as after an unlock.
    screen.setAnswer(SLOT_LOCK_PRIMARY_SURFACE, 0);
    EXPECT_EQ(screen.table().lockPrimarySurface(), 0);
    EXPECT_EQ(screen.desc().surfacePixels, nullptr);
    screen.setAnswer(SLOT_DRAW_TEXT_WIDTH, 42);
    EXPECT_EQ(screen.table().drawTextWidth("x", nullptr), 42);
}

TEST(RecordingScreen, HeadlessBuffersCoverTheScreen) {
    RecordingScreen screen(64, 32);
    const ScreenDesc& desc = screen.desc();
    EXPECT_EQ(desc.pitch, 128);
    EXPECT_EQ(desc.ringOrigin, 0);
    EXPECT_EQ(desc.wrapRow, 32);
    ASSERT_NE(desc.depthBuffer, nullptr);
    // Writes the last pixel's entry, index 2047 for 64 x 32, in each buffer; a buffer smaller than
    // the screen would be overrun here.
    desc.depthBuffer[64 * 32 - 1] = 1;
    desc.workBuffer[64 * 32 - 1] = 1;
    desc.backgroundBuffer[64 * 32 - 1] = 1;
    // Red in the top five bits and green starting at bit 5 fit the 5-6-5 pixel layout.
    EXPECT_EQ(desc.redMask[0], 0xF800);
    EXPECT_EQ(desc.greenShift, 5);
}

TEST(RecordingScreen, AttachingMakesItTheHostsScreenUntilDestroyed) {
    HostContext* before = hostContext;
    {
        // The inner scope ends the screen's life before the final check, which expects the earlier
        // host context, null or not, to be back in place.
        RecordingScreen screen;
        screen.attachToHost();
        ASSERT_NE(hostContext, nullptr);
        ASSERT_NE(hostContext->shared, nullptr);
        EXPECT_EQ(hostContext->shared->screen, &screen.desc());
        ASSERT_NE(hostContext->window, nullptr);
        EXPECT_EQ(hostContext->window->active, 1u);
    }
    EXPECT_EQ(hostContext, before);
}

struct RectCase {
    const char* name;
    std::function<void(DrawTable&)> call;
    std::optional<ScreenRect> rect;
};

// Slots lay out their arguments differently, and the rectangle must come out as inclusive corners
// for each. A sized call at 16 with width 32 ends at 16 + 32 - 1 = 47. The blit uses its
// destination: -4 + 10 - 1 = 5 and 96 + 5 - 1 = 100. A zero width, or a right edge left of the
// left one, gives no rectangle.
TEST(RecordingScreen, ScreenRectangleOfACallFollowsTheSlotsLayout) {
    const std::vector<RectCase> cases = {
        {"sized", [](DrawTable& t) { t.presentRect(16, 8, 32, 16); }, ScreenRect{16, 8, 47, 23}},
        {"corners", [](DrawTable& t) { t.presentRectLit(16, 8, 31, 15); }, ScreenRect{16, 8, 31, 15}},
        {"blit destination", [](DrawTable& t) { t.copyImageToScreen(4, 2, 10, 5, -4, 96, 160, g_pixels); },
         ScreenRect{-4, 96, 5, 100}},
        {"save-under", [](DrawTable& t) { t.copyRectToImage(3, 4, 2, 2, 0, 0, 2, g_pixels); },
         ScreenRect{3, 4, 4, 5}},
        {"empty width", [](DrawTable& t) { t.fillRect(3, 4, 0, 2, 0); }, std::nullopt},
        {"inverted corners", [](DrawTable& t) { t.presentRectLit(9, 0, 8, 0); }, std::nullopt},
        {"no rectangle", [](DrawTable& t) { t.scrollRing(1, 1); }, std::nullopt},
    };
    RecordingScreen screen;
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clear();
        c.call(screen.table());
        ASSERT_NE(screen.last(), nullptr);
        EXPECT_EQ(screenRectOf(*screen.last()), c.rect);
    }
    EXPECT_TRUE((ScreenRect{0, 0, 10, 10}).within(screen.screen()));
    // The rectangle is not cut to the screen, so a blit starting at column -4 is reported as
    // reaching outside.
    EXPECT_FALSE((ScreenRect{-4, 96, 5, 100}).within(screen.screen()));
}

} // namespace
