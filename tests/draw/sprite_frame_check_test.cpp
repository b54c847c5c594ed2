// The check a loader runs over a frame's bytes before a drawer may see them.
#include "draw/sprite_frame.h"
#include "tests/draw/broken_frames.h"
#include "tests/draw/sprite_reference.h"

#include <gtest/gtest.h>

#include <random>

namespace {

SpriteEncoding encodingOf(Runs runs) {
    return runs == Runs::RLE6     ? SpriteEncoding::RLE6
           : runs == Runs::DIRECT ? SpriteEncoding::DIRECT
                                  : SpriteEncoding::RLE7;
}

TEST(SpriteFrameCheck, WellFormedFramesPassWithTheirSizeAndAreReadAsTheyStand) {
    std::mt19937 random(17);
    for (Runs runs : {Runs::RLE7, Runs::RLE6, Runs::DIRECT}) {
        for (int i = 0; i < 20; ++i) {
            std::vector<uint8_t> frame = randomFrame(random, runs, 1 + i * 7, i, -5, 6);
            const size_t size = frame.size();
            frame.push_back(0xEE); // whatever follows the frame in its pack
            EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), encodingOf(runs)), size);
            const SpriteFrame* header = reinterpret_cast<const SpriteFrame*>(frame.data());
            EXPECT_EQ(spriteOffsetX(header), -5);
            EXPECT_EQ(spriteOffsetY(header), 6);
            EXPECT_EQ(spriteWidth(header), 1 + i * 7);
            EXPECT_EQ(spriteHeight(header), i);
            EXPECT_EQ(spriteEncodingTag(header), static_cast<uint8_t>(encodingOf(runs)));
        }
    }
}

TEST(SpriteFrameCheck, EveryBrokenFrameIsRefused) {
    for (const BrokenFrame& frame : brokenFrames()) {
        SCOPED_TRACE(frame.name);
        EXPECT_EQ(checkSpriteFrame(frame.bytes.data(), frame.bytes.size(), encodingOf(frame.runs)), 0u);
        EXPECT_EQ(claimedFrameSize(frame.bytes) != 0, frame.rowsInside);
    }
}

TEST(SpriteFrameCheck, EveryCutOfAFrameIsRefused) {
    std::mt19937 random(18);
    const std::vector<uint8_t> frame = randomFrame(random, Runs::RLE6, 30, 8, 0, 0);
    for (size_t size = 0; size < frame.size(); ++size) {
        const std::vector<uint8_t> cut(frame.begin(), frame.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_EQ(checkSpriteFrame(cut.data(), cut.size(), SpriteEncoding::RLE6), 0u) << size;
    }
    EXPECT_EQ(checkSpriteFrame(nullptr, 100, SpriteEncoding::RLE7), 0u);
}

TEST(SpriteFrameCheck, RunsAreCheckedAsTheEncodingAsked) {
    // A shadow mask row (control bytes only) is a broken 7-bit row, and the other way round.
    const std::vector<uint8_t> shadow = makeFrame(0, 0, 10, SpriteEncoding::SHADOW, {{0x03, 0x84, 0x03}});
    EXPECT_EQ(checkSpriteFrame(shadow.data(), shadow.size(), SpriteEncoding::SHADOW), shadow.size());
    EXPECT_EQ(checkSpriteFrame(shadow.data(), shadow.size(), SpriteEncoding::RLE7), 0u);
    const std::vector<uint8_t> direct = makeFrame(0, 0, 2, SpriteEncoding::DIRECT, {{0x82, 0x1F, 0xF8}});
    EXPECT_EQ(checkSpriteFrame(direct.data(), direct.size(), SpriteEncoding::DIRECT), direct.size());
    EXPECT_EQ(checkSpriteFrame(direct.data(), direct.size(), SpriteEncoding::ALPHA), 0u);
    // A frame of no rows is whole.
    const std::vector<uint8_t> empty = makeFrame(3, 4, 0, SpriteEncoding::RLE7, {});
    EXPECT_EQ(checkSpriteFrame(empty.data(), empty.size(), SpriteEncoding::RLE7), SPRITE_HEADER_BYTES);
}

TEST(SpriteFrameCheck, OneItemAndTransparentRunsMayBeEmptyButLiteralRunsMayNot) {
    struct Case {
        const char* name;
        SpriteEncoding runs;
        std::vector<uint8_t> row;
        bool whole;
    } cases[] = {
        {"7-bit empty one-colour run", SpriteEncoding::RLE7, {0x80, 5, 0x82, 6}, true},
        {"7-bit empty transparent run", SpriteEncoding::RLE7, {0x80, 0, 0x01, 6}, true},
        {"7-bit empty literal run", SpriteEncoding::RLE7, {0x00, 0x82, 6}, false},
        {"6-bit empty one-colour run", SpriteEncoding::RLE6, {0x80, 3, 0x81, 4}, true},
        {"6-bit empty transparent run", SpriteEncoding::RLE6, {0xC0, 0x81, 4}, true},
        {"6-bit empty literal run", SpriteEncoding::RLE6, {0x00, 0x81, 4}, false},
        {"6-bit empty blended run", SpriteEncoding::RLE6, {0x40, 0x81, 4}, false},
        {"direct empty one-colour run", SpriteEncoding::DIRECT, {0x80, 0x11, 0x22, 0x81, 1, 2}, true},
        {"direct empty literal run", SpriteEncoding::DIRECT, {0x00, 0x81, 1, 2}, false},
        {"shadow empty transparent run", SpriteEncoding::SHADOW, {0x80, 0x02}, true},
        {"shadow empty shadow run", SpriteEncoding::SHADOW, {0x00, 0x02}, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame = makeFrame(0, 0, 4, c.runs, {c.row});
        EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), c.runs), c.whole ? frame.size() : 0u)
            << c.name;
    }
}

} // namespace
