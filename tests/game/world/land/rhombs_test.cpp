/*
 * Checks that loading a map's ground tiles keeps just the tiles its cells use, renumbers the cells
 * to match and supplies the terrain shades of the screen. A fixture test paves the global map
 * grid, writes the tile and palette files into a game folder, mounts it and calls loadRhombs, then
 * compares the result, the tiles, the cells or the log. The load depends on both the grid and the
 * mounted files, so these steps come first. Map, palettes, tiles and host context are globals that
 * the fixture resets around each test. The last tests check the file writer by itself, since the
 * others build on its output.
 */
#include "game/world/land/rhombs.h"

#include "draw/screen_desc.h"
#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/frame/host_records.h"
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/sprite/rhombs_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 8; // the smallest map

// A tile that differs from every other tile number's: checkers of two colours the number picks.
RhombTile numberedTile(uint32_t number) {
    // The colours are cut to one byte: tile 7 gets 15 and 16, tile 2047 gets 255 and 0. Numbers
    // 128 apart therefore give equal tiles, so a test that tells tiles apart must not compare two
    // such numbers.
    return checkerRhomb(static_cast<uint8_t>(number * 2 + 1), static_cast<uint8_t>(number * 2 + 2), 4);
}

std::vector<RhombTile> numberedTiles(uint32_t count) {
    std::vector<RhombTile> tiles;
    for (uint32_t t = 0; t < count; ++t)
        tiles.push_back(numberedTile(t));
    return tiles;
}

// A palette with colours of every channel, none of them grey.
RhombColours testColours() {
    // Colour 9, which the shade tests single out, comes to red 31, green 53 and blue 28, so it
    // cannot be mistaken for a black or unwritten entry.
    RhombColours colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint16_t>(((i * 7) % 32) << 11 | ((i * 13) % 64) << 5 | ((i * 3 + 1) % 32));
    return colours;
}

// A game folder for the data files, an 8 by 8 map whose cells carry a distinct brightness half, and a
// host with a screen descriptor but no display conversion.
class RhombsTest : public FileTest {
  protected:
    RhombsTest() {
        makeFolder("game");
        mapInfo = MapInfo{};
        mapInfo.width = MAP_CELLS;
        mapInfo.height = MAP_CELLS;
        clearMapLayers();
        screen_ = std::make_unique<ScreenDesc>();
        // The screen is reached through a chain of pointers, from hostContext to context_ to
        // shared_ to screen_. A test that needs no screen cuts the chain at hostContext.
        shared_.screen = screen_.get();
        context_.shared = &shared_;
        hostContext = &context_;
        setPaletteColourScale(1.0f);
        setPaletteSources({});
        dataMapNumber = 0;
    }
    ~RhombsTest() override {
        freeRhombs();
        freePalettes();
        // hostContext points at a member of this fixture, so it must not keep its value once the
        // fixture is gone.
        hostContext = nullptr;
        clearMapLayers();
        mapInfo = MapInfo{};
    }

    // Every cell gets the tile number of `tileAt` with the brightness half (x + 8y) << 16.
    template <typename TileAt> void paveMap(TileAt tileAt) const {
        // The low half of a cell takes the tile number and the high half the brightness. Cell (3,
        // 2) with tile 5 becomes 19 << 16 | 5, which is 0x130005. A number above 0xFFFF would
        // spill into the brightness.
        for (int32_t y = 0; y < MAP_CELLS; ++y)
            for (int32_t x = 0; x < MAP_CELLS; ++x)
                mapGrid.cellRhombs[cellIndex(x, y)] = brightnessOf(x, y) | tileAt(x, y);
    }
    static uint32_t brightnessOf(int32_t x, int32_t y) {
        return static_cast<uint32_t>(x + MAP_CELLS * y) << 16;
    }

    void writeData(const std::vector<RhombTile>& tiles) const {
        // A failed ASSERT leaves only this helper and not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(writeRhombsFiles(path("game"), tiles, testColours()));
    }
    void mount() const { ASSERT_NE(mountDirectory((path("game") + "/").c_str(), ""), 0u); }

    // The text of every error box and log line under the tag.
    std::vector<std::string> logged(const std::string& tag) const {
        std::vector<std::string> texts;
        // The tag, the colon and the space are cut off, 8 characters for "KZFILE". A line break at
        // the end of the text stays, so expected texts must include it.
        for (const std::string& line : log_.linesStartingWith(tag + ": "))
            texts.push_back(line.substr(tag.size() + 2));
        return texts;
    }

    static bool sameTile(const uint8_t* tile, const RhombTile& expected) {
        // The null test comes first so that a tile that was not loaded fails the expectation
        // instead of crashing the comparison.
        return tile != nullptr && std::memcmp(tile, expected.data(), expected.size()) == 0;
    }

    std::unique_ptr<ScreenDesc> screen_;
    SharedRecord shared_{};
    HostContext context_{};
};

TEST_F(RhombsTest, TilesAreNumberedInOrderOfFirstUseAndOnlyTheUsedOnesLoaded) {
    // Tiles 7, 3, 7 in the first row, 7 everywhere else.
    paveMap([](int32_t x, int32_t y) { return x == 1 && y == 0 ? 3u : 7u; });
    // Eight tiles make number 7 the last one in the file.
    writeData(numberedTiles(8));
    mount();
    ASSERT_TRUE(loadRhombs());
    // Cell (0, 0) is met first and gives tile 7 index 0; cell (1, 0) then gives tile 3 index 1.
    // The other cells reuse index 0.
    EXPECT_EQ(rhombCount(), 2);
    EXPECT_EQ(rhombTileNumber(0), 7u);
    EXPECT_EQ(rhombTileNumber(1), 3u);
    EXPECT_TRUE(sameTile(rhombTile(0), numberedTile(7)));
    EXPECT_TRUE(sameTile(rhombTile(1), numberedTile(3)));
    // With two tiles loaded, indices 0 and 1 are valid; the first index past them and a negative
    // one both give null.
    EXPECT_EQ(rhombTile(2), nullptr);
    EXPECT_EQ(rhombTile(-1), nullptr);
    // A block of two tiles (the runtime may round its size up a little).
    EXPECT_GE(KZ_mem_size(rhombTile(0)), static_cast<int32_t>(2 * RHOMB_TILE_BYTES));
    // A tile has 1024 bytes, so the block lies between 2048 and 3071 bytes, far below the 8192
    // that the whole file would take.
    EXPECT_LT(KZ_mem_size(rhombTile(0)), static_cast<int32_t>(3 * RHOMB_TILE_BYTES));
    EXPECT_EQ(std::strncmp(KZ_mem_tag(rhombTile(0)), "rhombes", 7), 0);
    // The load rewrites the grid in place: the low half changes from file number to index and the
    // brightness stays. Cell (1, 0) goes from 0x10003 to 0x10001.
    for (int32_t y = 0; y < MAP_CELLS; ++y)
        for (int32_t x = 0; x < MAP_CELLS; ++x)
            EXPECT_EQ(mapGrid.cellRhombs[cellIndex(x, y)], brightnessOf(x, y) | (x == 1 && y == 0 ? 1u : 0u))
                << x << "," << y;
}

TEST_F(RhombsTest, ManyTilesKeepTheirOwnBytes) {
    // Every cell a different tile, numbered backwards so that file order and index order differ.
    paveMap([](int32_t x, int32_t y) { return static_cast<uint32_t>(100 - (x + MAP_CELLS * y)); });
    // The cells use tiles 100 down to 37, so 101 tiles are needed, and index 0 comes from the very
    // end of the file.
    writeData(numberedTiles(101));
    mount();
    ASSERT_TRUE(loadRhombs());
    ASSERT_EQ(rhombCount(), MAP_CELLS * MAP_CELLS);
    for (int32_t i = 0; i < rhombCount(); ++i) {
        EXPECT_EQ(rhombTileNumber(i), static_cast<uint32_t>(100 - i));
        EXPECT_TRUE(sameTile(rhombTile(i), numberedTile(static_cast<uint32_t>(100 - i)))) << i;
    }
}

// How far "rhombs.res" must reach: up to the largest tile number used, not further.
struct FileLengthCase {
    // Becomes the end of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    uint32_t tilesInFile;
    bool loads;
};

class RhombsFileLength : public RhombsTest, public ::testing::WithParamInterface<FileLengthCase> {};

TEST_P(RhombsFileLength, TheFileIsReadUpToTheLargestTileUsed) {
    const FileLengthCase& c = GetParam();
    // The largest number used is 7, whose bytes end at 8 * 1024, so a file of 8 tiles is just long
    // enough.
    paveMap([](int32_t x, int32_t y) { return x == 1 && y == 0 ? 3u : 7u; });
    writeData(numberedTiles(8));
    // Replaces only the tile file. The palette from writeData stays whole, so the length of
    // "rhombs.res" alone decides the result.
    ASSERT_TRUE(writeBytesFile(path("game/rhombs.res"), writeRhombsRes(numberedTiles(c.tilesInFile))));
    mount();
    EXPECT_EQ(loadRhombs(), c.loads);
    if (c.loads) {
        EXPECT_TRUE(logged("KZFILE").empty());
        EXPECT_TRUE(sameTile(rhombTile(0), numberedTile(7)));
    } else {
        EXPECT_EQ(logged("KZFILE"), std::vector<std::string>{"Damaged file rhombs.res\n"});
        // A failed load leaves no partial table behind, even where the file does hold tile 3.
        EXPECT_EQ(rhombCount(), 0);
        EXPECT_EQ(rhombTile(0), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rhombs, RhombsFileLength,
                         ::testing::Values(FileLengthCase{"exactly_the_largest", 8, true},
                                           FileLengthCase{"more_than_used", 30, true},
                                           FileLengthCase{"one_tile_short", 7, false},
                                           FileLengthCase{"empty", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RhombsTest, AFileEndingInsideTheLastTileFails) {
    paveMap([](int32_t, int32_t) { return 2u; });
    writeData(numberedTiles(3));
    std::vector<uint8_t> cut = writeRhombsRes(numberedTiles(3));
    // Tile 2 fills bytes 2048 to 3071, so losing one byte leaves 3071 bytes and cuts its last
    // pixel.
    cut.pop_back();
    ASSERT_TRUE(writeBytesFile(path("game/rhombs.res"), cut));
    mount();
    EXPECT_FALSE(loadRhombs());
    EXPECT_EQ(logged("KZFILE"), std::vector<std::string>{"Damaged file rhombs.res\n"});
}

// Tile numbers past the table refuse the map before anything is read.
TEST_F(RhombsTest, ATileNumberPastTheTableRefusesTheMap) {
    for (uint32_t bad : {RHOMB_TILE_NUMBERS, RHOMB_TILE_NUMBERS + 1, 0xFFFFu}) {
        // Each round expects exactly one message, so the lines of the round before have to go.
        log_.clear();
        // One bad cell among good ones shows that the message names the right cell. Its brightness
        // half, 19, must not show up in the reported number.
        paveMap([bad](int32_t x, int32_t y) { return x == 3 && y == 2 ? bad : 0u; });
        writeData(numberedTiles(1));
        mount();
        EXPECT_FALSE(loadRhombs());
        EXPECT_EQ(logged("MAP_LOAD"),
                  std::vector<std::string>{"togame.map_rhombs: tile " + std::to_string(bad) +
                                           " of cell (3, 2) is not below 2048"});
        EXPECT_EQ(rhombCount(), 0);
    }
}

TEST_F(RhombsTest, TheLastTileNumberOfTheTableLoads) {
    const uint32_t last = RHOMB_TILE_NUMBERS - 1;
    // Column 0 is met first, so tile 2047 gets index 0 and tile 0 gets index 1. The file has to
    // hold all 2048 tiles for the last one to be readable.
    paveMap([last](int32_t x, int32_t) { return x == 0 ? last : 0u; });
    writeData(numberedTiles(RHOMB_TILE_NUMBERS));
    mount();
    ASSERT_TRUE(loadRhombs());
    EXPECT_EQ(rhombCount(), 2);
    EXPECT_TRUE(sameTile(rhombTile(0), numberedTile(last)));
    EXPECT_TRUE(sameTile(rhombTile(1), numberedTile(0)));
}

TEST_F(RhombsTest, MissingFilesFailTheLoad) {
    paveMap([](int32_t, int32_t) { return 0u; });
    const std::vector<RhombTile> tiles = numberedTiles(1);
    for (const char* missing : {RHOMBS_TILE_FILE, RHOMBS_PALETTE_FILE}) {
        log_.clear();
        // Each round starts without the mount of the round before and writes both files again, so
        // that only the file removed below is missing.
        unmountAll();
        writeData(tiles);
        std::remove(path(std::string("game/") + missing).c_str());
        mount();
        EXPECT_FALSE(loadRhombs());
        EXPECT_EQ(logged("KZFILE"),
                  std::vector<std::string>{std::string("File not found ") + missing + "\n"});
        // A missing palette also leaves no tiles, although the tile file itself could be read.
        EXPECT_EQ(rhombCount(), 0);
    }
}

TEST_F(RhombsTest, ThePaletteFillsTheTerrainShadeTableOfTheScreen) {
    paveMap([](int32_t, int32_t) { return 0u; });
    writeData(numberedTiles(1));
    mount();
    ASSERT_TRUE(loadRhombs());
    // The shades are compared after the palettes have been applied to the screen, not straight
    // after the load.
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    const RhombColours colours = testColours();
    // ASSERT rather than EXPECT, so that a wrong table stops at its first bad entry instead of
    // reporting thousands.
    for (int32_t level = 0; level < RHOMB_SHADE_LEVELS; ++level)
        for (size_t i = 0; i < colours.size(); ++i)
            ASSERT_EQ(screen_->shadeTable[level][i], rhombShade(colours[i], level)) << level << " " << i;
    // Level 63 is the palette itself, level 0 black, and a level and its dither partner differ.
    EXPECT_EQ(screen_->shadeTable[63][9], colours[9]);
    EXPECT_EQ(screen_->shadeTable[0][9], 0u);
    EXPECT_NE(screen_->shadeTable[20][9], screen_->shadeTable[20 + 32][9]);
}

TEST_F(RhombsTest, WithoutAScreenTheTilesStillLoad) {
    // Only the pointer is cleared. The screen itself still exists, so the test can look at its
    // table afterwards and find it untouched.
    hostContext = nullptr;
    paveMap([](int32_t, int32_t) { return 0u; });
    writeData(numberedTiles(1));
    mount();
    ASSERT_TRUE(loadRhombs());
    EXPECT_EQ(rhombCount(), 1);
    ASSERT_TRUE(reapplyPalettes(PALETTE_GROUP_ALL));
    EXPECT_EQ(screen_->shadeTable[63][9], 0u);
}

TEST_F(RhombsTest, FreeingReleasesTheTiles) {
    paveMap([](int32_t, int32_t) { return 0u; });
    writeData(numberedTiles(1));
    mount();
    ASSERT_TRUE(loadRhombs());
    freeRhombs();
    EXPECT_EQ(rhombCount(), 0);
    EXPECT_EQ(rhombTile(0), nullptr);
    freeRhombs(); // twice is harmless
}

// The writer's tile layout against the back-end's diamond: rows of 3, 7, ..., 63 pixels centred on
// the top corner, then 61, 57, ..., 1; every byte one pixel, every pixel one byte.
TEST(RhombsWriter, EveryTileByteIsOnePixelOfTheDiamond) {
    std::set<std::pair<int32_t, int32_t>> pixels;
    size_t byte = 0;
    for (int32_t row = 0; row < 32; ++row) {
        // Row 0 reaches 1 pixel to each side (3 pixels), row 15 reaches 31 (63), row 16 reaches 30
        // (61) and row 31 reaches 0 (1). The halves hold 528 and 496 pixels, 1024 together.
        const int32_t half = row < 16 ? 1 + 2 * row : 30 - 2 * (row - 16);
        for (int32_t dx = -half; dx <= half; ++dx, ++byte) {
            const RhombPixel at = rhombPixelOf(byte);
            EXPECT_EQ(at.dx, dx) << byte;
            EXPECT_EQ(at.dy, row) << byte;
            pixels.insert({at.dx, at.dy});
        }
    }
    EXPECT_EQ(byte, RHOMB_TILE_BYTES);
    // The set drops duplicates, so a full count proves that no two bytes share a pixel.
    EXPECT_EQ(pixels.size(), RHOMB_TILE_BYTES);
}

TEST(RhombsWriter, CheckersAlternateOnThePixelGrid) {
    const RhombTile tile = checkerRhomb(10, 20, 4);
    for (size_t byte = 0; byte < tile.size(); ++byte) {
        const RhombPixel at = rhombPixelOf(byte);
        // Adding 64 keeps the dividend positive, because dx goes down to -31 and integer division
        // rounds toward zero. Without it, dx -3 to 3 would all fall into one square. With it, dx
        // -1 gives 15 and dx 0 gives 16, so the colour changes there.
        const bool firstSquare = (((at.dx + 64) / 4 + at.dy / 4) & 1) == 0;
        EXPECT_EQ(tile[byte], firstSquare ? 10 : 20) << byte;
    }
    const RhombTile flat = flatRhomb(9);
    for (uint8_t b : flat)
        ASSERT_EQ(b, 9);
}

TEST(RhombsWriter, FilesHoldTheTilesAndShadeRowsInOrder) {
    const std::vector<RhombTile> tiles = {flatRhomb(1), flatRhomb(2), checkerRhomb(3, 4, 8)};
    const std::vector<uint8_t> res = writeRhombsRes(tiles);
    // The file is the bare tiles one after another with no header, so tile t starts at t * 1024.
    ASSERT_EQ(res.size(), 3 * RHOMB_TILE_BYTES);
    for (size_t t = 0; t < tiles.size(); ++t)
        EXPECT_EQ(std::memcmp(res.data() + t * RHOMB_TILE_BYTES, tiles[t].data(), RHOMB_TILE_BYTES), 0);
    const RhombColours colours = testColours();
    const std::vector<uint8_t> palette = writeRhombsPalette(colours);
    ASSERT_EQ(palette.size(), TERRAIN_PALETTE_COLOURS * 2);
    // Row 45, colour 200, little-endian.
    const size_t at = (45 * 256 + 200) * 2;
    EXPECT_EQ(palette[at] | palette[at + 1] << 8, rhombShade(colours[200], 45));
    // Shades darken every channel monotonically with the level's light steps.
    EXPECT_EQ(rhombShade(0xFFFF, 63), 0xFFFF);
    // Level 31 is the dither partner of 63 and leaves white slightly darker: 30 of 31 in red and
    // blue, 62 of 63 in green.
    EXPECT_EQ(rhombShade(0xFFFF, 31), static_cast<uint16_t>((30 << 11) | (62 << 5) | 30));
    EXPECT_EQ(rhombShade(0xFFFF, 0), 0);
}

} // namespace
