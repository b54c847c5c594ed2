// The menu pack writer: a table of one offset per frame whose first entry also gives the count, then
// direct-colour frames whose headers place the pictures on the menu screen.
#include "tests/tools/menu_art/menu_frame_decode.h"
#include "tools/menu_art/menu_pack_writer.h"

#include "engine/bytes/little_endian.h"

#include <gtest/gtest.h>

namespace {

SpritePicture picture(int32_t w, int32_t h, uint32_t fill) {
    return SpritePicture(w, h, fill);
}

// Three frames make a table of 3 * 4 = 12 bytes, so the first frame starts at 12 and each later
// one where the one before it ends.
TEST(MenuPackWriter, TableHoldsOneOffsetPerFrameCountedFromTheFileStart) {
    const std::vector<std::vector<uint8_t>> frames = {encodeMenuFrame(picture(4, 3, 0xFF0000), 10, 20),
                                                      encodeMenuFrame(picture(2, 5, 0x00FF00), 0, 0),
                                                      encodeMenuFrame(picture(1, 1, 0x0000FF), 799, 599)};
    const std::vector<uint8_t> pack = writeMenuPack(frames);
    ASSERT_EQ(menuPackFrameCount(pack), 3u);
    EXPECT_EQ(loadU32LE(pack.data()), 12u);
    EXPECT_EQ(loadU32LE(pack.data() + 4), 12u + frames[0].size());
    EXPECT_EQ(loadU32LE(pack.data() + 8), 12u + frames[0].size() + frames[1].size());
    EXPECT_EQ(pack.size(), 12u + frames[0].size() + frames[1].size() + frames[2].size());
    // Comparing whole frames also covers the last one, whose end comes from the file's size and
    // not from the table.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(menuPackFrame(pack, i), frames[i]) << i;
}

// Without frames there is no first offset to give a count; menuPackFrameCount answers 0 for such a
// short file.
TEST(MenuPackWriter, EmptyPackIsAnEmptyFile) {
    EXPECT_TRUE(writeMenuPack({}).empty());
}

TEST(MenuPackWriter, FrameDrawnAtTheOriginLandsWhereItsHeaderSays) {
    SpritePicture art(3, 2, 0xFFFFFF);
    art.at(1, 0) = SPRITE_KEY_RGB; // a hole
    art.at(2, 1) = 0x0000FF;
    const std::vector<uint8_t> frame = encodeMenuFrame(art, 100, 50);
    const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
    EXPECT_EQ(header.offsetX, 100);
    EXPECT_EQ(header.offsetY, 50);
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(header.encoding, SpriteEncoding::DIRECT);

    MenuTestScreen screen;
    ASSERT_TRUE(walkMenuFrame(frame, SpriteEncoding::DIRECT, 0, 0, screen));
    // 3 x 2 pixels less the hole.
    EXPECT_EQ(screen.drawn(), 5u);
    // White in 5-6-5 has all 16 bits set.
    EXPECT_EQ(screen.at(100, 50), 0xFFFFu);
    EXPECT_EQ(screen.at(101, 50), MENU_TEST_NOTHING);
    // Art pixel (2, 1) lands at (100 + 2, 50 + 1); full blue fills only the low five bits.
    EXPECT_EQ(screen.at(102, 51), 0x001Fu);
    EXPECT_EQ(screen.at(99, 50), MENU_TEST_NOTHING);
}

TEST(MenuPackWriter, TransparentBorderKeepsTheFrameItsFullSize) {
    // A button's frame is also its click rectangle: clear edges must not shrink it.
    SpritePicture art(20, 10);
    // If the encoder trimmed clear edges, this one pixel would leave a 1 x 1 frame at (35, 45)
    // instead of 20 x 10 at (30, 40).
    art.at(5, 5) = 0x808080;
    const SpriteFrameHeader header = readSpriteFrameHeader(encodeMenuFrame(art, 30, 40).data());
    EXPECT_EQ(header.offsetX, 30);
    EXPECT_EQ(header.offsetY, 40);
    EXPECT_EQ(header.width, 20);
    EXPECT_EQ(header.height, 10);
}

} // namespace
