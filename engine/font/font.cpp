#include "engine/font/font.h"

#include "engine/bytes/little_endian.h"
#include "engine/font/utf8.h"

namespace {

constexpr uint32_t FRAME_HEADER_SIZE = 9; // offsets, width, height, encoding tag

// The u32 at index of the table at offset; 0 when the entry lies outside the block.
uint32_t tableEntry(const Font& font, uint32_t tableOffset, uint32_t index) {
    const uint64_t at = static_cast<uint64_t>(tableOffset) + 4ull * index;
    return at + 4 <= font.size ? loadU32LE(font.block + at) : 0;
}

// The offset of a page or plane table, 0 when the table does not lie whole inside the block.
uint32_t tableAt(const Font& font, uint32_t offset) {
    return offset != 0 && static_cast<uint64_t>(offset) + FONT_TABLE_SIZE <= font.size ? offset : 0;
}

// Whether the frame at offset lies whole inside the block as a 7-bit palette sprite whose runs
// stay inside their rows and whose rows cover at most its width: the drawers rely on both.
bool wellFormedGlyph(const Font& font, uint32_t offset) {
    if (offset == 0 || static_cast<uint64_t>(offset) + FRAME_HEADER_SIZE > font.size)
        return false;
    const uint8_t* frame = font.block + offset;
    const uint32_t width = loadU16LE(frame + 4);
    const uint32_t rows = loadU16LE(frame + 6);
    uint64_t at = offset + FRAME_HEADER_SIZE;
    for (uint32_t row = 0; row < rows; ++row) {
        if (at + 2 > font.size)
            return false;
        const uint32_t length = loadU16LE(font.block + at);
        at += 2;
        if (at + length > font.size)
            return false;
        const uint8_t* run = font.block + at;
        const uint8_t* rowEnd = run + length;
        uint32_t pixels = 0;
        while (run < rowEnd) {
            const uint32_t count = *run & 0x7F;
            const uint32_t data = (*run & 0x80) != 0 ? 1 : count;
            if (count == 0 || data > static_cast<uint32_t>(rowEnd - run - 1))
                return false;
            pixels += count;
            run += 1 + data;
        }
        if (pixels > width)
            return false;
        at += length;
    }
    return true;
}

} // namespace

uint32_t fontOpen(Font* font, const void* block, uint32_t size) {
    *font = Font{};
    if (block == nullptr || size < FONT_HEADER_SIZE)
        return 0;
    font->block = static_cast<const uint8_t*>(block);
    font->size = size;
    return 1;
}

const SpriteFrame* fontGlyph(const Font& font, int32_t codePoint) {
    if (font.block == nullptr || font.size < FONT_HEADER_SIZE || codePoint < 0 ||
        codePoint >= UTF8_CODE_LIMIT)
        return nullptr;
    const auto code = static_cast<uint32_t>(codePoint);
    uint32_t glyph = 0;
    if (code < 0x100) {
        glyph = tableEntry(font, FONT_GLYPHS_OFFSET, code);
    } else if (code < 0x10000) {
        const uint32_t page = tableAt(font, tableEntry(font, FONT_PAGES_OFFSET, (code >> 8) - 1));
        glyph = page != 0 ? tableEntry(font, page, code & 0xFF) : 0;
    } else {
        const uint32_t plane = tableAt(font, tableEntry(font, FONT_PLANES_OFFSET, (code >> 16) - 1));
        const uint32_t page = plane != 0 ? tableAt(font, tableEntry(font, plane, (code >> 8) & 0xFF)) : 0;
        glyph = page != 0 ? tableEntry(font, page, code & 0xFF) : 0;
    }
    if (!wellFormedGlyph(font, glyph))
        return nullptr;
    return reinterpret_cast<const SpriteFrame*>(font.block + glyph);
}

GlyphBox glyphBox(const SpriteFrame* glyph) {
    const auto* header = reinterpret_cast<const uint8_t*>(glyph);
    auto signedWord = [header](int at) {
        return static_cast<int32_t>(static_cast<int16_t>(loadU16LE(header + at)));
    };
    return {signedWord(0), signedWord(2), static_cast<int32_t>(loadU16LE(header + 4)),
            static_cast<int32_t>(loadU16LE(header + 6))};
}
