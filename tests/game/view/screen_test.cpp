// The screen manager: window order and capture, input routing, scrolling, the map redraw cadence and
// the presentation of changed blocks.
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "platform/ddraw/ddraw.h"
#include "tests/game/view/block_snapshot.h"
#include "tests/game/view/screen_test_support.h"

// Drives the screen manager through its static interface and checks what comes out at both ends:
// the calls that recording areas log and the draw calls that reach the recording screen. Windows
// are added by layer, then input is dispatched or a frame is run with redraw, whose argument tells
// whether a game tick ran. Many tests run one redraw first, so that the marks and requests left by
// starting up or adding windows are used up before the part under test. The window list, the
// capture, the block grids, the session and the host's active flag are shared state that the
// fixture resets around each test.
const char MODULE_LOG_PREFIX[] = "ScreenTest: ";

namespace {

// Inclusive corners on block boundaries, with blocks 16 wide and 8 high: columns 6 to 15 and rows
// 12 to 18. Tests use it where the window's place does not matter.
constexpr PixelRect SOMEWHERE{96, 96, 255, 151};

// The list runs from the top down through lower. Layer 9 comes first, then the two windows of
// layer 5 with the newer on top, then layer 0, which gives the ids 4, 2, 1, 3.
TEST_F(ScreenFixture, NewerWindowOfTheSameLayerLiesOnTopAndRemovingItRequestsAFullRedraw) {
    RecordingArea first(1, SOMEWHERE), second(2, SOMEWHERE), lower(3, SOMEWHERE), higher(4, SOMEWHERE);
    Screen::addWindow(first, 5);
    Screen::addWindow(second, 5);
    Screen::addWindow(lower, 0);
    Screen::addWindow(higher, 9);
    std::vector<uint32_t> order;
    for (Area* w = Screen::topWindow(); w != nullptr; w = w->lower)
        order.push_back(w->id());
    EXPECT_EQ(order, (std::vector<uint32_t>{4, 2, 1, 3}));
    EXPECT_EQ(Screen::findWindowByLayer(5), &second);
    // The search from below finds the lowest window over layer 0, the older one of layer 5, while
    // the search by layer finds the newer one.
    EXPECT_EQ(Screen::firstWindowAbove(0), &first);
    EXPECT_EQ(Screen::findWindowById(3), &lower);

    // Uses up the redraw request still pending, so that the one seen after the removal can come
    // from the removal alone.
    Screen::redraw(0);
    ASSERT_FALSE(Screen::fullMapRedrawRequested());
    Screen::removeWindow(second);
    EXPECT_TRUE(Screen::fullMapRedrawRequested());
    EXPECT_FALSE(second.onScreen());
    // The neighbours must be joined again in both directions; here the link upwards from first has
    // to skip the removed window.
    EXPECT_EQ(first.higher, &higher);
    EXPECT_EQ(Screen::findWindowById(2), nullptr);
}

TEST_F(ScreenFixture, RemovingAWindowThatIsNotOnTheScreenChangesNothing) {
    RecordingArea shown(1, SOMEWHERE), never(2, SOMEWHERE);
    Screen::addWindow(shown, 3);
    Screen::redraw(0);
    Screen::removeWindow(never);
    EXPECT_FALSE(Screen::fullMapRedrawRequested());
    EXPECT_TRUE(never.log.empty());
    EXPECT_EQ(Screen::topWindow(), &shown);
}

// The capture ends up with nobody: the holder is told it lost it, and the dialog has to ask for it
// itself.
TEST_F(ScreenFixture, ModalWindowAddedTakesTheCaptureFromItsHolder) {
    RecordingArea holder(1, SOMEWHERE), dialog(2, SOMEWHERE, 1);
    Screen::addWindow(holder, 0);
    ASSERT_EQ(Screen::setCapture(&holder), 1);
    Screen::addWindow(dialog, 50);
    EXPECT_EQ(Screen::capture(), nullptr);
    EXPECT_EQ(holder.log, (std::vector<std::string>{"gained", "lost"}));
}

TEST_F(ScreenFixture, CaptureBelowAModalWindowIsRefusedAndChangesNothing) {
    RecordingArea below(1, SOMEWHERE), dialog(2, SOMEWHERE, 1), above(3, SOMEWHERE);
    Screen::addWindow(below, 0);
    Screen::addWindow(dialog, 50);
    Screen::addWindow(above, 60);
    // A refusal returns 0 and sends no notice, so the log of the refused window stays empty.
    EXPECT_EQ(Screen::setCapture(&below), 0);
    EXPECT_EQ(Screen::capture(), nullptr);
    EXPECT_TRUE(below.log.empty());
    EXPECT_EQ(Screen::setCapture(&above), 1);
    // A modal window blocks those below it but not itself, so the dialog may take the capture even
    // from a window above it, which is then told of the loss.
    EXPECT_EQ(Screen::setCapture(&dialog), 1);
    EXPECT_EQ(Screen::capture(), &dialog);
    EXPECT_EQ(above.log, (std::vector<std::string>{"gained", "lost"}));
}

TEST_F(ScreenFixture, MouseEventsReachOnlyTheWindowOfTheirRegionAboveAnyModalWindow) {
    RecordingArea below(1, SOMEWHERE), dialog(2, SOMEWHERE, 1), above(3, SOMEWHERE);
    Screen::addWindow(below, 0);
    Screen::addWindow(dialog, 50);
    Screen::addWindow(above, 60);
    // The first number of the event is the region, which here equals a window's id. Region 1
    // belongs to the window under the dialog, so its event is dropped and not passed to another
    // window.
    Screen::dispatchMouse({1, REGION_LEFT_DOWN, 5, 5});
    EXPECT_TRUE(below.log.empty());
    Screen::dispatchMouse({3, REGION_LEFT_DOWN, 5, 5});
    Screen::dispatchMouse({2, REGION_MOVE, 5, 5});
    EXPECT_EQ(above.log, (std::vector<std::string>{"mouse"}));
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"mouse"}));

    // A holder of the capture gets its own region's events and nobody gets the others'.
    ASSERT_EQ(Screen::setCapture(&above), 1);
    Screen::dispatchMouse({2, REGION_MOVE, 5, 5});
    Screen::dispatchMouse({3, REGION_MOVE, 5, 5});
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"mouse"}));
    EXPECT_EQ(above.log, (std::vector<std::string>{"mouse", "gained", "mouse"}));
}

TEST_F(ScreenFixture, KeysGoToTheHolderAloneOrDownToTheFirstModalWindow) {
    RecordingArea below(1, SOMEWHERE), dialog(2, SOMEWHERE, 1), above(3, SOMEWHERE);
    Screen::addWindow(below, 0);
    Screen::addWindow(dialog, 50);
    Screen::addWindow(above, 60);
    // The lowest window would accept the key, so a result of 0 proves that the offer stopped at
    // the dialog and never reached it.
    below.takesKeys = 1;
    EXPECT_EQ(Screen::offerKey({SOURCE_KEYBOARD, KBD_KEY_DOWN + 30, 0, 0}), 0);
    EXPECT_EQ(above.log, (std::vector<std::string>{"key"}));
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"key"}));
    EXPECT_TRUE(below.log.empty());

    Screen::removeWindow(dialog);
    // With the dialog gone, the capture alone now keeps the key from the lower window. The holder
    // declines it, and still nobody else is asked.
    ASSERT_EQ(Screen::setCapture(&above), 1);
    EXPECT_EQ(Screen::offerKey({SOURCE_KEYBOARD, KBD_KEY_DOWN + 30, 0, 0}), 0);
    EXPECT_TRUE(below.log.empty());
    Screen::releaseCapture(&above);
    EXPECT_EQ(Screen::offerKey({SOURCE_KEYBOARD, KBD_KEY_DOWN + 30, 0, 0}), 1);
    EXPECT_EQ(below.log, (std::vector<std::string>{"key"}));
}

struct ScrollCase {
    const char* name;
    int32_t x;
    int32_t y;
    std::vector<uint8_t> keys;
    Screen::ScrollStep expected;
};

// Steps from the edge and the arrows add up: at the left edge with left and up held, -32 - 64 =
// -96 across and -16 - 16 = -32 down. The direction comes from the pointer alone, so arrows in the
// middle of the screen leave it 0.
TEST_F(ScreenFixture, EdgeAndKeyScrollingFollowThePointerAndTheArrows) {
    const std::vector<ScrollCase> cases = {
        {"left edge", 5, 384, {}, {-32, 0, 5}},
        {"just inside the left margin", 9, 384, {}, {0, 0, 0}},
        {"right edge", 1019, 384, {}, {32, 0, 1}},
        {"top edge", 512, 5, {}, {0, -16, 7}},
        {"bottom right corner", 1023, 767, {}, {64, 32, 2}},
        {"left arrow", 512, 384, {DIK_ARROW_LEFT}, {-64, 0, 0}},
        {"down arrow", 512, 384, {DIK_ARROW_DOWN}, {0, 32, 0}},
        {"edge and arrow add", 5, 384, {DIK_ARROW_LEFT, DIK_ARROW_UP}, {-96, -32, 5}},
    };
    for (const ScrollCase& c : cases) {
        // Starts with all keys up in each case. A held key is marked by the high bit, 0x80, as in
        // DirectInput's keyboard state.
        uint8_t keys[KeyboardInput::KEY_COUNT] = {};
        for (uint8_t key : c.keys)
            keys[key] = 0x80;
        const Screen::ScrollStep step = Screen::scrollStepAt(c.x, c.y, keys);
        EXPECT_EQ(step.dx, c.expected.dx) << c.name;
        EXPECT_EQ(step.dy, c.expected.dy) << c.name;
        EXPECT_EQ(step.direction, c.expected.direction) << c.name;
    }
}

TEST_F(ScreenFixture, ScrollMarginTurnsTheCursorIntoTheScrollCursorUnlessAClipIsHeld) {
    RecordingArea map(1, {0, 0, 1023, 767});
    map.cursorIndex = 7;
    Screen::addWindow(map, 0);
    // The fixture puts the pointer at 512, 384; moving x to 5 brings it into the left margin while
    // y stays clear of the edges.
    mouseInput.x = 5;
    Screen::scrollFromInput();
    EXPECT_EQ(Screen::edgeDirection(), 5);
    CursorAnswer answer;
    Screen::cursorAt(5, 384, &answer);
    EXPECT_EQ(answer.index, 1);
    // The cursor's direction is one less than the edge direction: 5 on the left edge becomes 4.
    EXPECT_EQ(answer.direction, 4);

    Screen::raiseClipCount();
    Screen::scrollFromInput();
    // With a clip held, the pointer at the same place no longer counts as an edge, so the window's
    // own cursor, 7, is answered again.
    EXPECT_EQ(Screen::edgeDirection(), 0);
    Screen::cursorAt(5, 384, &answer);
    EXPECT_EQ(answer.index, 7);
}

struct CadenceCase {
    const char* name;
    uint32_t network;
    uint32_t lastTick;
    std::vector<uint32_t> drawnAt;
};

TEST_F(ScreenFixture, FramesWithATickRedrawTheMapOnlyPastTheThreshold) {
    // The map is drawn at tick 0 and again once the gap since its last drawing passes the
    // threshold. Single play draws every third tick, and network play waits 31 ticks, drawing at
    // 31 and 62.
    const std::vector<CadenceCase> cases = {
        {"single play", 0, 9, {3, 6, 9}},
        {"network play", 1, 70, {31, 62}},
    };
    for (const CadenceCase& c : cases) {
        // Starts each case from a fresh manager, so that the last drawing of the previous case
        // does not shift the expected ticks.
        ASSERT_TRUE(Screen::init());
        session.networkGame = c.network;
        session.tickCount = 0;
        RecordingArea map(1, {0, 0, 1023, 767});
        Screen::addWindow(map, 0);
        Screen::redraw(0);
        ASSERT_EQ(map.mapDraws, 1) << c.name;
        std::vector<uint32_t> drawnAt;
        for (uint32_t tick = 1; tick <= c.lastTick; ++tick) {
            session.tickCount = tick;
            const int32_t before = map.mapDraws;
            Screen::redraw(1);
            if (map.mapDraws != before)
                drawnAt.push_back(tick);
        }
        EXPECT_EQ(drawnAt, c.drawnAt) << c.name;

        // Asking for a full redraw draws in the very next frame.
        session.tickCount = c.lastTick + 1;
        // The gap alone would not cause a drawing here: tick 10 is one past the drawing at 9, and
        // tick 71 is nine past the one at 62.
        Screen::requestFullMapRedraw();
        const int32_t before = map.mapDraws;
        Screen::redraw(1);
        EXPECT_EQ(map.mapDraws, before + 1) << c.name;
        Screen::removeWindow(map);
    }
}

TEST_F(ScreenFixture, RegainedFocusRedrawsTheMapAndEveryWindowAndPresentsNothingWhileInactive) {
    RecordingArea map(1, {0, 0, 1023, 767}), panel(2, {0, 600, 1023, 767});
    Screen::addWindow(map, 0);
    Screen::addWindow(panel, 10);
    Screen::redraw(0);
    session.tickCount = 1;
    hostContext->window->active = 0;
    screen_.clear();
    Screen::redraw(1);
    EXPECT_EQ(screen_.count(SLOT_LOCK_PRIMARY_SURFACE), 0u);

    hostContext->window->active = 1;
    const int32_t mapDraws = map.mapDraws;
    const int32_t invalidations = panel.invalidations;
    session.tickCount = 2; // a tick frame that would leave the map undrawn
    Screen::redraw(1);
    EXPECT_EQ(map.mapDraws, mapDraws + 1);
    EXPECT_EQ(panel.invalidations, invalidations + 1);
    // Compares the map's count with the panel's earlier one, which works because both windows have
    // been invalidated equally often up to this point.
    EXPECT_EQ(map.invalidations, invalidations + 1);
    EXPECT_EQ(screen_.count(SLOT_LOCK_PRIMARY_SURFACE), 1u);
    EXPECT_EQ(screen_.count(SLOT_UNLOCK_PRIMARY_SURFACE), 1u);
}

TEST_F(ScreenFixture, RunsWithOnlyDirtyCellPresentationGoThroughSlot48AndOthersThroughSlot49) {
    // Presents what starting up has marked, so that the calls logged afterwards come from the
    // three rectangles below.
    Screen::redraw(0);
    screen_.clear();
    BlockGrid& grid = Screen::screenGrid();
    grid.markRect(SCREEN_PRESENT, 0, 0, 63, 7);
    grid.markRect(SCREEN_PRESENT_ALL, 512, 400, 527, 407);
    grid.markRect(SCREEN_PRESENT | SCREEN_PRESENT_ALL, 160, 200, 175, 207);
    Screen::redraw(0);
    const auto lit = screen_.callsOf(SLOT_PRESENT_RECT_LIT);
    const auto whole = screen_.callsOf(SLOT_PRESENT_RECT);
    ASSERT_EQ(lit.size(), 1u);
    // Slot 48 takes inclusive corners, so the four blocks go out as one run 0, 0, 63, 7. Slot 49
    // takes a position and a size, so one block is 16, 8.
    EXPECT_EQ(lit[0].args, (std::vector<int64_t>{0, 0, 63, 7}));
    ASSERT_EQ(whole.size(), 2u);
    // The run at row 200 comes before the one at row 400 although it was marked later: runs follow
    // the grid from the top down.
    EXPECT_EQ(whole[0].args, (std::vector<int64_t>{160, 200, 16, 8}));
    EXPECT_EQ(whole[1].args, (std::vector<int64_t>{512, 400, 16, 8}));
    EXPECT_EQ(BlockSnapshot::of(grid).countMarked(SCREEN_PRESENT | SCREEN_PRESENT_ALL), 0u);
    // Presenting happens while the display is locked.
    EXPECT_EQ(
        screen_.slotSequence({SLOT_LOCK_PRIMARY_SURFACE, SLOT_PRESENT_RECT_LIT, SLOT_UNLOCK_PRIMARY_SURFACE}),
        (std::vector<int32_t>{SLOT_LOCK_PRIMARY_SURFACE, SLOT_PRESENT_RECT_LIT,
                              SLOT_UNLOCK_PRIMARY_SURFACE}));
}

TEST_F(ScreenFixture, OneFrameOverlayIsPresentedInThisFrameAndTheNext) {
    Screen::redraw(0);
    BlockGrid& grid = Screen::screenGrid();
    grid.markRect(SCREEN_ONE_FRAME | SCREEN_PRESENT, 320, 240, 335, 247);
    std::vector<size_t> presented;
    for (int frame = 0; frame < 3; ++frame) {
        screen_.clear();
        Screen::redraw(0);
        presented.push_back(screen_.count(SLOT_PRESENT_RECT_LIT));
    }
    // The second presentation comes without any new marking, and the third frame has nothing left
    // to present. The block at 320, 240 is cell 320 / 16 = 20, 240 / 8 = 30.
    EXPECT_EQ(presented, (std::vector<size_t>{1, 1, 0}));
    EXPECT_EQ(grid.cell(20, 30) & SCREEN_ONE_FRAME, 0);
}

TEST_F(ScreenFixture, FailedLockPresentsNothingAndKeepsThePlanesForALaterFrame) {
    Screen::redraw(0);
    Screen::screenGrid().markRect(SCREEN_PRESENT_ALL, 0, 0, 15, 7);
    screen_.setAnswer(SLOT_LOCK_PRIMARY_SURFACE, 0);
    // Empties the log but not the answers, so the refused lock set above still holds for the next
    // frame.
    screen_.clear();
    Screen::redraw(0);
    EXPECT_EQ(screen_.count(SLOT_PRESENT_RECT), 0u);
    // A lock that failed must not be followed by an unlock.
    EXPECT_EQ(screen_.count(SLOT_UNLOCK_PRIMARY_SURFACE), 0u);
    EXPECT_NE(Screen::screenGrid().cell(0, 0) & SCREEN_PRESENT_ALL, 0);
    screen_.setAnswer(SLOT_LOCK_PRIMARY_SURFACE, 1);
    Screen::redraw(0);
    EXPECT_EQ(screen_.count(SLOT_PRESENT_RECT), 1u);
}

// The panel covers the first two block columns. Without a layer given, its blocks are skipped and
// columns 2 and 3 are marked. With layer 10 the panel is not above the layer, so all four columns
// are marked.
TEST_F(ScreenFixture, MarkingBelowWindowsSkipsTheWindowsAboveTheLayer) {
    RecordingArea panel(1, {0, 0, 31, 15});
    Screen::addWindow(panel, 10);
    Screen::markScreenBelowWindows(SCREEN_RESTORE, {0, 0, 63, 15});
    Screen::markInterfaceBelowWindows(INTERFACE_REDRAW, {0, 0, 63, 15}, 10);
    const BlockSnapshot screen = BlockSnapshot::of(Screen::screenGrid());
    const BlockSnapshot interface = BlockSnapshot::of(Screen::interfaceGrid());
    EXPECT_EQ(screen.rows(SCREEN_RESTORE)[0].substr(0, 5), "..##.");
    EXPECT_EQ(interface.rows(INTERFACE_REDRAW)[0].substr(0, 5), "####.");
    // The scratch plane must be empty again afterwards, or its leftovers could mix into the next
    // marking.
    EXPECT_EQ(screen.countMarked(SCREEN_SCRATCH), 0u);
}

TEST_F(ScreenFixture, InterfaceUpdateTicksEveryWindowWithTheModalFlagsAboveIt) {
    RecordingArea map(1, SOMEWHERE), dialog(2, SOMEWHERE, 1), top(3, SOMEWHERE);
    Screen::addWindow(map, 0);
    Screen::addWindow(dialog, 50);
    Screen::addWindow(top, 60);
    GameInterface::update(1);
    GameInterface::update(0);
    using Ticks = std::vector<std::pair<uint32_t, uint32_t>>;
    // Each pair is the tick flag passed to update and the modal flags of the windows above. The
    // dialog does not count itself, so the map below it is the one that sees 1.
    EXPECT_EQ(top.ticks, (Ticks{{1, 0}, {0, 0}}));
    EXPECT_EQ(dialog.ticks, (Ticks{{1, 0}, {0, 0}}));
    EXPECT_EQ(map.ticks, (Ticks{{1, 1}, {0, 1}}));
}

// A DirectDraw object that only counts the vertical blanks waited for.
class BlankCountingDirectDraw : public IDirectDraw {
  public:
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }
    HRESULT SetDisplayMode(DWORD, DWORD, DWORD) override { return DD_OK; }
    HRESULT RestoreDisplayMode() override { return DD_OK; }
    // Reports failure and leaves the surface pointer untouched, so a caller must not use it.
    HRESULT CreateSurface(const DDSurfaceDesc*, IDirectDrawSurface**, void*) override {
        return DDERR_GENERIC;
    }
    HRESULT WaitForVerticalBlank(DWORD flags, HANDLE) override {
        waits.push_back(flags);
        return DD_OK;
    }
    // Returns 0 without deleting anything, because the object lives on the test's stack.
    DWORD Release() override { return 0; }
    std::vector<DWORD> waits;
};

// Four frames run but two waits are expected: the third frame finds the window inactive and the
// fourth has its lock refused, so neither presents or waits.
TEST_F(ScreenFixture, EveryPresentedFrameWaitsForTheVerticalBlankOnce) {
    BlankCountingDirectDraw directDraw;
    screen_.desc().directDraw = &directDraw;
    Screen::redraw(0);
    Screen::redraw(0);
    hostContext->window->active = 0;
    Screen::redraw(0);
    screen_.setAnswer(SLOT_LOCK_PRIMARY_SURFACE, 0);
    hostContext->window->active = 1;
    Screen::redraw(0);
    EXPECT_EQ(directDraw.waits, (std::vector<DWORD>{DDWAITVB_BLOCKBEGIN, DDWAITVB_BLOCKBEGIN}));
    // The screen belongs to the fixture and outlives this local object, so the pointer is taken
    // back before it would dangle during TearDown.
    screen_.desc().directDraw = nullptr;
}

} // namespace
