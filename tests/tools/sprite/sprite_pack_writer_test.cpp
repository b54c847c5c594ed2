// Sprite packs and glyph fonts as their readers find them.
#include "draw/glyph_font.h"
#include "engine/bytes/byte_reader.h"
#include "tools/sprite/glyph_font_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SpritePackWriter, OffsetsCountFromTheFilesStartAndEndWithTheEndOfTheLastItem) {
    // Three offsets of 4 bytes come first, so the 8-byte item starts at 12, the 10-byte one at 12
    // + 8 = 20, and the closing offset is 20 + 10 = 30.
    const std::vector<uint8_t> pack =
        writeSpritePack({std::vector<uint8_t>(8, 0xAA), std::vector<uint8_t>(10, 0xBB)});
    ByteReader reader(pack.data(), pack.size());
    EXPECT_EQ(reader.readU32(), 12u);
    EXPECT_EQ(reader.readU32(), 20u);
    EXPECT_EQ(reader.readU32(), 30u);
    EXPECT_EQ(pack.size(), 30u);
    EXPECT_EQ(pack[12], 0xAA);
    EXPECT_EQ(pack[20], 0xBB);
    // With no items the closing offset still stands alone and points just past itself, at 4.
    EXPECT_EQ(writeSpritePack({}), (std::vector<uint8_t>{4, 0, 0, 0}));
}

TEST(SpritePackWriter, EveryFrameOfAPackIsWholeWhereItsOffsetPoints) {
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t i = 1; i <= 5; ++i) {
        // Size and colour both change with i, so a frame stored in another's place fails the
        // comparison below. The factor 5 gives 0x50A0F0, so no channel carries into the next.
        SpritePicture picture(i * 3, i, 0x102030 * static_cast<uint32_t>(i));
        SpriteEncodeOptions options;
        options.encoding = SpriteEncoding::DIRECT;
        frames.push_back(encodeSpriteFrame(picture, options));
    }
    const std::vector<uint8_t> pack = writeSpritePack(frames);
    ByteReader reader(pack.data(), pack.size());
    std::vector<uint32_t> offsets;
    // One offset more than there are frames: the last frame's size needs the closing one.
    for (size_t i = 0; i <= frames.size(); ++i)
        offsets.push_back(reader.readU32());
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t size = offsets[i + 1] - offsets[i];
        EXPECT_EQ(checkSpriteFrame(pack.data() + offsets[i], size, SpriteEncoding::DIRECT), size);
        EXPECT_EQ(std::vector<uint8_t>(pack.begin() + offsets[i], pack.begin() + offsets[i + 1]), frames[i]);
    }
}

TEST(GlyphFontWriter, CodesFindTheirGlyphsAndWidthsAndCodesWithoutOneAnEmptyFrame) {
    GlyphFontSource source;
    const SpritePalette palette({0x0000, 0xFFFF});
    SpriteEncodeOptions options;
    // The options keep only a pointer, so the palette must live until the frame is encoded.
    options.palette = &palette;
    source.glyphs['A'] = encodeSpriteFrame(SpritePicture(3, 4, 0xFFFFFF), options);
    source.widths['A'] = 3;
    // 'B' gets a width but no glyph, and 'C' below gets neither.
    source.widths['B'] = 9;
    const std::vector<uint8_t> bytes = writeGlyphFont(source);
    ASSERT_TRUE(checkGlyphFont(bytes.data(), bytes.size()));
    // The font is a view into bytes, which must outlive it and the frames taken from it.
    const GlyphFont* font = reinterpret_cast<const GlyphFont*>(bytes.data());
    const SpriteFrame* a = glyphFrame(font, 'A');
    EXPECT_EQ(spriteWidth(a), 3);
    EXPECT_EQ(spriteHeight(a), 4);
    // The advance is the width plus 2: 3 gives 5, and 9 gives 11 for 'B' even without a picture.
    EXPECT_EQ(glyphAdvance(font, 'A'), 5);
    EXPECT_EQ(spriteHeight(glyphFrame(font, 'B')), 0);
    EXPECT_EQ(glyphAdvance(font, 'B'), 11);
    EXPECT_EQ(glyphOffset(font, 'B'), glyphOffset(font, 'C'));
}

} // namespace
