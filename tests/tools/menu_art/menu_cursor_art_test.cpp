// The menu's cursor: an ".ani" of the alpha palette format whose frames the loader's check passes, with
// the tip of the arrow at the hot point, and a ".col" of 256 u32 entries.
#include "engine/bytes/little_endian.h"
#include "tests/tools/menu_art/menu_frame_decode.h"
#include "tools/menu_art/menu_cursor_art.h"

#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> aniFrame(const std::vector<uint8_t>& ani, uint32_t index) {
    const uint32_t count = loadU32LE(ani.data() + 4);
    const size_t start = loadU32LE(ani.data() + 8 + 4 * index);
    const size_t end = index + 1 < count ? loadU32LE(ani.data() + 12 + 4 * index) : ani.size();
    EXPECT_LE(start, end);
    EXPECT_LE(end, ani.size());
    return {ani.begin() + static_cast<ptrdiff_t>(start), ani.begin() + static_cast<ptrdiff_t>(end)};
}

TEST(MenuCursorArt, AnimationHeaderNamesTheAlphaFormatAndItsFrames) {
    const MenuCursorFiles& cursor = menuCursorFiles();
    ASSERT_GE(cursor.ani.size(), 8u);
    EXPECT_EQ(loadU32LE(cursor.ani.data()) >> 24, 0xCAu);
    EXPECT_EQ(loadU32LE(cursor.ani.data()) & 0xFF, MENU_CURSOR_ANI_FORMAT);
    const uint32_t count = loadU32LE(cursor.ani.data() + 4);
    EXPECT_EQ(count, static_cast<uint32_t>(MENU_CURSOR_FRAMES));
    ASSERT_GE(cursor.ani.size(), 8u + 4u * count);
    EXPECT_EQ(loadU32LE(cursor.ani.data() + 8), 8u + 4u * count);
    EXPECT_EQ(cursor.col.size(), 1024u);
}

TEST(MenuCursorArt, EveryFrameIsAnArrowWhoseTipIsTheHotPoint) {
    const MenuCursorFiles& cursor = menuCursorFiles();
    const uint32_t count = loadU32LE(cursor.ani.data() + 4);
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> frame = aniFrame(cursor.ani, i);
        const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
        EXPECT_EQ(header.offsetX, 0) << i;
        EXPECT_EQ(header.offsetY, 0) << i;
        EXPECT_EQ(header.encoding, SpriteEncoding::ALPHA) << i;
        EXPECT_GE(header.width, 12) << i;
        EXPECT_GE(header.height, 16) << i;
        MenuTestScreen screen;
        ASSERT_TRUE(walkMenuFrame(frame, SpriteEncoding::ALPHA, 200, 100, screen)) << i;
        ASSERT_NE(screen.at(200, 100), MENU_TEST_NOTHING) << i; // the tip
        EXPECT_EQ(screen.at(199, 100), MENU_TEST_NOTHING) << i;
        EXPECT_EQ(screen.at(200, 99), MENU_TEST_NOTHING) << i;
        // Every entry a frame uses holds a colour that covers the screen: the tip is opaque.
        const uint32_t tip = loadU32LE(cursor.col.data() + 4 * screen.at(200, 100));
        EXPECT_EQ(tip >> 19, 0u) << i;
        frames.push_back(frame);
    }
    // The light moves: neighbouring frames differ.
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        EXPECT_NE(frames[i], frames[i + 1]) << i;
}

} // namespace
