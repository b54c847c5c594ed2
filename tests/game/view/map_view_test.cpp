// The map view: the camera's start, bounds and block steps, scrolling against jumps, the terrain of the
// border, the fog grid against a model of its cell points, the blocks it marks, the map window's drag
// box, and picking units by distance and filter; all on a recording draw table.
#include "game/view/map_view/map_view.h"

#include "draw/sprite_frame.h"
#include "engine/frame/module_frame.h"
#include "game/flow/net.h"
#include "game/units/order_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/draw_queue/sprite_lists.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/land/land_types.h"
#include "game/world/land/rhombs.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/view/recording_draw_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

// Drives the map view through its public calls and compares the results with positions worked out
// from the isometric projection, where cell (x, y) lies at ((x - y) * 32, (x + y) * 16) less the
// camera. The fixture builds a 128 x 64 map on a 640 x 480 recording screen, so a test can read
// back both the recorded draw calls and the marks left in the screen's block grid. Map size, unit
// registry and view are globals, so they are set up before a test and torn down after it. The
// house tests extend the fixture with a sprite and a depth value under the pointer.
const char MODULE_LOG_PREFIX[] = "MapViewTest: ";

namespace {

// A unit whose visibility answers are set by the test.
class PickUnit : public Unit {
  public:
    // The overrides ignore the player argument, so a test sets the answer itself instead of
    // building up real visibility.
    bool isVisibleTargetFor(uint32_t) override { return visibleTarget; }
    bool isSeenBy(uint32_t) override { return seen; }
    bool isTargetable() override { return targetable; }
    bool isVisibleToLocalPlayer() override { return visibleToLocal; }

    // All answers start as false, so a new unit passes none of the picking filters 0 to 3 until
    // the test turns something on.
    bool visibleTarget = false;
    bool seen = false;
    bool targetable = false;
    bool visibleToLocal = false;
};

class PickUnitDesc : public UnitDesc {
  public:
    PickUnitDesc() : UnitDesc("pickunit") {}
    // Units made from this description are PickUnit objects, which is what makes the static_cast
    // from createUnit's result valid in the tests.
    Unit* createUnit() const override { return new PickUnit; }
};

// Common ground for the tests: a map of known size, empty layers, an empty unit registry and a
// freshly started view. A test that needs another map size has to call MapView::done and
// MapView::init again, because the view takes its bounds from mapInfo at init.
class MapViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_.attachToHost();
        HotRegions::clear();
        ASSERT_TRUE(Screen::init());
        // The size has to be in place before MapView::init, which derives the camera bounds and
        // the starting position from it.
        mapInfo.width = 128;
        mapInfo.height = 64;
        clearMapLayers();
        resetUnitRegistry();
        ASSERT_TRUE(g_orderPool.init());
        Net::localPlayer = 0;
        ASSERT_TRUE(MapView::init());
        // Drops the calls recorded during start-up, so the tests count only their own.
        screen_.clear();
    }
    void TearDown() override {
        // The view goes first, while the map size and the units still exist. The registry is
        // emptied here too, before the fixture's own unit descriptions are destroyed.
        MapView::done();
        resetUnitRegistry();
        g_orderPool.free();
        mapInfo.width = 0;
        mapInfo.height = 0;
        HotRegions::clear();
    }

    // Moves the camera to (x, y) at once (the first application is a jump from the start).
    void cameraTo(int32_t x, int32_t y) {
        // setCamera only stores the wanted position and applyCamera moves the real camera to it.
        // The recorded calls are then dropped, but the marks in the block grid stay, so a test
        // that counts marks has to clear the grid itself.
        MapView::setCamera(x, y);
        MapView::applyCamera();
        screen_.clear();
    }

    // Creates a unit of desc_ at a position given in grid pixels. The position is split into a
    // cell and a remainder within it: with 32-pixel cells, 1000 gives cell 31 and remainder 8.
    // Coordinates must not be negative, since / and % would then round towards zero and leave a
    // negative remainder.
    PickUnit& unitAtGrid(int32_t gx, int32_t gy) {
        auto* unit = static_cast<PickUnit*>(createUnit(&desc_, 0));
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(gx / MAP_CELL_PIXELS);
        unit->cellY = static_cast<int16_t>(gy / MAP_CELL_PIXELS);
        // The sub-cell position has 8 fraction bits, so a remainder of 8 pixels is stored as 8 <<
        // 8 = 2048.
        unit->subX = static_cast<int16_t>((gx % MAP_CELL_PIXELS) << 8);
        unit->subY = static_cast<int16_t>((gy % MAP_CELL_PIXELS) << 8);
        return *unit;
    }

    // The screen point over a grid pixel, for the current camera.
    std::pair<int32_t, int32_t> screenOf(int32_t gx, int32_t gy) const {
        // The isometric projection at pixel scale. With the camera at (0, 800), grid pixel (1000,
        // 1000) lands at (0, 200). An odd sum loses half a pixel: (1027, 1000) gives 2027 / 2 =
        // 1013, so y is 213.
        return {gx - gy - MapView::cameraX(), (gx + gy) / 2 - MapView::cameraY()};
    }

    RecordingScreen screen_{640, 480};
    PickUnitDesc desc_;
};

TEST_F(MapViewTest, CameraStartsCentredOnTheMapWithinItsBounds) {
    // The middle cell (64, 32) lies at ((64 - 32) * 32, (64 + 32) * 16) = (1024, 1536). Taking off
    // half the view, 320 and 240, gives (704, 1296).
    EXPECT_EQ(MapView::cameraX(), 704);
    EXPECT_EQ(MapView::cameraY(), 1296);
    const MapBounds b = MapView::bounds();
    // The corners of the projected map: left is -64 * 32, right is 128 * 32 and bottom is (128 +
    // 64) * 16.
    EXPECT_EQ(b.left, -2048);
    EXPECT_EQ(b.right, 4096);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.bottom, 3072);

    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // The camera is the top left corner of the view, so its largest values are the right and
    // bottom bounds less the view size: 4096 - 640 = 3456 and 3072 - 480 = 2592. The last two rows
    // check that the limits themselves are accepted unchanged.
    const Case cases[] = {
        {-5000, -5000, -2048, 0},
        {9000, 9000, 3456, 2592},
        {3456, 2592, 3456, 2592},
        {-2048, 0, -2048, 0},
    };
    for (const Case& c : cases) {
        MapView::setCamera(c.x, c.y);
        EXPECT_EQ(MapView::wantedX(), c.wantX) << c.x;
        EXPECT_EQ(MapView::wantedY(), c.wantY) << c.y;
    }
}

TEST_F(MapViewTest, MapNarrowerThanTheViewPinsTheCameraToTheRightBound) {
    // The view has to be restarted for the smaller map to take effect on its bounds.
    MapView::done();
    mapInfo.width = 8;
    mapInfo.height = 8;
    ASSERT_TRUE(MapView::init());
    // The left bound is -8 * 32 = -256, while the right limit is 256 - 640 = -384. The request is
    // first raised to -256 and then lowered to -384, so the result lies left of the left bound.
    MapView::setCamera(-10000, 0);
    // The upper test comes after the lower one and wins: width x 32 - view width.
    EXPECT_EQ(MapView::wantedX(), 8 * 32 - 640);
}

TEST_F(MapViewTest, CameraFollowsTheWantedPositionInWholeBlocks) {
    // A block is 16 x 8 pixels: 103 goes down to 96 and 67 to 64. The wanted position keeps the
    // exact values, so small scroll steps can add up.
    cameraTo(103, 67);
    EXPECT_EQ(MapView::cameraX(), 96);
    EXPECT_EQ(MapView::cameraY(), 64);
    EXPECT_EQ(MapView::wantedX(), 103);
    EXPECT_EQ(MapView::wantedY(), 67);
    // Negative positions round down as well: -9 becomes -16, where plain integer division would
    // give 0.
    cameraTo(-9, -3 + 8);
    EXPECT_EQ(MapView::cameraX(), -16);
    EXPECT_EQ(MapView::cameraY(), 0);
}

TEST_F(MapViewTest, MoveOfTheViewWidthIsAJumpAndOneBlockLessAScroll) {
    cameraTo(0, 800);
    struct Case {
        int32_t dx, dy;
        bool jump;
    };
    // The cases add up, as the camera isn't reset between them: from (0, 800) it goes to (640,
    // 800), (16, 800), (16, 1280), (16, 808) and (32, 816). These are whole blocks inside the
    // bounds, so neither rounding nor clamping alters a step. The limit is the view size on either
    // axis: 640 jumps and 640 - 16 = 624 scrolls, 480 jumps and 480 - 8 = 472 scrolls.
    const Case cases[] = {{640, 0, true}, {-624, 0, false}, {0, 480, true}, {0, -472, false}, {16, 8, false}};
    for (const Case& c : cases) {
        MapView::scrollBy(c.dx, c.dy);
        // Read after scrollBy on purpose, since the real camera moves only in applyCamera.
        const int32_t beforeX = MapView::cameraX();
        EXPECT_EQ(MapView::applyCamera(), c.jump) << c.dx << "," << c.dy;
        EXPECT_EQ(MapView::cameraX() - beforeX, c.dx);
        // Only a scroll moves the pictures' rings; a jump redraws the whole view.
        EXPECT_EQ(screen_.count(SLOT_SCROLL_RING), c.jump ? 0u : 1u);
        if (!c.jump) {
            EXPECT_EQ(screen_.last(SLOT_SCROLL_RING)->arg(0), c.dx);
            EXPECT_EQ(screen_.last(SLOT_SCROLL_RING)->arg(1), c.dy);
        }
        // Counts the blocks marked for a background redraw. A jump marks the whole grid, while a
        // scroll must leave some blocks unmarked because their picture was moved along.
        const BlockGrid& grid = Screen::screenGrid();
        int32_t background = 0;
        for (int32_t r = 0; r < grid.heightInBlocks(); ++r)
            for (int32_t col = 0; col < grid.widthInBlocks(); ++col)
                background += (grid.cell(col, r) & SCREEN_BACKGROUND) != 0;
        const int32_t all = grid.widthInBlocks() * grid.heightInBlocks();
        if (c.jump)
            EXPECT_EQ(background, all);
        else
            EXPECT_LT(background, all);
        // Marks left over from this case would be counted in the next one and could make a scroll
        // look like a full redraw.
        Screen::screenGrid().clear();
        screen_.clear();
    }
}

TEST_F(MapViewTest, BorderCellIsDrawnBlankAndPlayableCellLit) {
    // Cell (3, 10) at the left border and cell (4, 10) beside it, with the camera over both.
    cameraTo((3 - 10) * 32 - 320, (3 + 10) * 16 - 200);
    // The terrain pass works on blocks that carry the background mark, so the whole view is marked
    // first. The corners are inclusive.
    Screen::screenGrid().markRect(SCREEN_BACKGROUND, 0, 0, 639, 479);
    MapView::terrainPass();
    std::vector<DrawCall> tiles = screen_.callsOf(SLOT_DRAW_TERRAIN_TILE_A);
    // Finds a tile by the screen position its cell should have, which the draw call carries in
    // arguments 0 and 1. The result points into tiles, so that vector must not change while it is
    // in use.
    auto find = [&](int32_t x, int32_t y) -> const DrawCall* {
        const int32_t sx = (x - y) * 32 - MapView::cameraX();
        const int32_t sy = (x + y) * 16 - MapView::cameraY();
        for (const DrawCall& call : tiles)
            if (call.arg(0) == sx && call.arg(1) == sy)
                return &call;
        return nullptr;
    };
    const DrawCall* border = find(3, 10);
    const DrawCall* playable = find(4, 10);
    ASSERT_NE(border, nullptr);
    ASSERT_NE(playable, nullptr);
    // Arguments 2 to 5 carry the tile's brightness: zero for the border cell, full for the
    // playable one.
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(border->arg(i), 0) << i;
        EXPECT_EQ(playable->arg(i), static_cast<int64_t>(RHOMB_FULL_BRIGHTNESS)) << i;
    }
    // Argument 6 points to the tile's pixels. For the border these must be 1024 zero bytes, so the
    // cell is blank in its picture as well as in its light.
    const auto* blank = border->pointer<uint8_t>(6);
    EXPECT_TRUE(std::all_of(blank, blank + 1024, [](uint8_t b) { return b == 0; }));
    // The whole view's blocks were taken.
    for (int32_t r = 0; r < 60; ++r)
        for (int32_t c = 0; c < 40; ++c)
            EXPECT_EQ(Screen::screenGrid().cell(c, r) & SCREEN_BACKGROUND, 0);
}

// The fixture's sight: a seen rectangle of cells, everything else unseen.
struct SeenRect {
    // Both corners are inclusive, in cells.
    int32_t x0, y0, x1, y1;
};
// The sight callback handed to updateFogGrid. The context pointer must be a SeenRect that lives
// through the call.
bool seenIn(int32_t x, int32_t y, void* context) {
    const SeenRect& r = *static_cast<const SeenRect*>(context);
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

// The model of a cell point: where a cell's centre lies on the grid, and the level the cell gets.
uint8_t modelLevel(int32_t x, int32_t y, const SeenRect& seen) {
    // A cell in the outer four rows or columns counts as unseen even when the rectangle covers it.
    // On the 128 x 64 map that leaves x from 4 to 123 and y from 4 to 59.
    auto sees = [&](int32_t cx, int32_t cy) {
        return cx >= 4 && cy >= 4 && cx < mapInfo.width - 4 && cy < mapInfo.height - 4 && cx >= seen.x0 &&
               cx <= seen.x1 && cy >= seen.y0 && cy <= seen.y1;
    };
    if (!sees(x, y))
        return FOG_UNSEEN;
    // One unseen neighbour among the four is enough to make an edge. With the rectangle starting
    // at x = 10, cell (10, 20) is an edge because (9, 20) is unseen, and (11, 20) is fully seen.
    if (!sees(x, y + 1) || !sees(x + 1, y) || !sees(x, y - 1) || !sees(x - 1, y))
        return FOG_EDGE;
    return FOG_SEEN;
}

TEST_F(MapViewTest, FogGridCellPointsFollowTheCellsUnderThem) {
    struct Camera {
        int32_t x, y;
    };
    // Cameras of every phase of the rows and columns, one of them over the map's left border.
    const Camera cameras[] = {{0, 800}, {16, 808}, {48, 824}, {-1200, 600}, {32, 816}};
    SeenRect seen{10, 10, 40, 35};
    for (const Camera& cam : cameras) {
        cameraTo(cam.x, cam.y);
        MapView::updateFogGrid(seenIn, &seen);
        const uint8_t* grid = MapView::fogGrid();
        const int32_t W = 640 / 16;
        const int32_t H = 480 / 8;
        int32_t points = 0;
        std::set<uint8_t> levels;
        for (int32_t y = -10; y < 80; ++y) {
            for (int32_t x = -10; x < 140; ++x) {
                // The fog grid starts 128 pixels left of the view and 80 above it, that is 8
                // columns of 16 and 10 rows of 8. With the camera at (0, 800), cell (30, 20) gives
                // (448, 80), so column 28 and row 10.
                const int32_t cx = (x - y) * 32 - cam.x + 128;
                const int32_t cy = (x + y) * 16 - cam.y + 80;
                // Only a cell centre that falls exactly on a grid point can be compared. The
                // cameras above are whole multiples of 16 and 8, which keeps the centres on
                // points.
                if (cx % 16 != 0 || cy % 8 != 0)
                    continue;
                const int32_t c = cx / 16;
                const int32_t r = cy / 8;
                // Cell points lie from row 5 or 6 to H + 11 and columns 5 or more to W + 11.
                if (r < 5 || r > H + 11 || c < 5 || c > W + 11)
                    continue;
                ++points;
                const uint8_t want = modelLevel(x, y, seen);
                levels.insert(want);
                EXPECT_EQ(grid[r * FOG_GRID_COLUMNS + c], want)
                    << "camera " << cam.x << "," << cam.y << " cell " << x << "," << y;
            }
        }
        // Guards against an empty pass: enough points must have been compared, and all three
        // levels must have occurred among them.
        EXPECT_GT(points, 100);
        EXPECT_EQ(levels.size(), 3u) << cam.x; // seen, edge and unseen all met
    }
}

TEST_F(MapViewTest, BorderCellHasFogZero) {
    // The y asked for is 208 - 240 = -32, which is clamped to 0. That is why the point below is
    // worked out from the camera read back and not from the values given here.
    cameraTo((3 - 10) * 32 - 320, (3 + 10) * 16 - 240);
    SeenRect everything{0, 0, 1000, 1000};
    MapView::updateFogGrid(seenIn, &everything);
    // With the camera at (-544, 0) this gives column (-224 + 544 + 128) / 16 = 28 and row (208 +
    // 80) / 8 = 36.
    const int32_t c = ((3 - 10) * 32 - MapView::cameraX() + 128) / 16;
    const int32_t r = ((3 + 10) * 16 - MapView::cameraY() + 80) / 8;
    EXPECT_EQ(MapView::fogGrid()[r * FOG_GRID_COLUMNS + c], FOG_UNSEEN);
    // Four columns are 64 pixels, the distance to cell (4, 9) in the same row. It is playable, but
    // its neighbour (3, 9) belongs to the border and counts as unseen, so it gets the edge level
    // although the sight covers the whole map.
    EXPECT_EQ(MapView::fogGrid()[r * FOG_GRID_COLUMNS + c + 4], FOG_EDGE); // cell (4, 9)
}

TEST_F(MapViewTest, FogGridMarksOnlyTheBlocksWhoseLevelChanged) {
    cameraTo(0, 800);
    SeenRect seen{20, 8, 40, 30};
    MapView::updateFogGrid(seenIn, &seen);
    // The first update marks blocks of its own; they are cleared so that only marks from the
    // second one could show up.
    Screen::screenGrid().clear();
    // The same sight again: nothing changed, nothing marked.
    MapView::updateFogGrid(seenIn, &seen);
    const BlockGrid& grid = Screen::screenGrid();
    for (int32_t r = 0; r < grid.heightInBlocks(); ++r)
        for (int32_t c = 0; c < grid.widthInBlocks(); ++c)
            EXPECT_EQ(grid.cell(c, r), 0);

    // The light map is updated in place, so the old levels have to be copied before the sight
    // changes.
    uint8_t before[LIGHT_MAP_ROWS][LIGHT_MAP_COLUMNS];
    std::memcpy(before, screen_.desc().lightMap, sizeof before);
    // One more column of cells is seen. Cells at x = 41 rise from unseen to edge, and those at x =
    // 40 that now have four seen neighbours rise from edge to seen.
    SeenRect wider{20, 8, 41, 30};
    MapView::updateFogGrid(seenIn, &wider);
    // The model of the marks: every point whose level changed covers 32 x 16 pixels from its block.
    std::set<std::pair<int32_t, int32_t>> expected;
    int32_t changed = 0;
    for (int32_t r = 0; r < LIGHT_MAP_ROWS; ++r) {
        for (int32_t c = 0; c < LIGHT_MAP_COLUMNS; ++c) {
            if (before[r][c] == screen_.desc().lightMap[r][c])
                continue;
            ++changed;
            EXPECT_EQ(screen_.desc().lightMap[r][c], MapView::fogGrid()[r * FOG_GRID_COLUMNS + c]);
            // A changed point at row 20, column 20 marks block rows 11 and 12 and block columns 11
            // and 12. Neighbouring points overlap, hence the set, and blocks outside the view are
            // left out.
            for (int32_t br = r - 9; br <= r - 8; ++br)
                for (int32_t bc = c - 9; bc <= c - 8; ++bc)
                    if (br >= 0 && bc >= 0 && br < grid.heightInBlocks() && bc < grid.widthInBlocks())
                        expected.insert({bc, br});
        }
    }
    EXPECT_GT(changed, 0);
    for (int32_t r = 0; r < grid.heightInBlocks(); ++r)
        for (int32_t c = 0; c < grid.widthInBlocks(); ++c) {
            // A marked block carries exactly these two flags. The last check rules out any other
            // value, such as a background mark that would redraw the terrain too.
            const bool marked = grid.cell(c, r) == (SCREEN_RESTORE | SCREEN_PRESENT);
            EXPECT_EQ(marked, expected.count({c, r}) == 1) << c << "," << r;
            EXPECT_TRUE(grid.cell(c, r) == 0 || marked);
        }
}

TEST_F(MapViewTest, NearestUnitWithinReachIsPickedAfterHalfItsRadius) {
    cameraTo(0, 800);
    desc_.radius = 8;
    PickUnit& near = unitAtGrid(1000, 1000);
    PickUnit& far = unitAtGrid(1030, 1000);
    // The calls below use filter 3, which accepts units that are visible to the local player.
    near.visibleToLocal = far.visibleToLocal = true;
    const auto [sx, sy] = screenOf(1000, 1000);
    EXPECT_EQ(MapView::unitAt(sx, sy, 3, 24, 12), near.id);
    // 27 pixels from the near unit, 3 from the far one.
    const auto [fx, fy] = screenOf(1027, 1000);
    // Both units are within reach here, since 27 - 4 = 23 is still under 24, so this shows that
    // the nearer one wins.
    EXPECT_EQ(MapView::unitAt(fx, fy, 3, 24, 12), far.id);
    // 27 pixels away less half the radius (4) is 23: still within 24; 29 - 4 = 25 is not.
    const auto [ax, ay] = screenOf(1000, 1000 - 27);
    EXPECT_EQ(MapView::unitAt(ax, ay, 3, 24, 12), near.id);
    const auto [bx, by] = screenOf(1000, 1000 - 29);
    EXPECT_EQ(MapView::unitAt(bx, by, 3, 24, 12), 0);
    // Outside the view nothing is picked.
    EXPECT_EQ(MapView::unitAt(-1, sy, 3, 24, 12), 0);
    EXPECT_EQ(MapView::unitAt(640, sy, 3, 24, 12), 0);
}

// A house under the pointer, its unit and the sprite of its walls at the pointer's depth.
class HousePickTest : public MapViewTest {
  protected:
    void SetUp() override {
        MapViewTest::SetUp();
        cameraTo(0, 800);
        // The bit that the house's seenBy is tested against, so seenBy = 1 makes the house seen
        // and 0 unseen.
        playerSideBit[0] = 1;
        ASSERT_TRUE(mapGrid.objects.init(16));
        houseDesc_.classFlags |= uint64_t{1} << UDF_HOUSE;
        house_ = static_cast<PickUnit*>(createUnit(&houseDesc_, 0));
        ASSERT_NE(house_, nullptr);
        house_->visibleToLocal = true;
        house_->seenBy = 1;
        // Picking a house goes through a chain: the sprite's owner key leads to this land object,
        // the house record ties the object to the unit, and the unit's id is the answer. All links
        // must be set for the house to be found.
        LandObject* object = mapGrid.objects.add(HOUSE_X, HOUSE_Y, LAND_DOM, 0, 0x1);
        ASSERT_NE(object, nullptr);
        houseRecord(0).object = object;
        houseRecord(0).unit = unitHandle(house_);
        // The walls: 64 x 64 pixels around the point, at depth 300; the pointer's pixel has that depth.
        const auto [sx, sy] = screenOf(POINT_GX, POINT_GY);
        pointX_ = sx;
        pointY_ = sy;
        // The offset of -32 centres the 64 x 64 frame on the pointer, so the pointer lies inside
        // the sprite's rectangle.
        writeSpriteFrameHeader(
            frame_,
            {.offsetX = -32, .offsetY = -32, .width = 64, .height = 64, .encoding = SpriteEncoding::RLE7});
        // The entry keeps a pointer to frame_, so the lists must be reset before the fixture goes
        // away, as TearDown does.
        const SpriteListEntry walls{.screenX = static_cast<int16_t>(sx),
                                    .screenY = static_cast<int16_t>(sy),
                                    .depth = HOUSE_DEPTH,
                                    .ownerKey = mapGrid.objects.ownerKey(*object),
                                    .sprite = reinterpret_cast<const SpriteFrame*>(frame_),
                                    .palette = nullptr};
        ASSERT_GE(SpriteLists::insert(SPRITE_LIST_HOUSES, walls), 0);
        ScreenDesc& desc = screen_.desc();
        // The offset is counted in bytes from the ring's origin and halved because the buffer
        // holds 16-bit values. The stored depth is (300 + 64) << 5 = 11648, which matches the
        // depth of the walls.
        desc.depthBuffer[(desc.ringOrigin + sy * desc.pitch + sx * 2) / 2] =
            static_cast<uint16_t>((HOUSE_DEPTH + 64) << 5);
    }
    void TearDown() override {
        // Sprites and house records refer to the fixture's frame and unit, so they go before the
        // base class empties the unit registry.
        SpriteLists::reset();
        House::clearAll();
        MapViewTest::TearDown();
    }

    // The land object lies 100 grid pixels from the pointer on both axes, beyond the reach of 24,
    // so the house is found through its sprite and not by distance.
    static constexpr int32_t HOUSE_X = 1100;
    static constexpr int32_t HOUSE_Y = 1100;
    static constexpr int32_t POINT_GX = 1000;
    static constexpr int32_t POINT_GY = 1000;
    static constexpr int16_t HOUSE_DEPTH = 300;
    PickUnitDesc houseDesc_;
    PickUnit* house_ = nullptr;
    uint8_t frame_[SPRITE_HEADER_BYTES] = {};
    int32_t pointX_ = 0;
    int32_t pointY_ = 0;
};

TEST_F(HousePickTest, UnitInFrontOfAHouseWinsOnlyWithinTheSmallerReach) {
    struct Case {
        const char* name;
        int32_t unitDx; // grid pixels from the pointer; -1: no unit
        bool houseSeen;
        bool unitWins;
        bool houseWins;
    };
    // With a seen house under the pointer, a unit wins only within the smaller reach of 12: 11
    // pixels wins and 12 loses to the house. With the house unseen the full reach of 24 applies,
    // so a unit at 20 pixels is picked and one at 30 isn't, which leaves 0.
    const Case cases[] = {
        {"no unit", -1, true, false, true},
        {"unit 10 px away", 10, true, true, false},
        {"unit 11 px away", 11, true, true, false},
        {"unit 12 px away", 12, true, false, true},
        {"unit 20 px away", 20, true, false, true},
        {"house unseen, unit 20 px away", 20, false, true, false},
        {"house unseen, unit 30 px away", 30, false, false, false},
    };
    for (const Case& c : cases) {
        // Removes the unit of the previous case but keeps the house, which its record still refers
        // to. The next pointer is read first because deleteUnit ends the life of the current unit.
        for (Unit* u = unitList; u != nullptr;) {
            Unit* next = u->nextUnit;
            if (u != house_)
                deleteUnit(*u, true);
            u = next;
        }
        house_->seenBy = c.houseSeen ? 1 : 0;
        uint16_t unitId = 0;
        if (c.unitDx >= 0) {
            PickUnit& unit = unitAtGrid(POINT_GX + c.unitDx, POINT_GY);
            unit.visibleToLocal = true;
            unitId = unit.id;
        }
        const int32_t picked = MapView::unitAt(pointX_, pointY_, 3, 24, 12);
        if (c.unitWins)
            EXPECT_EQ(picked, unitId) << c.name;
        else if (c.houseWins)
            EXPECT_EQ(picked, house_->id) << c.name;
        else
            EXPECT_EQ(picked, 0) << c.name;
    }
}

TEST_F(MapViewTest, PickingFiltersByWhatTheLocalPlayerSees) {
    cameraTo(0, 800);
    playerSideBit[0] = 1; // the local player sees with side 0
    struct Case {
        const char* name;
        bool visibleTarget, seen, targetable, visibleToLocal;
        uint8_t seenBy;
        bool friendly;
        bool accepted[5]; // filters 0..3 and 4 (everything)
    };
    // What the rows establish: filter 0 takes visible targets, 1 seen friends, 2 units that are
    // seen, targetable and in the sight of the player's side, 3 units visible to the local player,
    // and 4 takes any unit.
    const Case cases[] = {
        {"visible target only", true, false, false, false, 0, false, {true, false, false, false, true}},
        {"seen ally", false, true, false, false, 0, true, {false, true, false, false, true}},
        {"seen foe", false, true, false, false, 0, false, {false, false, false, false, true}},
        {"seen targetable in sight", false, true, true, false, 1, false, {false, false, true, false, true}},
        {"seen targetable out of sight",
         false,
         true,
         true,
         false,
         0,
         false,
         {false, false, false, false, true}},
        {"visible to the local player",
         false,
         false,
         false,
         true,
         0,
         false,
         {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        // Leaves exactly one unit on the map, so a non-zero answer can only be the unit of this
        // case.
        resetUnitRegistry();
        PickUnit& unit = unitAtGrid(1000, 1000);
        unit.visibleTarget = c.visibleTarget;
        unit.seen = c.seen;
        unit.targetable = c.targetable;
        unit.visibleToLocal = c.visibleToLocal;
        unit.seenBy = c.seenBy;
        // Friendship comes from the mask of player 0: 0x3 includes the bit of owner 1, while 0x1
        // lacks the bit of owner 2.
        unit.owner = c.friendly ? 1 : 2;
        playerFriendMask[0] = c.friendly ? 0x3 : 0x1;
        const auto [sx, sy] = screenOf(1000, 1000);
        for (int32_t filter = 0; filter < 5; ++filter)
            EXPECT_EQ(MapView::unitAt(sx, sy, filter, 24, 12) != 0, c.accepted[filter])
                << c.name << " filter " << filter;
    }
}

TEST_F(MapViewTest, RightPressCancelsTheDragBoxAndReleasesTheCapture) {
    Area& window = MapView::window();
    // The events go straight to the window's handler. The left press opens the box, takes the
    // mouse capture and adds one clip, and the right press further down has to undo all three.
    window.onMouse(InputEvent{WINDOW_ID_MAP, MAP_MOUSE_LEFT_DOWN, 100, 100});
    ASSERT_TRUE(MapView::dragBox().open());
    EXPECT_EQ(Screen::capture(), &window);
    EXPECT_EQ(Screen::clipCount(), 1);
    window.onMouse(InputEvent{WINDOW_ID_MAP, MAP_MOUSE_MOVE, 200, 150});
    EXPECT_EQ(MapView::dragBox().endX, 200);
    EXPECT_EQ(MapView::dragBox().endY, 150);
    window.onMouse(InputEvent{WINDOW_ID_MAP, MAP_MOUSE_RIGHT_DOWN, 200, 150});
    EXPECT_FALSE(MapView::dragBox().open());
    EXPECT_EQ(Screen::capture(), nullptr);
    EXPECT_EQ(Screen::clipCount(), 0);
    // The overlay must report a change even though the box is already closed, since what is shown
    // over the map is now different.
    EXPECT_TRUE(MapView::overlayChanged());
}

} // namespace
