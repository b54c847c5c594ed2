// The minimap in a panel-sized window: its scale and projection, the diamond it claims in the hit
// mask, the map picture it draws, the view following a left drag, the right-press order, the Ctrl
// press, alert marks and the refresh every 64 ticks.
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/avia_list.h"
#include "game/view/user_palette.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/view/map_view/map_view.h"
#include "game/view/panel/minimap.h"
#include "game/view/panel/panel.h"
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/view/screen_test_support.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

// A const at namespace scope has internal linkage in C++, so the extern declaration comes first to
// give the definition below external linkage and let other modules link to it.
extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "PanelTest: ";

namespace {

// Fills the picture before a draw, so a pixel that still holds it afterwards was not written. It
// has to differ from the colours the tests expect to be drawn.
constexpr uint16_t SENTINEL = 0x1234;
// Every channel is full, which makes halving easy to follow: 31, 63, 31 become 15, 31, 15, and
// packed as 5-6-5 that is 0x7BEF.
constexpr uint16_t MAP_COLOUR = 0xFFFF;
// The origin of the minimap in the test window.
constexpr int32_t ORIGIN_X = 512;
// Both origin values are window pixels. The test window starts at screen row 560, so the minimap's
// top lies on screen row 580.
constexpr int32_t ORIGIN_Y = 20;

// A game mode that records the panel's flag commands.
class RecordingGame final : public QuietGame {
  public:
    void panelFlagCommand(int32_t kind, int32_t x, int32_t y) override {
        flagCommands.push_back({kind, x, y});
    }
    // Counts the query and gives the same answer for every cell, so a test can tell how often the
    // game mode was asked but not for which cell.
    int32_t flagAt(int32_t, int32_t) override {
        ++flagQueries;
        return -1;
    }

    struct Command {
        int32_t kind;
        int32_t x;
        int32_t y;
        // Comparing whole vectors of commands in EXPECT_EQ needs this operator; the default
        // compares kind, x and y in turn.
        bool operator==(const Command&) const = default;
    };
    std::vector<Command> flagCommands;
    int32_t flagQueries = 0;
};

// The hooks are plain functions with no object behind them, so what they read and record lives at
// file level. SetUp resets both variables, or one test's modifier or points would reach the next.
uint8_t g_modifiers = 0;
std::vector<std::pair<int32_t, int32_t>> g_mapPoints;

uint8_t heldModifiers() {
    return g_modifiers;
}
void recordMapPoint(int32_t gx, int32_t gy) {
    g_mapPoints.push_back({gx, gy});
}

class MinimapTest : public ScreenFixture {
  protected:
    // The base fixture sets up the screen first, because the window created at the end is put on
    // it. Hooks and clock are in place before a test can send the minimap an event.
    void SetUp() override {
        ScreenFixture::SetUp();
        g_modifiers = 0;
        g_mapPoints.clear();
        // Static, so that the pointer handed to setMinimapHooks stays valid after SetUp returns;
        // TearDown takes it back with a null. The modifier and map point hooks are the test's own,
        // while the chat hook is the game's real function.
        static constexpr MinimapHooks HOOKS{
            .modifierKeys = heldModifiers, .chatMapPoint = chatInputMapPoint, .mapPoint = recordMapPoint};
        setMinimapHooks(&HOOKS);
        // Time stands still at 1000 unless a test changes g_now, so results do not depend on how
        // fast the test runs.
        win32SetClock(clock);
        g_now = 1000;
        session.tickCount = 0;
        // The rectangle's right and bottom are inclusive: 1024 columns by 208 rows, from 560 to
        // 767.
        ASSERT_TRUE(window_.create(WINDOW_ID_PANEL, {0, 560, 1023, 767}, LAYER_PANEL, -1, 0));
    }
    void TearDown() override {
        // The minimap is one object shared by all tests and outlives this window, so it is
        // detached before the window goes. The check passes over a test that has already detached
        // it.
        if (theMinimap().owner != nullptr)
            window_.detachControl(theMinimap());
        window_.destroy();
        MapView::done();
        setMinimapHooks(nullptr);
        win32SetClock(nullptr);
        playerSideBit[0] = 0;
        mapInfo.width = 0;
        mapInfo.height = 0;
        ScreenFixture::TearDown();
    }

    static DWORD clock() { return g_now; }

    // A map of the size, every cell seen by the local side, and the minimap attached at the origin.
    void openMap(int32_t width, int32_t height) {
        // Sets the size in the global map first, then clears the layers and fills the visibility
        // and picture. The control is attached last, when the map it shows is complete.
        mapInfo.width = width;
        mapInfo.height = height;
        clearMapLayers();
        Net::localPlayer = 0;
        playerSideBit[0] = 1; // the local player is on side 0
        for (int32_t cy = 0; cy < height; ++cy)
            for (int32_t cx = 0; cx < width; ++cx)
                mapGrid.cellVisibility[cellIndex(cx, cy)] = 0xFF;
        // With one colour for the whole map, a different colour inside the diamond can only come
        // from fog, highlighted sites, units or the view frame.
        for (uint16_t& pixel : mapGrid.miniMapPixels)
            pixel = MAP_COLOUR;
        // A fatal assertion returns from openMap only, not from the test that called it, so the
        // steps below are skipped while the test itself runs on.
        ASSERT_TRUE(MapView::init());
        // The position is set before attaching: the tests look for the diamond in the window's hit
        // mask at this origin as soon as openMap returns.
        theMinimap().place(ORIGIN_X, ORIGIN_Y);
        window_.addControl(theMinimap(), PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    }
    // Takes pixels relative to the minimap's origin, where negative columns are normal because the
    // diamond spreads to both sides of it. The hit mask is stepped by the window's width.
    uint8_t maskAt(int32_t mx, int32_t my) const {
        return window_.hitMask[(ORIGIN_Y + my) * window_.width() + ORIGIN_X + mx];
    }
    // Unlike the hit mask, the picture is stepped by the target's pitch, counted here in 16-bit
    // pixels and not in bytes.
    uint16_t pixelAt(int32_t mx, int32_t my) const {
        return window_.pixels[(ORIGIN_Y + my) * window_.target.pitch + ORIGIN_X + mx];
    }
    // Writes width times height pixels in one run, ignoring the pitch; it covers the picture
    // exactly when the pitch equals the width.
    void fillPicture(uint16_t colour) {
        for (int32_t i = 0; i < window_.width() * window_.height(); ++i)
            window_.pixels[i] = colour;
    }
    // Hands the event straight to the control, past the screen's own routing, so the hit mask
    // plays no part in whether it arrives.
    void mouse(uint32_t kind, int32_t mx, int32_t my) {
        theMinimap().onMouse({window_.id(), kind, ORIGIN_X + mx, ORIGIN_Y + my});
    }
    // Where the camera is asked to go for a pointer at minimap pixel (mx, my).
    std::pair<int32_t, int32_t> cameraFor(int32_t mx, int32_t my) const {
        // One minimap pixel stands for 32 * scale world pixels, and half the view is taken off to
        // centre the pointed place. At scale 2, pixel (10, 40) is world point (640, 2560); with a
        // 1024 x 768 view the camera is asked for (128, 2176).
        const int32_t step = 32 * theMinimap().scale;
        return {step * mx - MapView::width() / 2, step * my - MapView::height() / 2};
    }
    // Reads the position asked for, which the mouse tests can check without calling applyCamera.
    std::pair<int32_t, int32_t> wanted() const { return {MapView::wantedX(), MapView::wantedY()}; }

    // Static because clock() is passed as a plain function and has no fixture object to read from.
    static inline DWORD g_now = 0;
    Window window_;
};

TEST(MinimapScale, FollowsTheLongerSideInStepsOf128Cells) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t scale;
    };
    // The sizes sit on both sides of each step: 128 gives 1 and 129 gives 2, 256 gives 2 and 257
    // gives 3, 384 gives 3 and 385 gives 4. Either side may be the longer one.
    const Case cases[] = {{300, 200, 3}, {128, 512, 4}, {128, 128, 1}, {129, 8, 2},
                          {256, 256, 2}, {8, 257, 3},   {384, 384, 3}, {385, 100, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(minimapScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST(MinimapProjection, CellsAndPixelsOnATable) {
    // Cells whose scaled column and row differ by an even number come back exactly; the others
    // come back as the cell the pixel's left half belongs to.
    struct Case {
        int32_t cx, cy, s;
        int32_t px, py;
        int32_t backX, backY;
    };
    // With a = cx / s and b = cy / s, the rows fit px = a - b and py = (a + b) / 2, rounded down.
    // Cell (7, 3) at scale 2 has a = 3 and b = 1, hence pixel (2, 2). Cell (0, 5) comes back as
    // (-1, 5), so the way back can give a column just off the map.
    const Case cases[] = {
        {10, 4, 1, 6, 7, 10, 4}, {20, 8, 2, 6, 7, 20, 8},        {30, 12, 3, 6, 7, 30, 12},
        {0, 4, 1, -4, 2, 0, 4},  {100, 100, 4, 0, 25, 100, 100}, {3, 0, 1, 3, 1, 2, 0},
        {0, 5, 1, -5, 2, -1, 5}, {7, 3, 2, 2, 2, 6, 2},          {11, 11, 3, 0, 3, 9, 9},
    };
    for (const Case& c : cases) {
        const MinimapPoint pixel = minimapPixelOfCell(c.cx, c.cy, c.s);
        EXPECT_EQ(pixel.x, c.px) << c.cx << "," << c.cy << " s " << c.s;
        EXPECT_EQ(pixel.y, c.py) << c.cx << "," << c.cy << " s " << c.s;
        const MinimapPoint back = minimapCellOfPixel(pixel.x, pixel.y, c.s);
        EXPECT_EQ(back.x, c.backX) << c.cx << "," << c.cy << " s " << c.s;
        EXPECT_EQ(back.y, c.backY) << c.cx << "," << c.cy << " s " << c.s;
    }
}

TEST_F(MinimapTest, DiamondInTheHitMaskLeavesOutTheBorder) {
    struct Case {
        int32_t width;
        int32_t height;
        int32_t firstRow; // the marked rows of the centre column (relative to the origin)
        int32_t lastRow;
    };
    // Column 0 holds the cells with equal scaled column and row. The rows fit 4 / s for the first
    // and (shorter side - 4 - s) / s for the last, rounded down. For 300 x 200 at scale 3 that is
    // 4 / 3 = 1 and 193 / 3 = 64.
    for (const Case& c : {Case{128, 128, 4, 123}, Case{256, 256, 2, 125}, Case{300, 200, 1, 64}}) {
        openMap(c.width, c.height);
        const int32_t s = theMinimap().scale;
        for (int32_t my = -2; my < c.lastRow + 3; ++my)
            EXPECT_EQ(maskAt(0, my), my >= c.firstRow && my <= c.lastRow ? MINIMAP_MASK : 0)
                << c.width << " x " << c.height << " row " << my;
        // The playable corners are in, the border cells beyond them out.
        for (auto [cx, cy, in] : {std::tuple{4, 4, true}, std::tuple{0, 0, false},
                                  std::tuple{c.width - 4 - s, c.height - 4 - s, true},
                                  std::tuple{c.width - 1, c.height - 1, false}}) {
            const MinimapPoint p = minimapPixelOfCell(cx, cy, s);
            EXPECT_EQ(maskAt(p.x, p.y), in ? MINIMAP_MASK : 0) << cx << "," << cy;
        }
        // Detaching has to clear the diamond from the hit mask. It also frees the shared minimap
        // for the next size, as openMap attaches it again.
        window_.detachControl(theMinimap());
        for (int32_t my = 0; my < c.lastRow + 3; ++my)
            EXPECT_EQ(maskAt(0, my), 0) << "detached, row " << my;
        MapView::done();
    }
}

TEST_F(MinimapTest, DrawsTheMapPictureHalvedWhereUnseenAndNothingOnTheBorder) {
    openMap(128, 128);
    // The only cell on the map that the local side does not see. At scale 1 cell (n, n) lies in
    // column 0, row n, so it shows at row 20.
    mapGrid.cellVisibility[cellIndex(20, 20)] = 0;
    // The view frame and units stay away from the probed pixels: the camera looks elsewhere.
    MapView::setCamera(-4000, 4000);
    (void)MapView::applyCamera();
    fillPicture(SENTINEL);
    window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
    theMinimap().draw();
    EXPECT_EQ(pixelAt(0, 10), MAP_COLOUR);  // cell (10, 10)
    EXPECT_EQ(pixelAt(0, 20), 0x7BEF);      // cell (20, 20), each channel halved
    EXPECT_EQ(pixelAt(0, 3), SENTINEL);     // cell (3, 3), border
    EXPECT_EQ(pixelAt(0, 124), SENTINEL);   // cell (124, 124), border
    EXPECT_EQ(pixelAt(-130, 60), SENTINEL); // left of the map
    // While sites are highlighted a pontoon site and the cells left and above of it are red.
    mapGrid.cellFlags[cellIndex(40, 40)] |= 1u << CELL_PONTON_SITE_SHIFT;
    // The second draw goes over the first without a refill. The highlight is global view state, so
    // it is switched off right after the draw and does not reach later tests.
    MapView::setHighlightSites(true);
    theMinimap().draw();
    MapView::setHighlightSites(false);
    EXPECT_EQ(pixelAt(0, 40), 0xF800);
    EXPECT_EQ(pixelAt(0, 39), 0xF800); // cell (39, 39): its diagonal neighbour is the site
    EXPECT_EQ(pixelAt(0, 41), MAP_COLOUR);
}

TEST_F(MinimapTest, AFlyingPlaneIsAFivePixelCrossInItsOwnersColour) {
    openMap(128, 128);
    AviaBomberDesc type("fx_plane");
    AviaBomber plane(type);
    plane.owner = 1;
    // The fractions show that a position is cut down to its cell and not rounded: y is 671.9, and
    // 671.9 / 32 is about 20.997, still cell 20.
    plane.x = 40 * 32 + 5.5f;  // cell 40
    plane.y = 20 * 32 + 31.9f; // cell 20
    plane.height = 300.0f;
    AviaList::add(plane);
    MapView::setCamera(-4000, 4000);
    (void)MapView::applyCamera();
    fillPicture(SENTINEL);
    window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
    theMinimap().draw();
    // The plane is a local object, so it must leave the global list before the test ends. This
    // comes before the assertion on the colour, which could return early and leave the list
    // pointing at a dead object.
    AviaList::remove(plane);
    const uint16_t* entry = userPalette(USER_PALETTE_PLAYER_FIRST + 1);
    const uint16_t colour = entry != nullptr ? *entry : 0;
    // If the owner's colour equalled the map's, the cross could not be told from the ground and
    // the checks below would prove nothing.
    ASSERT_NE(colour, MAP_COLOUR);
    // Cell (40, 20) lies at minimap pixel (20, 30).
    for (int32_t d = -2; d <= 2; ++d) {
        EXPECT_EQ(pixelAt(20 + d, 30), colour) << d;
        EXPECT_EQ(pixelAt(20, 30 + d), colour) << d;
    }
    // One pixel past the end of each arm, and two diagonal neighbours of the centre: the arms are
    // two pixels long and the shape is not a filled square.
    for (const auto& [mx, my] : {std::pair{17, 30}, std::pair{23, 30}, std::pair{20, 27}, std::pair{20, 33},
                                 std::pair{19, 29}, std::pair{21, 31}})
        EXPECT_EQ(pixelAt(mx, my), MAP_COLOUR) << mx << " " << my;
}

TEST_F(MinimapTest, PutPixelWritesOnlyInsideTheDiamondAndTheClip) {
    openMap(128, 128);
    fillPicture(SENTINEL);
    window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
    // putPixel, hLine and vLine take window pixels, hence the added origin, while setClip takes
    // screen pixels, hence the added window edges.
    Minimap::putPixel(ORIGIN_X, ORIGIN_Y + 10, 0x0001);
    Minimap::putPixel(ORIGIN_X, ORIGIN_Y + 2, 0x0002);     // border
    Minimap::putPixel(-1, -1, 0x0003);                     // outside the picture
    Minimap::putPixel(ORIGIN_X, window_.height(), 0x0004); // below the picture
    EXPECT_EQ(pixelAt(0, 10), 0x0001);
    EXPECT_EQ(pixelAt(0, 2), SENTINEL);
    // The clip's right edge is inclusive, so column -1 is the last one open. The line below covers
    // columns -2 to 2, and just the first two of them may be written.
    window_.setClip(window_.left, window_.top, window_.left + ORIGIN_X - 1, window_.bottom);
    Minimap::hLine(ORIGIN_X - 2, ORIGIN_Y + 30, 5, 0x0005);
    EXPECT_EQ(pixelAt(-2, 30), 0x0005);
    EXPECT_EQ(pixelAt(-1, 30), 0x0005);
    EXPECT_EQ(pixelAt(0, 30), SENTINEL); // beyond the clip
    // Covers rows 2 to 5 of column -1. Row 2 is border and stays untouched though it is inside the
    // clip; rows 4 and 5 are in the diamond.
    Minimap::vLine(ORIGIN_X - 1, ORIGIN_Y + 2, 4, 0x0006);
    EXPECT_EQ(pixelAt(-1, 2), SENTINEL);
    EXPECT_EQ(pixelAt(-1, 4), 0x0006);
    EXPECT_EQ(pixelAt(-1, 5), 0x0006);
}

TEST_F(MinimapTest, ViewFrameAtEveryMapEdgeIsAWholeRectangleInsideTheMinimapBox) {
    openMap(128, 128);
    const uint16_t* entry = userPalette(USER_COLOUR_VIEW_FRAME);
    const uint16_t frameColour = entry != nullptr ? *entry : 0;
    ASSERT_NE(frameColour, SENTINEL);
    ASSERT_NE(frameColour, MAP_COLOUR);
    // The box runs from column -128 to 128 and from row 0 to 128, both ends included, hence 257 by
    // 129.
    const MinimapFrame box = minimapBox(128, 128, 1);
    EXPECT_EQ(box.left, -128);
    EXPECT_EQ(box.width, 257);
    EXPECT_EQ(box.height, 129);
    // Wanted cameras far past each edge: the view stops at the map's bounds.
    struct Case {
        const char* edge;
        int32_t wantedX;
        int32_t wantedY;
    };
    for (const Case& c : {Case{"left", -100000, 2000}, Case{"right", 100000, 2000}, Case{"top", 0, -100000},
                          Case{"bottom", 0, 100000}}) {
        MapView::setCamera(c.wantedX, c.wantedY);
        (void)MapView::applyCamera();
        const MinimapFrame frame =
            minimapViewFrame(MapView::cameraX(), MapView::cameraY(), MapView::width(), MapView::height(), 1);
        // A 1024 x 768 view at 32 world pixels per minimap pixel gives 32 by 24. This is fatal
        // because the probes below are worked out from the frame's size.
        ASSERT_EQ(frame.width, 32) << c.edge;
        ASSERT_EQ(frame.height, 24) << c.edge;
        // Another control beside the diamond keeps its pixels.
        const int32_t otherAt = (ORIGIN_Y + frame.top) * window_.width() + ORIGIN_X + frame.left + 1;
        // Marks the second pixel of the frame's top edge as belonging to another control. The
        // frame must leave that one pixel out, though the rest of its outline is drawn.
        window_.hitMask[otherAt] = 7;
        fillPicture(SENTINEL);
        window_.setClip(window_.left, window_.top, window_.right, window_.bottom);
        theMinimap().draw();
        // The mark is taken back so that it leaves no gap in the frame of the next edge.
        window_.hitMask[otherAt] = 0;
        const int32_t right = frame.left + frame.width - 1;
        const int32_t bottom = frame.top + frame.height - 1;
        EXPECT_GE(frame.left, box.left) << c.edge;
        EXPECT_LE(right, box.left + box.width - 1) << c.edge;
        EXPECT_GE(frame.top, box.top) << c.edge;
        EXPECT_LE(bottom, box.top + box.height - 1) << c.edge;
        // Starts at 2 because pixel 1 is the one given to the other control, and pixel 0 is
        // checked with the left side below.
        for (int32_t i = 2; i < frame.width; ++i) {
            EXPECT_EQ(pixelAt(frame.left + i, frame.top), frameColour) << c.edge << " top " << i;
            EXPECT_EQ(pixelAt(frame.left + i, bottom), frameColour) << c.edge << " bottom " << i;
        }
        for (int32_t i = 0; i < frame.height; ++i) {
            EXPECT_EQ(pixelAt(frame.left, frame.top + i), frameColour) << c.edge << " left " << i;
            EXPECT_EQ(pixelAt(right, frame.top + i), frameColour) << c.edge << " right " << i;
        }
        // Neither the other control's pixel nor the inside of the frame carries a line.
        EXPECT_NE(pixelAt(frame.left + 1, frame.top), frameColour) << c.edge;
        EXPECT_NE(pixelAt(frame.left + 1, frame.top + 1), frameColour) << c.edge;
    }
}

TEST_F(MinimapTest, LeftDragMovesTheCameraUntilTheRelease) {
    openMap(256, 256);
    RecordingGame game;
    mouse(REGION_LEFT_DOWN, 10, 40);
    EXPECT_TRUE(theMinimap().hasFocus());
    // The camera is asked for on the press itself, without waiting for a move.
    EXPECT_EQ(wanted(), cameraFor(10, 40));
    mouse(REGION_MOVE, -20, 60);
    EXPECT_EQ(wanted(), cameraFor(-20, 60));
    CursorAnswer answer{};
    EXPECT_EQ(theMinimap().cursorAt(ORIGIN_X - 20, ORIGIN_Y + 60, &answer), 1);
    EXPECT_EQ(answer.subAnimation, MINIMAP_DRAG_CURSOR_SUB);
    mouse(REGION_LEFT_UP, -20, 60);
    EXPECT_FALSE(theMinimap().hasFocus());
    HintAnswer hint{};
    EXPECT_EQ(theMinimap().hintAt(ORIGIN_X, ORIGIN_Y + 40, &hint), 1);
    EXPECT_EQ(hint.kind, HINT_TEXT);
    EXPECT_EQ(hint.hintId, MINIMAP_HINT_TEXT);
    // With the button up, a move still reaches the control but must not change the wanted
    // position, which stays where the drag ended.
    mouse(REGION_MOVE, 30, 30);
    EXPECT_EQ(wanted(), cameraFor(-20, 60));
    // The press asked the game mode once; every event asked for the flag under the pointer.
    const MinimapPoint cell = minimapCellOfPixel(10, 40, 2);
    EXPECT_EQ(game.flagCommands, (std::vector<RecordingGame::Command>{{PANEL_FLAG_LEFT, cell.x, cell.y}}));
    // Press, move, release and the last move make four. The cursorAt and hintAt calls in between
    // therefore asked for no flag.
    EXPECT_EQ(game.flagQueries, 4);
}

TEST_F(MinimapTest, AltPressDoesNotTakeTheView) {
    openMap(128, 128);
    g_modifiers = MODIFIER_ALT;
    // Taken after openMap, since the comparison is with the position the map view starts from.
    const auto before = wanted();
    mouse(REGION_LEFT_DOWN, 10, 40);
    EXPECT_FALSE(theMinimap().hasFocus());
    EXPECT_EQ(wanted(), before);
}

TEST_F(MinimapTest, CtrlPressWithoutChatLineStillGivesThePanelFlagCommand) {
    openMap(128, 128);
    RecordingGame game;
    g_modifiers = MODIFIER_CTRL;
    const auto before = wanted();
    mouse(REGION_LEFT_DOWN, 4, 50);
    const MinimapPoint cell = minimapCellOfPixel(4, 50, 1);
    // The command is given although Ctrl is held, while the view and the focus stay as they were.
    EXPECT_EQ(game.flagCommands, (std::vector<RecordingGame::Command>{{PANEL_FLAG_LEFT, cell.x, cell.y}}));
    EXPECT_EQ(theMinimap().firstMark(), nullptr); // no chat line: no point, no mark
    EXPECT_FALSE(theMinimap().hasFocus());
    EXPECT_EQ(wanted(), before);
}

TEST_F(MinimapTest, RightPressGivesAnOrderUnlessTheLeftButtonHoldsTheMinimap) {
    openMap(256, 256);
    RecordingGame game;
    mouse(REGION_RIGHT_DOWN, 6, 30);
    const MinimapPoint cell = minimapCellOfPixel(6, 30, 2);
    // The grid pixel of the centre of the s x s cells the pixel stands for.
    EXPECT_EQ(g_mapPoints, (std::vector<std::pair<int32_t, int32_t>>{{32 * cell.x + 48, 32 * cell.y + 48}}));
    EXPECT_EQ(game.flagCommands, (std::vector<RecordingGame::Command>{{PANEL_FLAG_RIGHT, cell.x, cell.y}}));

    g_mapPoints.clear();
    // Both records are emptied so that the second half sees just its own events: a left press that
    // takes the minimap, then a right press that must add nothing.
    game.flagCommands.clear();
    mouse(REGION_LEFT_DOWN, 6, 30);
    mouse(REGION_RIGHT_DOWN, 8, 30);
    EXPECT_TRUE(g_mapPoints.empty());
    EXPECT_EQ(game.flagCommands, (std::vector<RecordingGame::Command>{{PANEL_FLAG_LEFT, cell.x, cell.y}}));
}

TEST_F(MinimapTest, MarkKindsOutsideTheRangeAreClamped) {
    openMap(128, 128);
    struct Case {
        int32_t kind;
        int32_t stored;
    };
    // Kinds run from 0 to 2: 5 is stored as 2 and -3 as 0, while values in the range are kept.
    for (const Case& c : {Case{5, 2}, Case{2, 2}, Case{0, 0}, Case{-3, 0}})
        theMinimap().blinkAtCell(40, 20, c.kind);
    std::vector<int32_t> kinds;
    for (const MinimapMark* mark = theMinimap().firstMark(); mark != nullptr; mark = mark->next) {
        kinds.push_back(mark->kind);
        // Cell (40, 20) lies 20 right of and 30 below the origin; the mark waits for its first frame.
        EXPECT_EQ(mark->x, ORIGIN_X + 20);
        EXPECT_EQ(mark->y, ORIGIN_Y + 30);
        EXPECT_EQ(mark->frame, MINIMAP_MARK_NO_FRAME);
    }
    // The list holds the marks in the order they were added; a list with the newest first would
    // give 0, 0, 2, 2.
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 2, 0, 0}));
    // Without "miniani" a mark has nothing to play: it goes at the next tick.
    theMinimap().tick(0, 0);
    EXPECT_EQ(theMinimap().firstMark(), nullptr);
}

TEST_F(MinimapTest, WholeMinimapIsRedrawnInTheTickWhoseLowBitsAre45) {
    openMap(128, 128);
    struct Case {
        uint32_t tick;
        uint32_t tickRan;
        bool redrawn;
    };
    // The low six bits count: 45 + 64 * 7 = 493 leaves 45, while 110 leaves 46. The row with 45
    // and tickRan 0 shows that the right count alone is not enough; a tick must have run.
    const Case cases[] = {{45, 1, true},  {45 + 64 * 7, 1, true}, {44, 1, false},
                          {46, 1, false}, {45, 0, false},         {109 + 1, 1, false}};
    // A block inside the diamond, below the origin.
    const int32_t column = (window_.left + ORIGIN_X) >> 4;
    // The redraw grid has blocks of 16 by 8 screen pixels, so the window's position is added
    // first: row (560 + 20 + 60) / 8 = 80, column 512 / 16 = 32.
    const int32_t row = (window_.top + ORIGIN_Y + 60) >> 3;
    for (const Case& c : cases) {
        // Cleared for each case, or a mark left by a redrawing case would make the next one look
        // redrawn.
        Screen::interfaceGrid().clear();
        session.tickCount = c.tick;
        theMinimap().tick(c.tickRan, 0);
        EXPECT_EQ((Screen::interfaceGrid().cell(column, row) & INTERFACE_REDRAW) != 0, c.redrawn)
            << "tick " << c.tick << " ran " << c.tickRan;
    }
}

// The panel window itself, with the minimap in it as Panel::open leaves it.
class PanelTest : public ScreenFixture {
  protected:
    // Runs after tests that have already closed the panel, so Panel::close has to accept a second
    // call.
    void TearDown() override {
        Panel::close();
        MapView::done();
        mapInfo.width = 0;
        mapInfo.height = 0;
        ScreenFixture::TearDown();
    }
    // Answers for the whole 16 by 8 block around the screen pixel, so probes meant to be unmarked
    // must lie well clear of the frames.
    bool redrawn(int32_t screenX, int32_t screenY) const {
        return (Screen::interfaceGrid().cell(screenX >> 4, screenY >> 3) & INTERFACE_REDRAW) != 0;
    }
};

TEST_F(PanelTest, NoPanelWithoutTheInterfaceResources) {
    Panel::open();
    EXPECT_FALSE(Panel::window().onScreen());
    EXPECT_EQ(theMinimap().owner, nullptr);
    // Closing must also work when open put no window on the screen.
    Panel::close();
    EXPECT_FALSE(Panel::window().onScreen());
}

TEST_F(PanelTest, CameraMoveRedrawsTheOldAndTheNewViewFrame) {
    mapInfo.width = 128;
    mapInfo.height = 128;
    clearMapLayers();
    ASSERT_TRUE(MapView::init());
    PanelWindow& panel = Panel::window();
    // The window is created by hand because Panel::open shows none without the interface
    // resources, as the test above finds.
    ASSERT_TRUE(panel.create(WINDOW_ID_PANEL, {0, 560, 1023, 767}, LAYER_PANEL, -1, 0));
    theMinimap().place(ORIGIN_X, ORIGIN_Y);
    panel.addControl(theMinimap(), PANEL_MINIMAP_GROUP, PANEL_MINIMAP_LAYER, 0);
    // Taken before the camera moves, as the old frame's place cannot be read afterwards. On this
    // 128-cell map the scale is 1, so 32 world pixels make one minimap pixel.
    const int32_t oldLeft = panel.left + ORIGIN_X + MapView::cameraX() / 32;
    const int32_t oldTop = panel.top + ORIGIN_Y + MapView::cameraY() / 32;
    // Creating the window and attaching the control may mark blocks too; clearing here leaves just
    // the marks of the camera move.
    Screen::interfaceGrid().clear();
    MapView::setCamera(MapView::cameraX() + 1280, MapView::cameraY() + 640);
    (void)MapView::applyCamera();
    // The frame is 1024 / 32 by 768 / 32 pixels; it moved 40 right and 20 down.
    EXPECT_TRUE(redrawn(oldLeft, oldTop));
    // The last column and row of the frame, so both corners of the old and of the new place are
    // checked.
    EXPECT_TRUE(redrawn(oldLeft + 31, oldTop + 23));
    EXPECT_TRUE(redrawn(oldLeft + 40, oldTop + 20));
    EXPECT_TRUE(redrawn(oldLeft + 40 + 31, oldTop + 20 + 23));
    EXPECT_FALSE(redrawn(oldLeft - 40, oldTop));
    // The new frame ends 20 + 23 = 43 rows below the old top, so row 60 is 17 rows further down
    // and in a block that neither frame touches.
    EXPECT_FALSE(redrawn(oldLeft, oldTop + 60));
    Panel::close();
    EXPECT_FALSE(panel.onScreen());
    EXPECT_EQ(theMinimap().owner, nullptr);
}

} // namespace
