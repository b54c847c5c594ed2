/*
 * Builds font blocks in memory with FontBuilder and checks how the font code reads them: the line
 * metrics, the lookup through one, two or three table levels, and the refusal of damaged data. A
 * glyph is identified by its place in the block, so the tests compare the pointer from fontGlyph
 * with the offset the builder returned. The builder passes the block's current address and size to
 * fontOpen, so a test that changes the bytes calls font() again afterwards.
 */
#include "engine/font/font.h"
#include "tests/engine/font/font_builder.h"

#include <gtest/gtest.h>

namespace {

const uint8_t* at(const Font& font, uint32_t offset) {
    return font.block + offset;
}
// Lets a typed glyph pointer be compared with a byte position from at().
const uint8_t* bytesOf(const SpriteFrame* glyph) {
    return reinterpret_cast<const uint8_t*>(glyph);
}

TEST(Font, LineMetricsComeFromTheHeader) {
    FontBuilder builder(9, 12);
    const Font font = builder.font();
    EXPECT_EQ(font.baseline(), 9);
    EXPECT_EQ(font.height(), 12);
    // The descent is what the height leaves below the baseline: 12 - 9 = 3.
    EXPECT_EQ(font.descent(), 3);
}

TEST(Font, OpenNeedsRoomForTheTables) {
    // One byte short of the header and its tables.
    std::vector<uint8_t> bytes(FONT_HEADER_SIZE - 1, 0);
    Font font;
    EXPECT_EQ(fontOpen(&font, bytes.data(), static_cast<uint32_t>(bytes.size())), 0u);
    EXPECT_EQ(font.block, nullptr);
    // A font that failed to open must answer lookups with null instead of reading through its null
    // block.
    EXPECT_EQ(fontGlyph(font, 'A'), nullptr);
    // The added byte brings the size to exactly FONT_HEADER_SIZE. It may also move the vector's
    // storage, so data() is fetched again.
    bytes.push_back(0);
    EXPECT_EQ(fontOpen(&font, bytes.data(), static_cast<uint32_t>(bytes.size())), 1u);
}

TEST(Font, GlyphOfEachTableLevel) {
    FontBuilder builder;
    // 'A' has its entry in the header, 0x0441 goes through a page table, and 0x1F600 through a
    // plane table and then a page table.
    const uint32_t latin = builder.addGlyph('A', 0, 0, 5, 2);
    const uint32_t cyrillic = builder.addGlyph(0x0441, 0, 0, 6, 2);
    const uint32_t emoji = builder.addGlyph(0x1F600, 0, 0, 9, 2);
    const Font font = builder.font();
    EXPECT_EQ(bytesOf(fontGlyph(font, 'A')), at(font, latin));
    EXPECT_EQ(bytesOf(fontGlyph(font, 0x0441)), at(font, cyrillic));
    EXPECT_EQ(bytesOf(fontGlyph(font, 0x1F600)), at(font, emoji));
    // These three are the direct neighbours of the glyphs above: their tables exist but their
    // entries are 0.
    EXPECT_EQ(fontGlyph(font, 'B'), nullptr);
    EXPECT_EQ(fontGlyph(font, 0x0442), nullptr);
    EXPECT_EQ(fontGlyph(font, 0x1F601), nullptr);
}

TEST(Font, CodePoint0441UsesPageEntry3AtIndex41) {
    // Every neighbour a wrong index could reach holds a different glyph.
    FontBuilder builder;
    const uint32_t wanted = builder.addGlyph(0x0441, 0, 0, 4, 1);
    // The first two catch a page entry off by one, the next two a wrong index within the page, and
    // 0x41 a lookup that ignores the page.
    builder.addGlyph(0x0341, 0, 0, 5, 1);
    builder.addGlyph(0x0541, 0, 0, 6, 1);
    builder.addGlyph(0x0440, 0, 0, 7, 1);
    builder.addGlyph(0x0442, 0, 0, 8, 1);
    builder.addGlyph(0x41, 0, 0, 9, 1);
    const Font font = builder.font();
    // Page entries begin at code point 0x100, so the entry is (0x0441 >> 8) - 1 = 3 and the index
    // is 0x0441 & 0xFF = 0x41.
    const uint32_t page = builder.get32At(FONT_PAGES_OFFSET + 4 * 3);
    EXPECT_EQ(builder.get32At(page + 4 * 0x41), wanted);
    EXPECT_EQ(bytesOf(fontGlyph(font, 0x0441)), at(font, wanted));
}

TEST(Font, CodePointsOutsideTheFontHaveNoGlyph) {
    FontBuilder builder;
    // Code point 0 gets a real glyph, so a negative code clamped to 0 would show up below.
    builder.addGlyph(0, 0, 0, 3, 1);
    const Font font = builder.font();
    EXPECT_NE(fontGlyph(font, 0), nullptr);
    EXPECT_EQ(fontGlyph(font, -1), nullptr);
    EXPECT_EQ(fontGlyph(font, 0x200000), nullptr);
}

// Damaged fonts: every offset that leads outside the block, or to a frame its drawer would read
// past, gives no glyph.
TEST(Font, DamagedOffsetsAndFramesGiveNoGlyph) {
    struct Damage {
        const char* name;
        int32_t codePoint;
        // Takes lambdas without captures, so each damage works only on the builder it is given.
        void (*apply)(FontBuilder&);
    };
    const Damage damages[] = {
        {"glyph offset past the end", 'A', [](FontBuilder& b) { b.setGlyphOffset('A', 0xFFFFFFF0); }},
        {"frame header cut by the end", 'A',
         [](FontBuilder& b) { b.setGlyphOffset('A', static_cast<uint32_t>(b.bytes().size()) - 4); }},
        {"page table past the end", 0x0441,
         [](FontBuilder& b) { b.put32At(FONT_PAGES_OFFSET + 4 * 3, 0xFFFFFF00); }},
        {"page table cut by the end", 0x0441,
         [](FontBuilder& b) {
             // The table starts inside the block but has 8 bytes left, while the entry for index
             // 0x41 lies 260 bytes in.
             b.put32At(FONT_PAGES_OFFSET + 4 * 3, static_cast<uint32_t>(b.bytes().size()) - 8);
         }},
        {"plane table past the end", 0x1F600,
         [](FontBuilder& b) { b.put32At(FONT_PLANES_OFFSET, 0x7FFFFFFF); }},
        {"rows past the end", 'A', [](FontBuilder& b) { b.bytes().resize(b.bytes().size() - 1); }},
        {"run longer than its row", 'A',
         [](FontBuilder& b) {
             // Reads the entry of 'A' with the glyph table taken to start at offset 0 of the
             // block. In the frame, bytes 0 to 7 are the header, 8 the marker, 9 and 10 the first
             // row's length, 11 its run byte and 12 the index.
             const uint32_t frame = b.get32At(4 * 'A');
             b.bytes()[frame + 9] = 1; // row length 1: the fill run's index byte lies outside
         }},
        {"row wider than the frame", 'A',
         [](FontBuilder& b) {
             const uint32_t frame = b.get32At(4 * 'A');
             b.bytes()[frame + 4] = 3; // width 3, but the rows fill 5 pixels
         }},
        {"literal run of no pixels", 'A',
         [](FontBuilder& b) {
             const uint32_t frame = b.get32At(4 * 'A');
             // Clears both the fill bit 0x80 and the count of 5, leaving a literal run of length
             // 0.
             b.bytes()[frame + 11] = 0x00;
         }},
    };
    for (const Damage& damage : damages) {
        FontBuilder builder;
        builder.addGlyph(0x0441, 0, 0, 5, 1);
        builder.addGlyph(0x1F600, 0, 0, 5, 1);
        builder.addGlyph('A', 0, 0, 5, 2); // the last frame: it ends the block
        // The glyph must be found before the damage, or the null afterwards would prove nothing.
        ASSERT_NE(fontGlyph(builder.font(), damage.codePoint), nullptr) << damage.name;
        damage.apply(builder);
        EXPECT_EQ(fontGlyph(builder.font(), damage.codePoint), nullptr) << damage.name;
    }
}

TEST(Font, GlyphOffsetZeroMeansNoGlyph) {
    FontBuilder builder;
    builder.addGlyph('A', 0, 0, 5, 1);
    // The frame stays in the block; clearing its entry is enough to hide it.
    builder.setGlyphOffset('A', 0);
    EXPECT_EQ(fontGlyph(builder.font(), 'A'), nullptr);
}

TEST(Font, GlyphBoxReadsTheSignedHeader) {
    FontBuilder builder;
    // The offsets are stored as 16-bit two's complement, so -2 read as unsigned would come out as
    // 65534.
    builder.addGlyph('g', -2, -7, 6, 10);
    const GlyphBox box = glyphBox(fontGlyph(builder.font(), 'g'));
    EXPECT_EQ(box.offsetX, -2);
    EXPECT_EQ(box.offsetY, -7);
    EXPECT_EQ(box.width, 6);
    EXPECT_EQ(box.height, 10);
}

} // namespace
