// The menu's 41 picture packs: every pack well formed for the loader's check and the frame walk, every
// frame on the 800 x 600 screen, and the button packs of the pages as many frames as their pages make
// buttons from them.
#include "tests/tools/menu_art/menu_frame_decode.h"
#include "tools/menu_art/menu_packs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

const std::vector<uint8_t>& packBytes(const std::string& name) {
    for (const MenuPackFile& pack : menuPacks())
        if (pack.name == name)
            return pack.bytes;
    static const std::vector<uint8_t> none;
    return none;
}

SpriteFrameHeader header(const std::string& pack, size_t frame) {
    const std::vector<uint8_t> bytes = menuPackFrame(packBytes(pack), frame);
    return bytes.size() >= SPRITE_HEADER_BYTES ? readSpriteFrameHeader(bytes.data()) : SpriteFrameHeader{};
}

bool overlap(const SpriteFrameHeader& a, const SpriteFrameHeader& b) {
    return a.offsetX < b.offsetX + b.width && b.offsetX < a.offsetX + a.width &&
           a.offsetY < b.offsetY + b.height && b.offsetY < a.offsetY + a.height;
}

TEST(MenuArtPacks, TheFortyOnePacksComeInTheMenusOrder) {
    ASSERT_EQ(menuPacks().size(), std::size(MENU_PACK_NAMES));
    for (size_t i = 0; i < std::size(MENU_PACK_NAMES); ++i)
        EXPECT_EQ(menuPacks()[i].name, MENU_PACK_NAMES[i]);
}

TEST(MenuArtPacks, EveryFrameIsWellFormedOnTheScreenAndDrawsSomething) {
    for (const MenuPackFile& pack : menuPacks()) {
        const size_t count = menuPackFrameCount(pack.bytes);
        ASSERT_GT(count, 0u) << pack.name;
        ASSERT_EQ(count, pack.frames.size()) << pack.name;
        size_t end = 4 * count;
        for (size_t i = 0; i < count; ++i) {
            const std::vector<uint8_t> frame = menuPackFrame(pack.bytes, i);
            ASSERT_EQ(frame, pack.frames[i]) << pack.name << " frame " << i;
            end += frame.size();
            const SpriteFrameHeader h = readSpriteFrameHeader(frame.data());
            EXPECT_EQ(h.encoding, SpriteEncoding::DIRECT) << pack.name << " frame " << i;
            EXPECT_GE(h.offsetX, 0) << pack.name << " frame " << i;
            EXPECT_GE(h.offsetY, 0) << pack.name << " frame " << i;
            EXPECT_LE(h.offsetX + h.width, MENU_TEST_WIDTH) << pack.name << " frame " << i;
            EXPECT_LE(h.offsetY + h.height, MENU_TEST_HEIGHT) << pack.name << " frame " << i;
            MenuTestScreen screen;
            ASSERT_TRUE(walkMenuFrame(frame, SpriteEncoding::DIRECT, 0, 0, screen))
                << pack.name << " frame " << i;
            EXPECT_GT(screen.drawn(), 0u) << pack.name << " frame " << i;
        }
        EXPECT_EQ(end, pack.bytes.size()) << pack.name;
    }
}

// The pages' button packs and the buttons their screens have: a page with a text block makes one button
// per frame, each on its own frame, with the commands first + i.
TEST(MenuArtPacks, PagesGetAButtonForEveryFrame) {
    const std::map<std::string, size_t> BUTTONS = {
        {"main_bt.pck", 7},                    // single, multi, options, ratings, replays, credits, exit
        {"sp1_bt.pck", 7},                     // campaign, single, load, back, new, delete, rename
        {"sp2_bt.pck", 7},                     // five nations, campaign missions, back
        {"sp3_bt.pck", 2},                     // the action and back of the list pages
        {"load_bt.pck", 2}, {"mp1_bt.pck", 8}, // create, join, load, back, new, rename, delete, arrow
        {"mp2_bt.pck", 5},                     // ready, leave, nation, team and score arrows
        {"mp3_bt.pck", 4},  {"mp4_bt.pck", 4}, {"op_bt.pck", 4}, {"rg_bt.pck", 2}, {"rs_bt.pck", 3}};
    for (const auto& [pack, buttons] : BUTTONS) {
        EXPECT_EQ(menuPackFrameCount(packBytes(pack)), buttons) << pack;
        for (size_t a = 0; a < buttons; ++a)
            for (size_t b = a + 1; b < buttons; ++b)
                EXPECT_FALSE(overlap(header(pack, a), header(pack, b)))
                    << pack << " buttons " << a << ", " << b;
    }
}

TEST(MenuArtPacks, BriefingPackHoldsFourTextButtonsAndFourThreeFramePictureButtons) {
    // Buttons 0..3 use frames 0, 2, 4, 6; button i from 4 on frame 3i - 4 and the two after it.
    const std::string pack = "nbrif_bt.pck";
    const size_t count = menuPackFrameCount(packBytes(pack));
    ASSERT_GE(count, 20u);
    std::vector<SpriteFrameHeader> buttons;
    for (size_t i = 0; i < 4; ++i) {
        const SpriteFrameHeader normal = header(pack, 2 * i), pressed = header(pack, 2 * i + 1);
        EXPECT_EQ(normal.offsetX, pressed.offsetX);
        EXPECT_EQ(normal.offsetY, pressed.offsetY);
        buttons.push_back(normal);
    }
    for (size_t i = 4; i < 8; ++i) {
        const size_t base = 3 * i - 4;
        for (size_t face = 1; face < 3; ++face) {
            EXPECT_EQ(header(pack, base + face).offsetX, header(pack, base).offsetX) << i;
            EXPECT_EQ(header(pack, base + face).offsetY, header(pack, base).offsetY) << i;
            EXPECT_NE(menuPackFrame(packBytes(pack), base + face), menuPackFrame(packBytes(pack), base)) << i;
        }
        buttons.push_back(header(pack, base));
    }
    for (size_t a = 0; a < buttons.size(); ++a)
        for (size_t b = a + 1; b < buttons.size(); ++b)
            EXPECT_FALSE(overlap(buttons[a], buttons[b])) << a << ", " << b;
    // Outside the map's diamond, where the map picture would hide them.
    for (const SpriteFrameHeader& b : buttons)
        for (int32_t y = b.offsetY; y < b.offsetY + b.height; ++y)
            for (int32_t x = b.offsetX; x < b.offsetX + b.width; ++x) {
                const int32_t c = x - 12, r = y - 184;
                const bool onMap =
                    r >= 0 && r < 384 && c >= 0 && c < 768 && std::abs(c - 384) + 2 * std::abs(r - 192) < 385;
                ASSERT_FALSE(onMap) << x << ", " << y;
            }
}

TEST(MenuArtPacks, OptionStripsHoldThreeFramesAnOption) {
    EXPECT_EQ(menuPackFrameCount(packBytes("colors_bt.pck")), 36u); // the twelve player colours
    for (size_t option = 0; option < 12; ++option)
        EXPECT_EQ(header("colors_bt.pck", 3 * option).offsetX, static_cast<int16_t>(21 * option)) << option;
    EXPECT_EQ(menuPackFrameCount(packBytes("bunclose_bt.pck")), 4u); // slot open/closed, ban/banning
    EXPECT_LE(header("bunclose_bt.pck", 0).height, 13);              // rows lie 13 pixels apart
}

TEST(MenuArtPacks, ScrollBarPiecesFitTheBarsGeometry) {
    // The thumb starts under the up arrow and the down arrow ends the bar: up at the top, thumb 15
    // lower, down arrow drawn 51 above the bar's end and ending there.
    const SpriteFrameHeader up = header("scrollbar_bt.pck", 0), down = header("scrollbar_bt.pck", 2),
                            thumb = header("scrollbar_bt.pck", 4);
    EXPECT_EQ(up.offsetY + up.height, thumb.offsetY);
    EXPECT_EQ(down.offsetY + down.height, 51);
    EXPECT_EQ(header("scrollbar_sp.pck", 1).height, 10);
    EXPECT_EQ(menuPackFrameCount(packBytes("ramka.pck")), 8u);
}

} // namespace
