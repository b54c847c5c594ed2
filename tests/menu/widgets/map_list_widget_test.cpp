// The map preview: the scale of the mini picture by map size, the diamond drawn from it in the display's
// format, the size and players labels, the description box, the choice of reader by the file name, and
// what a failed load or a picture shorter than the map's size leaves on the screen. Containers are
// written by tools/mission's container writer: map packs beside the test's working folder, single
// missions in the mounted data folder.
#include "engine/bytes/byte_writer.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "menu/net/header_chunks.h"
#include "menu/widgets/map_list_widget.h"
#include "menu/widgets/menu_text_label.h"
#include "tests/menu/widgets/widget_fixture.h"
#include "tools/mission/container_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t ORIGIN_X = 400;
constexpr int32_t ORIGIN_Y = 200;

// With the defaults the larger side is 96, so the scale is 1 and a full picture has 96 * 64 = 6144
// pixels. Tests name only the members they change.
struct MapShape {
    uint32_t width = 96;
    uint32_t height = 64;
    uint32_t minimumPlayers = 2;
    uint32_t maximumPlayers = 4;
    std::string description = "Two banks.";
};

// A 5-6-5 picture pixel that never turns black in a 5-5-5 display: red is always set.
uint16_t picturePixel(size_t column, size_t row) {
    // The mask keeps the sum out of the top bit: column 2, row 2 gives 14 + 602 = 616 and so the
    // pixel 0x8268. Values repeat, since 43 columns add as much as one row, so a check has to go
    // by position as well.
    return static_cast<uint16_t>(0x8000 | ((column * 7 + row * 301) & 0x7FFF));
}

std::vector<uint16_t> picture(size_t columns, size_t rows) {
    std::vector<uint16_t> pixels(columns * rows);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < columns; ++c)
            pixels[r * columns + c] = picturePixel(c, r);
    return pixels;
}

// Only a multiplayer container gets the I-LIMITS chunk. The length of mini is not held against the
// shape, so a test can pair a map with too short a picture.
ContainerFile container(uint32_t magic, const MapShape& shape, const std::vector<uint16_t>& mini) {
    ContainerFile file{.magic = magic, .version = CONTAINER_VERSION, .chunks = {}};
    ByteWriter info;
    writePlanInfo(info, {.mapNumber = 3, .width = shape.width, .height = shape.height});
    file.chunks.push_back(makeContainerChunk("P-INFO", info.take()));
    file.chunks.push_back(makeContainerChunk("I-DESC", bytesOf(shape.description)));
    ByteWriter miniBytes;
    for (uint16_t pixel : mini)
        miniBytes.writeU16(pixel);
    file.chunks.push_back(makeContainerChunk("P-MINI", miniBytes.take()));
    if (magic == CONTAINER_MAGIC_MULTI) {
        ByteWriter limits;
        writePlayerLimits(limits, {.minimumPlayers = shape.minimumPlayers,
                                   .maximumPlayers = shape.maximumPlayers,
                                   .minimumTeams = 2,
                                   .maximumTeams = 2});
        file.chunks.push_back(makeContainerChunk("I-LIMITS", limits.take()));
    }
    return file;
}

class MapListWidgetTest : public WidgetTest {
  protected:
    MapListWidgetTest() : previous_(std::filesystem::current_path()) {
        // Tests pass bare names such as "map.kmm" to setEntry, so the working folder has to be the
        // test's own before the first map is read.
        std::filesystem::current_path(root_);
        writeFile("data/keep", "");
        mount();
        openScreen(MASKS_555);
        // Black text leaves no trace in drawn(), which collects only pixels other than 0, so the
        // description box cannot disturb the comparison with the diamond.
        useTestFont(FONT_PHERMES, 0, 0, 0);
        widget_.activate();
    }
    // The working folder belongs to the whole process; left changed, it would reach the tests that
    // run after this one.
    ~MapListWidgetTest() override { std::filesystem::current_path(previous_); }

    // A map pack at `name` in the working folder with a full picture, or the picture given.
    void mapPack(const std::string& name, const MapShape& shape) {
        // The picture is built in full from the map's size, so a huge map has to go through the
        // overload that takes the pixels.
        const int32_t s = miniMapScale(shape.width, shape.height);
        mapPack(name, shape, picture(shape.width / s, shape.height / s));
    }
    void mapPack(const std::string& name, const MapShape& shape, const std::vector<uint16_t>& mini) {
        std::string error;
        ASSERT_TRUE(writeContainer(path(name), container(CONTAINER_MAGIC_MULTI, shape, mini),
                                   ContainerCompression::GZIP, error))
            << error;
    }
    // Screen pixels that are not black, by position.
    std::map<std::pair<int32_t, int32_t>, uint16_t> drawn() {
        clearScreen();
        widget_.draw();
        std::map<std::pair<int32_t, int32_t>, uint16_t> pixels;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x)
                if (pixel(x, y) != 0)
                    pixels[{x, y}] = pixel(x, y);
        return pixels;
    }
    // Call this only after a good map was loaded; a widget that was never filled would pass most
    // of these checks too.
    void expectCleared() {
        EXPECT_STREQ(size_.text(), "");
        EXPECT_STREQ(players_.text(), "");
        EXPECT_EQ(widget_.entry().mapWidth, 0u);
        EXPECT_EQ(widget_.entry().limits.maximumPlayers, 0u);
        EXPECT_EQ(widget_.descriptionBox().text(), "");
        EXPECT_TRUE(drawn().empty());
    }

    std::filesystem::path previous_;
    // The labels start with a text of their own, so a label the widget never wrote cannot pass for
    // an empty one. They stand before widget_, which takes their addresses, and so outlive it.
    MenuTextLabel size_{10, 10, 100, 12, "old"};
    MenuTextLabel players_{10, 30, 100, 12, "old"};
    // The description box lies away from the diamond and shows nothing before it runs.
    MapListWidget widget_{ORIGIN_X, ORIGIN_Y, 20, 400, 200, 100, &size_, &players_};
};

struct ScaleCase {
    uint32_t width, height;
    int32_t scale;
};

TEST_F(MapListWidgetTest, ScaleFollowsTheLargerSide) {
    // The cases sit on both sides of each step: the larger side divided by 128 and rounded up, but
    // at least 1. So 385 gives 4 and 384 gives 3, and 0 x 0 still gives 1, which is fit to divide
    // by.
    constexpr ScaleCase CASES[] = {{512, 512, 4}, {385, 10, 4},  {10, 385, 4}, {384, 384, 3}, {257, 1, 3},
                                   {256, 256, 2}, {128, 256, 2}, {129, 0, 2},  {128, 128, 1}, {0, 0, 1}};
    for (const ScaleCase& c : CASES)
        EXPECT_EQ(miniMapScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
}

// With the last used column C and row R the offsets are -R / 2, C / 2 and (C + R) / 4. For 64 x
// 128 pixels C is 62 and R is 126, which gives -63, 31 and 47.
struct DiamondCase {
    uint32_t width, height;
    int32_t left, right, bottom; // the diamond's extent around the top corner (x, y)
};

TEST_F(MapListWidgetTest, PictureIsDrawnAsADiamondInTheDisplayFormat) {
    constexpr DiamondCase CASES[] = {
        // 128 x 128 pixels: columns 0..126 and rows 0..126 are used.
        {512, 512, -63, 63, 63},
        // s 2: 64 x 128 pixels.
        {128, 256, -63, 31, 47},
        // s 1: 96 x 64 pixels.
        {96, 64, -31, 47, 39},
    };
    // Each pass writes over the same file, so setEntry has to read the pack again although the
    // name is unchanged.
    for (const DiamondCase& c : CASES) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        mapPack("map.kmm", {.width = c.width, .height = c.height});
        widget_.setEntry("map.kmm");
        const int32_t s = miniMapScale(c.width, c.height);
        const size_t columns = c.width / s;
        const size_t rows = c.height / s;
        std::map<std::pair<int32_t, int32_t>, uint16_t> expected;
        // With even columns and rows, column - row halves exactly, while (column + row) / 4 may
        // drop a remainder: (2, 0) lands at (+1, 0), (0, 2) at (-1, 0) and (2, 2) at (0, +1). No
        // two pixels share a place, so the map loses none.
        for (size_t r = 0; r < rows; r += 2)
            for (size_t c2 = 0; c2 < columns; c2 += 2) {
                // Signed, because column - row goes below zero to the left of the top corner; in
                // size_t it would wrap.
                const auto column = static_cast<int32_t>(c2);
                const auto row = static_cast<int32_t>(r);
                expected[{ORIGIN_X + (column - row) / 2, ORIGIN_Y + (column + row) / 4}] =
                    toDisplayPixel(*screen_, picturePixel(c2, r));
            }
        const auto pixels = drawn();
        EXPECT_EQ(pixels, expected);
        ASSERT_FALSE(pixels.empty());
        // The keys sort by x and then by y, so the first and last entries are the leftmost and
        // rightmost pixels. The extent in y has to be searched for below.
        EXPECT_EQ(pixels.begin()->first.first, ORIGIN_X + c.left);
        EXPECT_EQ(pixels.rbegin()->first.first, ORIGIN_X + c.right);
        int32_t top = 600;
        int32_t bottom = -1;
        for (const auto& [at, value] : pixels) {
            top = std::min(top, at.second);
            bottom = std::max(bottom, at.second);
        }
        EXPECT_EQ(top, ORIGIN_Y);
        EXPECT_EQ(bottom, ORIGIN_Y + c.bottom);
        EXPECT_EQ(pixels.count({ORIGIN_X, ORIGIN_Y}), 1u);
    }
}

struct LabelCase {
    uint32_t width, height, minimum, maximum;
    const char* size;
    const char* players;
};

TEST_F(MapListWidgetTest, LabelsAndDescriptionShowTheEntry) {
    // Equal limits collapse to one number; unequal ones make a range even when the lower one is 0.
    constexpr LabelCase CASES[] = {
        {512, 512, 2, 4, "512x512", "2-4"},
        {128, 256, 4, 4, "128x256", "4"},
        {96, 64, 0, 8, "96x64", "0-8"},
    };
    for (const LabelCase& c : CASES) {
        SCOPED_TRACE(c.size);
        mapPack("map.kmm", {.width = c.width,
                            .height = c.height,
                            .minimumPlayers = c.minimum,
                            .maximumPlayers = c.maximum,
                            .description = std::string("About ") + c.size});
        widget_.setEntry("map.kmm");
        EXPECT_STREQ(size_.text(), c.size);
        EXPECT_STREQ(players_.text(), c.players);
        EXPECT_EQ(widget_.entry().limits.minimumPlayers, c.minimum);
        EXPECT_EQ(widget_.entry().limits.maximumPlayers, c.maximum);
        EXPECT_EQ(widget_.descriptionBox().text(), std::string("About ") + c.size);
        EXPECT_EQ(widget_.descriptionBox().colour(), colour(200, 200, 200));
        EXPECT_TRUE(widget_.descriptionBox().isActive());
        // Checked before run(): a new entry's text is in the box at once, but none of it is
        // revealed yet.
        EXPECT_EQ(widget_.descriptionBox().revealed(), 0u);
        EXPECT_EQ(widget_.run(), 0);
    }
}

TEST_F(MapListWidgetTest, SingleMissionShowsItsEntryWithoutLimits) {
    // A map pack with limits 3 to 6 comes first, so limits carried over to the mission would show
    // up below.
    mapPack("map.kmm", {.minimumPlayers = 3, .maximumPlayers = 6});
    widget_.setEntry("map.kmm");
    std::string error;
    ASSERT_TRUE(
        writeContainer(path("data/bridge.ksm"),
                       container(CONTAINER_MAGIC_SINGLE, {.width = 64, .height = 32, .description = "Hold."},
                                 picture(64, 32)),
                       ContainerCompression::PLAIN, error))
        << error;
    mount(); // the index learns of the new file
    widget_.setEntry("bridge.ksm");
    EXPECT_STREQ(size_.text(), "64x32");
    EXPECT_STREQ(players_.text(), "0");
    EXPECT_EQ(widget_.entry().limits.minimumPlayers, 0u);
    EXPECT_EQ(widget_.descriptionBox().text(), "Hold.");
    // At scale 1 every second one of the 64 columns and of the 32 rows is drawn, each pixel at a
    // place of its own.
    EXPECT_EQ(drawn().size(), 32u * 16u);
}

TEST_F(MapListWidgetTest, NameSelectsTheReaderAndAnythingElseClears) {
    mapPack("a.kmm", {});
    mapPack("k.sm", {}); // a map pack under a name the single mission reader gets
    // Both "asm" and "duel.kxm" hold a full map pack, so it is the name and not the content that
    // makes the widget clear.
    mapPack("asm", {});
    mapPack("duel.kxm", {});
    // A five-character name ending in ".kmm" is a map pack.
    widget_.setEntry("a.kmm");
    EXPECT_STREQ(size_.text(), "96x64");
    EXPECT_FALSE(drawn().empty());

    const char* const CLEARING[] = {"k.sm", "asm", "duel.kxm", "absent.kmm", "absent.ksm", nullptr};
    for (const char* name : CLEARING) {
        SCOPED_TRACE(name != nullptr ? name : "null");
        // A good map is loaded again in each pass, so the clearing seen is the work of this name
        // and not of the one before.
        widget_.setEntry("a.kmm");
        ASSERT_STREQ(size_.text(), "96x64");
        widget_.setEntry(name);
        expectCleared();
    }
}

TEST_F(MapListWidgetTest, ClearingWithoutLabelsLeavesTheBoxEmpty) {
    MapListWidget bare(ORIGIN_X, ORIGIN_Y, 20, 400, 200, 100, nullptr, nullptr);
    bare.activate();
    mapPack("a.kmm", {});
    bare.setEntry("a.kmm");
    EXPECT_EQ(bare.descriptionBox().text(), "Two banks.");
    // With null labels, loading and clearing still have to reach the box and the entry.
    bare.setEntry("a.kxm");
    EXPECT_EQ(bare.descriptionBox().text(), "");
    EXPECT_EQ(bare.entry().mapWidth, 0u);
}

struct ShortPictureCase {
    const char* what;
    uint32_t width, height;
    size_t pixels;
};

TEST_F(MapListWidgetTest, PictureShorterThanTheMapIsNeitherConvertedNorDrawn) {
    // A picture is long enough with (width / s) * (height / s) pixels. For 512 x 512 that is 128 *
    // 128 = 16384, and only 4096 are given. The huge map at scale 4 has sides of 0x1FFFFFFC, whose
    // product has 16 as its low 32 bits, exactly the count given, so a product cut to 32 bits
    // would let this picture through.
    constexpr ShortPictureCase CASES[] = {
        {"one pixel short", 96, 64, 96 * 64 - 1},
        {"no picture", 96, 64, 0},
        {"a quarter of a large map", 512, 512, 128 * 32},
        {"a huge map", 0x7FFFFFF0u, 0x7FFFFFF0u, 16},
    };
    for (const ShortPictureCase& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::vector<uint16_t> mini(picture(c.pixels, 1));
        mapPack("map.kmm", {.width = c.width, .height = c.height}, mini);
        widget_.setEntry("map.kmm");
        EXPECT_EQ(widget_.entry().mapWidth, c.width);
        // Conversion to the 5-5-5 display would change the stored pixels, so equality with the
        // input shows that none took place.
        EXPECT_EQ(widget_.entry().miniMap, mini);
        EXPECT_EQ(size_.text(), std::to_string(static_cast<int32_t>(c.width)) + "x" +
                                    std::to_string(static_cast<int32_t>(c.height)));
        EXPECT_TRUE(drawn().empty());
    }
    // A picture one pixel longer than needed is shown.
    mapPack("map.kmm", {}, picture(96 * 64 + 1, 1));
    widget_.setEntry("map.kmm");
    EXPECT_FALSE(drawn().empty());
}

TEST_F(MapListWidgetTest, NothingIsDrawnAfterActivationOrAtOriginXZero) {
    mapPack("map.kmm", {});
    widget_.setEntry("map.kmm");
    ASSERT_FALSE(drawn().empty());
    widget_.deactivate();
    EXPECT_FALSE(widget_.descriptionBox().isActive());
    // Activating again brings back the box but not the picture; an entry has to be set anew before
    // the diamond appears.
    widget_.activate();
    EXPECT_TRUE(widget_.descriptionBox().isActive());
    EXPECT_TRUE(drawn().empty());

    // At x 0 the right part of the diamond, up to x 47, would still lie on the screen, so an empty
    // screen means that nothing was drawn and not that the picture was cut off.
    MapListWidget atZero(0, ORIGIN_Y, 20, 400, 200, 100, nullptr, nullptr);
    atZero.activate();
    atZero.setEntry("map.kmm");
    clearScreen();
    atZero.draw();
    bool any = false;
    for (int32_t y = 0; y < 600 && !any; ++y)
        for (int32_t x = 0; x < 800 && !any; ++x)
            any = pixel(x, y) != 0;
    EXPECT_FALSE(any);
}

} // namespace
