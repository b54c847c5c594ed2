// The overview map: the picture read from the mission's exchange file and scaled to the screen (and a
// bad or short file that leaves it unloaded), shown and hidden on the key, drawn with the fog of the
// local side, the view following a left press and move, and the refresh every 64 ticks.
#include "game/view/overview_map/overview_map.h"

#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/view/map_view/map_view.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/overview_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "OverviewTest: ";

namespace {

constexpr int32_t MAP_CELLS = 64;
// On a 1024 x 768 screen with a 64-cell map (an eighth of a cell per picture pixel) the picture's
// diamond starts 128 rows down, and pixel (432, 332) shows the middle of cell (20, 30).
constexpr int32_t POINT_X = 432;
constexpr int32_t POINT_Y = 332;
constexpr int32_t POINT_CELL_X = 20;
constexpr int32_t POINT_CELL_Y = 30;

// A 5-6-5 colour of blue, green and red bytes.
uint16_t rgb565(uint32_t blue, uint32_t green, uint32_t red) {
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// A picture whose every byte differs from its neighbours', so that a misplaced pixel shows.
OverviewPictureFile patternPicture(uint32_t width, uint32_t height) {
    OverviewPictureFile picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t{width} * height * OVERVIEW_FILE_PIXEL_BYTES);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<uint8_t>(i * 7 + i / 1024);
    return picture;
}

// The colour of a cell in the written map pictures.
uint32_t cellColour(int32_t cx, int32_t cy) {
    return (static_cast<uint32_t>(cx * 4) << 16) | (static_cast<uint32_t>(cy * 4) << 8) | 0x40;
}

class OverviewMapTest : public ::testing::Test {
  protected:
    OverviewMapTest() : working_(folder_.path()) {}

    void SetUp() override { startScreen(1024, 768); }
    void TearDown() override {
        OverviewMap::unload();
        MapView::done();
        playerSideBit[0] = 0;
        mapInfo.width = 0;
        mapInfo.height = 0;
        session = SessionState{};
        ASSERT_TRUE(Screen::init());
        HotRegions::clear();
        screen_.reset();
    }

    // A recording screen of the size with the screen manager and a 64-cell map view on it; the local
    // player on side 0 sees every cell.
    void startScreen(int32_t width, int32_t height) {
        OverviewMap::unload();
        screen_.reset();
        screen_ = std::make_unique<RecordingScreen>(width, height);
        screen_->attachToHost();
        session = SessionState{};
        HotRegions::clear();
        ASSERT_TRUE(Screen::init());
        mapInfo.width = MAP_CELLS;
        mapInfo.height = MAP_CELLS;
        clearMapLayers();
        Net::localPlayer = 0;
        playerSideBit[0] = 1;
        setAllSeen(true);
        ASSERT_TRUE(MapView::init());
    }
    static void setAllSeen(bool seen) {
        for (int32_t cy = 0; cy < MAP_CELLS; ++cy)
            for (int32_t cx = 0; cx < MAP_CELLS; ++cx)
                mapGrid.cellVisibility[cellIndex(cx, cy)] = seen ? 0xFF : 0;
    }
    void writePicture(const OverviewPictureFile& picture, ExchangeCut cut = ExchangeCut::whole()) const {
        std::string error;
        ASSERT_TRUE(writeMisMini1024(folder_.path(), picture, cut, error)) << error;
    }
    static OverviewMapWindow& overview() { return OverviewMap::window(); }
    // Draws the whole window as a redraw run would.
    static void drawAll() {
        OverviewMapWindow& w = overview();
        w.setClip(w.left, w.top, w.right, w.bottom);
        w.drawContents();
    }
    static uint16_t pixelAt(int32_t x, int32_t y) {
        return overview().pixels[y * overview().target.pitch + x];
    }
    // The loaded picture's pixel of screen row y (the picture is kept bottom-up).
    static const uint8_t* loadedAt(int32_t x, int32_t y) {
        return overview().pictureAt(x, overview().screenHeight - 1 - y);
    }

    TempFolder folder_;
    WorkingFolder working_;
    std::unique_ptr<RecordingScreen> screen_;
};

TEST_F(OverviewMapTest, BadOrShortFileLeavesTheOverviewUnloaded) {
    struct Case {
        const char* name;
        OverviewPictureFile picture;
        ExchangeCut cut;
    };
    OverviewPictureFile wide = patternPicture(16, 8);
    wide.widthOverride = 17; // one pixel more a row than the file holds
    OverviewPictureFile huge = patternPicture(16, 8);
    huge.widthOverride = 0x80000000u;
    huge.heightOverride = 0x80000000u;
    OverviewPictureFile empty = patternPicture(16, 8);
    empty.heightOverride = 0;
    OverviewPictureFile shortRows = patternPicture(16, 8);
    shortRows.rowSizeOverride = 16 * 3 - 1; // rows shorter than their pixels
    OverviewPictureFile longRows = patternPicture(16, 8);
    longRows.rowSizeOverride = 16 * 3 + 4; // the last row would run past the end of the file
    const Case cases[] = {
        {"missing", patternPicture(16, 8), ExchangeCut::missing()},
        {"header cut", patternPicture(16, 8), ExchangeCut::firstBytes(11)},
        {"last pixel cut", patternPicture(16, 8),
         ExchangeCut::firstBytes(OVERVIEW_HEADER_BYTES + 16 * 8 * 3 - 1)},
        {"width beyond the pixels", wide, ExchangeCut::whole()},
        {"size beyond any file", huge, ExchangeCut::whole()},
        {"no rows", empty, ExchangeCut::whole()},
        {"row size below the pixels", shortRows, ExchangeCut::whole()},
        {"row size beyond the file", longRows, ExchangeCut::whole()},
    };
    for (const Case& c : cases) {
        writePicture(c.picture, c.cut);
        OverviewMap::load();
        EXPECT_FALSE(overview().loaded) << c.name;
        EXPECT_TRUE(overview().picture.empty()) << c.name;
        OverviewMap::show(); // the key then does nothing
        EXPECT_FALSE(overview().onScreen()) << c.name;
        EXPECT_EQ(Screen::findWindowById(WINDOW_ID_OVERVIEW), nullptr) << c.name;
    }
}

TEST_F(OverviewMapTest, PictureAsWideAsTheScreenIsCopiedUnchanged) {
    const OverviewPictureFile file = patternPicture(1024, 512);
    writePicture(file);
    OverviewMap::load();
    ASSERT_TRUE(overview().loaded);
    EXPECT_EQ(overview().screenWidth, 1024);
    EXPECT_EQ(overview().screenHeight, 768);
    EXPECT_EQ(overview().offset, 128);
    // The file's row j from the bottom lands in the kept (bottom-up) picture's row 128 + j; rows 0..510,
    // columns 0..1022.
    for (uint32_t j : {0u, 1u, 255u, 510u})
        for (uint32_t x : {0u, 1u, 600u, 1022u})
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(overview().pictureAt(static_cast<int32_t>(x), static_cast<int32_t>(128 + j))[c],
                          file.pixels[((511 - j) * 1024 + x) * 3 + c])
                    << j << " " << x << " " << c;
    const uint8_t* unfilledRow = overview().pictureAt(10, 128 + 511);
    const uint8_t* unfilledColumn = overview().pictureAt(1023, 200);
    const uint8_t* aboveDiamond = overview().pictureAt(10, 127);
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(unfilledRow[c], 0);
        EXPECT_EQ(unfilledColumn[c], 0);
        EXPECT_EQ(aboveDiamond[c], 0);
    }
}

TEST_F(OverviewMapTest, PaddingAtTheEndOfEachRowIsSkipped) {
    // 1023 pixels of 3 bytes leave 3 bytes of padding in each 3072-byte row of the file.
    const OverviewPictureFile file = patternPicture(1023, 511);
    writePicture(file);
    OverviewMap::load();
    ASSERT_TRUE(overview().loaded);
    for (uint32_t j : {0u, 1u, 300u, 510u})
        for (uint32_t x : {0u, 1u, 700u, 1021u})
            for (uint32_t c = 0; c < 3; ++c)
                EXPECT_EQ(overview().pictureAt(static_cast<int32_t>(x), static_cast<int32_t>(128 + j))[c],
                          file.pixels[((510 - j) * 1023 + x) * 3 + c])
                    << j << " " << x << " " << c;
}

TEST_F(OverviewMapTest, WidePictureIsScaledDownToA640Screen) {
    startScreen(640, 480);
    OverviewPictureFile file;
    file.width = 1024;
    file.height = 512;
    file.pixels.assign(1024 * 512 * 3, 200);
    writePicture(file);
    OverviewMap::load();
    ASSERT_TRUE(overview().loaded);
    EXPECT_EQ(overview().offset, 80);
    ASSERT_EQ(overview().picture.size(), 640u * 480u * 3u);
    int32_t filled = 0;
    for (int32_t row = 0; row < 480; ++row)
        for (int32_t x = 0; x < 640; ++x) {
            const bool inside = row >= 80 && row < 80 + 319 && x < 639;
            // A blend of equal samples is the sample itself, up to the last bit of the weights.
            const uint8_t blue = overview().pictureAt(x, row)[0];
            if (inside) {
                EXPECT_GE(blue, 199) << row << " " << x;
                ++filled;
            } else {
                EXPECT_EQ(blue, 0) << row << " " << x;
            }
        }
    EXPECT_EQ(filled, 319 * 639);
}

TEST(OverviewScaling, SamplesBlendTheSourcePixelsAroundThem) {
    // Six columns of 0, 40, 80, ... scaled to a screen 4 wide: ratio 1.5, so picture column 1 samples
    // halfway between source columns 1 and 2. The screen's 2 rows hold the diamond's one row (row 0).
    std::vector<uint8_t> source;
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 6; ++column)
            source.insert(source.end(), 3, static_cast<uint8_t>(40 * column));
    const std::vector<uint8_t> picture = scaleOverviewPicture(source.data(), 6, 2, 4, 2);
    ASSERT_EQ(picture.size(), 4u * 2u * 3u);
    const uint8_t expected[] = {0, 60, 120, 0}; // the last column is never filled
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(picture[static_cast<size_t>(x * 3 + c)], expected[x]) << x;
    for (size_t i = 4 * 3; i < picture.size(); ++i)
        EXPECT_EQ(picture[i], 0) << i;
    // A source narrower than the screen is not stretched: its last column repeats.
    const std::vector<uint8_t> narrow = scaleOverviewPicture(source.data(), 6, 2, 10, 5);
    const int32_t offset = (5 - 10 / 2) / 2;
    const uint8_t* row = narrow.data() + offset * 10 * 3;
    EXPECT_EQ(row[1 * 3], 40);
    EXPECT_EQ(row[5 * 3], 200);
    EXPECT_EQ(row[8 * 3], 200);
}

TEST(OverviewScaling, SourceTooSmallOrScreenTooLowReadsAndWritesOnlyInside) {
    struct Case {
        const char* name;
        uint32_t sourceWidth;
        uint32_t sourceHeight;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"narrower than the screen", 100, 50, 640, 480},
        {"lower than half its width", 1024, 10, 640, 480},
        {"screen lower than half its width", 1024, 512, 1024, 300},
        {"one pixel", 1, 1, 640, 480},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> source(size_t{c.sourceWidth} * c.sourceHeight * 3, 90);
        const std::vector<uint8_t> picture =
            scaleOverviewPicture(source.data(), c.sourceWidth, c.sourceHeight, c.width, c.height);
        ASSERT_EQ(picture.size(), size_t(c.width) * c.height * 3) << c.name;
        // Every written sample repeats the source's edge: nothing but 90 and the untouched 0.
        for (uint8_t byte : picture)
            ASSERT_TRUE(byte == 0 || byte >= 89) << c.name;
    }
}

TEST_F(OverviewMapTest, ShownOnTheKeyOverTheWholeScreenAndHiddenOnItsRelease) {
    writePicture(patternPicture(1024, 512));
    OverviewMap::show(); // not loaded yet
    EXPECT_FALSE(overview().onScreen());
    OverviewMap::load();
    OverviewMap::show();
    ASSERT_TRUE(overview().onScreen());
    EXPECT_TRUE(overview().isOpen);
    EXPECT_EQ(overview().id(), WINDOW_ID_OVERVIEW);
    EXPECT_EQ(overview().layer, LAYER_OVERVIEW);
    EXPECT_EQ(overview().rect(), (PixelRect{0, 0, 1023, 767}));
    EXPECT_EQ(Screen::topWindow(), &overview());
    OverviewMap::show(); // held: nothing more
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_OVERVIEW), &overview());
    OverviewMap::hide();
    EXPECT_FALSE(overview().onScreen());
    EXPECT_FALSE(overview().isOpen);
    OverviewMap::hide();
    OverviewMap::show(); // any number of times
    EXPECT_TRUE(overview().onScreen());
    OverviewMap::unload(); // the battle ends while it is shown
    EXPECT_FALSE(overview().onScreen());
    EXPECT_FALSE(overview().loaded);
    OverviewMap::show();
    EXPECT_FALSE(overview().onScreen());
}

TEST_F(OverviewMapTest, UnseenCellsAreDarkenedByHowManyNeighboursAreSeen) {
    writePicture(patternPicture(1024, 512));
    OverviewMap::load();
    OverviewMap::show();
    ASSERT_TRUE(overview().onScreen());
    const uint8_t* bgr = loadedAt(POINT_X, POINT_Y);
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> seen; // offsets from the cell
        float shade;
    };
    const Case cases[] = {
        {"seen", {{0, 0}}, 1.0f},
        {"three neighbours seen", {{1, 0}, {-1, 0}, {0, 1}}, 0.8f},
        {"two neighbours seen", {{0, 1}, {0, -1}}, 0.8f},
        {"one neighbour seen", {{1, 0}}, 0.5f},
        {"only a corner seen", {{1, 1}, {-1, -1}}, 0.5f},
    };
    for (const Case& c : cases) {
        setAllSeen(false);
        for (const auto& [dx, dy] : c.seen)
            mapGrid.cellVisibility[cellIndex(POINT_CELL_X + dx, POINT_CELL_Y + dy)] = 1;
        drawAll();
        const auto shade = [&](uint8_t byte) {
            return static_cast<uint32_t>(static_cast<float>(byte) * c.shade);
        };
        EXPECT_EQ(pixelAt(POINT_X, POINT_Y), rgb565(shade(bgr[0]), shade(bgr[1]), shade(bgr[2]))) << c.name;
    }
}

TEST_F(OverviewMapTest, WrittenMapPictureShowsEachCellWhereTheViewMapsIt) {
    writePicture(drawOverviewPicture(MAP_CELLS, MAP_CELLS, cellColour));
    OverviewMap::load();
    OverviewMap::show();
    drawAll();
    const uint32_t colour = cellColour(POINT_CELL_X, POINT_CELL_Y);
    EXPECT_EQ(pixelAt(POINT_X, POINT_Y), rgb565(colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16));
    // Outside the playable diamond the window keeps its background.
    EXPECT_EQ(pixelAt(5, 5), 0);
}

TEST_F(OverviewMapTest, LeftPressAndMoveCentresTheViewOnThePointedPlace) {
    writePicture(patternPicture(1024, 512));
    OverviewMap::load();
    OverviewMap::show();
    OverviewMapWindow& w = overview();
    const int32_t startX = MapView::wantedX();
    const int32_t startY = MapView::wantedY();
    w.onMouse({w.id(), REGION_MOVE, POINT_X, POINT_Y});
    EXPECT_EQ(MapView::wantedX(), startX); // moving without the button moves nothing
    EXPECT_EQ(MapView::wantedY(), startY);
    // The middle of cell (20, 30) is map pixel (656, 976): on the screen (656 - 976, (656 + 976) / 2).
    w.onMouse({w.id(), REGION_LEFT_DOWN, POINT_X, POINT_Y});
    EXPECT_EQ(MapView::wantedX(), -320 - MapView::width() / 2);
    EXPECT_EQ(MapView::wantedY(), 816 - MapView::height() / 2);
    w.onMouse({w.id(), REGION_MOVE, POINT_X + 2, POINT_Y + 1});
    EXPECT_EQ(MapView::wantedX(), -312 - MapView::width() / 2);
    EXPECT_EQ(MapView::wantedY(), 820 - MapView::height() / 2);
    EXPECT_EQ(Screen::capture(), nullptr); // no capture is taken
    w.onMouse({w.id(), REGION_LEFT_UP, POINT_X + 2, POINT_Y + 1});
    w.onMouse({w.id(), REGION_MOVE, POINT_X, POINT_Y});
    EXPECT_EQ(MapView::wantedX(), -312 - MapView::width() / 2);
    // A drag the key's release cut short does not go on at the next showing.
    w.onMouse({w.id(), REGION_LEFT_DOWN, POINT_X, POINT_Y});
    OverviewMap::hide();
    OverviewMap::show();
    w.onMouse({w.id(), REGION_MOVE, POINT_X + 2, POINT_Y + 1});
    EXPECT_EQ(MapView::wantedX(), -320 - MapView::width() / 2);
}

TEST_F(OverviewMapTest, WholePictureIsRedrawnEvery64TicksAtTheMinimapsPhase) {
    writePicture(patternPicture(1024, 512));
    OverviewMap::load();
    OverviewMap::show();
    struct Case {
        uint32_t tickCount;
        uint32_t tickRan;
        bool redrawn;
    };
    const Case cases[] = {{45, 1, true}, {45 + 64, 1, true}, {44, 1, false}, {45, 0, false}};
    for (const Case& c : cases) {
        Screen::interfaceGrid().clearPlane(INTERFACE_REDRAW);
        session.tickCount = c.tickCount;
        overview().tick(c.tickRan, 0);
        EXPECT_EQ((Screen::interfaceGrid().cell(0, 0) & INTERFACE_REDRAW) != 0, c.redrawn) << c.tickCount;
        EXPECT_EQ((Screen::interfaceGrid().cell(63, 95) & INTERFACE_REDRAW) != 0, c.redrawn) << c.tickCount;
    }
}

TEST_F(OverviewMapTest, ScrollingRedrawsTheViewFrameWhereItWasAndWhereItGoes) {
    writePicture(patternPicture(1024, 512));
    OverviewMap::load();
    OverviewMap::show();
    BlockGrid& grid = Screen::interfaceGrid();
    grid.clearPlane(INTERFACE_REDRAW);
    // Four world pixels a picture pixel on a 64-cell map; the frame's corners for a camera position.
    const auto marked = [&](int32_t x, int32_t y) {
        return (grid.cell(x >> 4, y >> 3) & INTERFACE_REDRAW) != 0;
    };
    const int32_t dx = 640;
    const int32_t dy = 320;
    overview().onMapScrolled(dx, dy);
    const int32_t oldLeft = 512 + MapView::cameraX() / 4;
    const int32_t oldTop = 128 + MapView::cameraY() / 4;
    const int32_t newRight = 512 + (MapView::cameraX() + dx) / 4 + MapView::width() / 4 - 1;
    const int32_t newBottom = 128 + (MapView::cameraY() + dy) / 4 + MapView::height() / 4 - 1;
    EXPECT_TRUE(marked(oldLeft, oldTop));
    EXPECT_TRUE(marked(newRight, newBottom));
    EXPECT_FALSE(marked(newRight + 32, newBottom + 16));
    EXPECT_FALSE(marked(0, 0));
}

TEST_F(OverviewMapTest, DotsAndLinesAreWrittenOnlyInsideTheClip) {
    writePicture(patternPicture(1024, 512));
    OverviewMap::load();
    OverviewMap::show();
    OverviewMapWindow& w = overview();
    std::fill(w.pixels, w.pixels + w.width() * w.height(), 0);
    w.setClip(100, 100, 109, 109);
    OverviewMap::plotDot(109, 109, 0x1111); // only its top-left pixel lies inside
    OverviewMap::plotDot(50, 50, 0x2222);
    OverviewMap::hLine(95, 100, 20, 0x3333);
    OverviewMap::vLine(100, 95, 20, 0x4444);
    EXPECT_EQ(pixelAt(109, 109), 0x1111);
    EXPECT_EQ(pixelAt(110, 110), 0);
    EXPECT_EQ(pixelAt(110, 109), 0);
    EXPECT_EQ(pixelAt(50, 50), 0);
    EXPECT_EQ(pixelAt(99, 100), 0);
    EXPECT_EQ(pixelAt(101, 100), 0x3333);
    EXPECT_EQ(pixelAt(110, 100), 0);
    EXPECT_EQ(pixelAt(100, 109), 0x4444);
    EXPECT_EQ(pixelAt(100, 110), 0);
    int32_t written = 0;
    for (int32_t i = 0; i < w.width() * w.height(); ++i)
        written += w.pixels[i] != 0 ? 1 : 0;
    EXPECT_EQ(written, 1 + 9 + 10);
}

} // namespace
