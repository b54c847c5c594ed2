/*
 * Tests how the minimap's scale is chosen and how map_mini is read. The loading tests write a
 * picture through the map fixture, call loadMiniMap and look at the result in
 * mapGrid.miniMapPixels, whose rows are 128 pixels apart whatever the picture's width. The size in
 * mapInfo decides how many pixels the load expects, so writeMiniMap sets it before loading.
 */
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/map/map_fixture.h"

namespace {

class MiniMapTest : public MapTest {
  protected:
    // Sets the header and writes a map_mini of the given pixels.
    void writeMiniMap(int32_t width, int32_t height, const std::vector<uint16_t>& pixels,
                      ExchangeCut cut = ExchangeCut::whole()) {
        mapInfo.width = width;
        mapInfo.height = height;
        MapFiles map = MapFiles::blank(8, 8);
        map.miniMap = pixels;
        writeMap(map, {{"map_mini", cut}});
    }
    static uint16_t pixelAt(int32_t column, int32_t row) { return mapGrid.miniMapPixels[row * 128 + column]; }
};

TEST_F(MiniMapTest, ScaleIsTheSmallestThatFitsBothSidesIn128Pixels) {
    struct Case {
        int32_t width, height, scale;
    };
    // The scale is the longer side over 128, rounded up: 128 still fits at 1, 129 needs 2, and 300
    // / 128 gives 3.
    const Case cases[] = {{8, 8, 1},     {128, 128, 1}, {129, 10, 2}, {10, 129, 2}, {256, 256, 2},
                          {300, 200, 3}, {384, 384, 3}, {385, 10, 4}, {512, 512, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(miniMapScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST_F(MiniMapTest, A300By200MapReads66RowsOf100PixelsIntoRowsOf128) {
    std::vector<uint16_t> pixels;
    // Each value tells its place and is at least 1, so it can't be mistaken for a cleared pixel.
    for (int row = 0; row < 66; ++row)
        for (int column = 0; column < 100; ++column)
            pixels.push_back(static_cast<uint16_t>(row * 256 + column + 1));
    pixels.push_back(0xFFFF); // one more pixel than the picture takes
    writeMiniMap(300, 200, pixels);
    mapGrid.miniMapPixels[127 * 128 + 127] = 0x1234; // an old picture is cleared
    ASSERT_TRUE(loadMiniMap());
    EXPECT_EQ(pixelAt(0, 0), 1);
    EXPECT_EQ(pixelAt(99, 0), 100);
    EXPECT_EQ(pixelAt(0, 1), 257);
    EXPECT_EQ(pixelAt(99, 65), 65 * 256 + 100);
    // Rows packed without the gap up to 128 would put row 1's first pixel, 257, here.
    EXPECT_EQ(pixelAt(100, 0), 0);
    EXPECT_EQ(pixelAt(0, 66), 0);
    EXPECT_EQ(pixelAt(127, 127), 0);
}

TEST_F(MiniMapTest, AMissingPictureFailsAndAShortOneLeavesItCleared) {
    writeMiniMap(16, 16, std::vector<uint16_t>(256, 0x07E0), ExchangeCut::missing());
    EXPECT_FALSE(loadMiniMap());
    // 256 pixels of two bytes need 512 bytes, so this file is one byte short.
    writeMiniMap(16, 16, std::vector<uint16_t>(256, 0x07E0), ExchangeCut::firstBytes(511));
    EXPECT_TRUE(loadMiniMap());
    EXPECT_EQ(pixelAt(0, 0), 0);
    EXPECT_EQ(
        logged("MAP_LOAD"),
        (std::vector<std::string>{"can't open togame.map_mini, cleared values kept\n",
                                  "togame.map_mini too short (511 of 512 bytes), cleared values kept\n"}));
}

} // namespace
