// Fuzz target of the two bitmap font readers: the back-end's glyph fonts (checkGlyphFont, then
// every glyph walked as the text drawers walk it) and the engine's fonts (fontOpen, then the glyph
// of code points on every level of its tables, texts measured and walked glyph by glyph). A glyph
// that a reader accepts must be a 7-bit frame that the drawers' walk reads whole.
//
// The input is the font block; its first bytes, read as a UTF-8 text, are also the text measured.
#include "tests/fuzz/frame_walk.h"

#include "draw/glyph_font.h"
#include "engine/font/font.h"
#include "engine/frame/module_frame.h"

#include <cstdlib>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr size_t TEXT_LIMIT = 64;
// Code points on each level of the engine font's tables: the first page, other pages, other planes.
constexpr int32_t LOOKED_UP_CODES[] = {0x100,    0x3A9,    0xFFFF,   0x10000, 0x1F600,
                                       0x10FFFF, 0x1FFFFF, 0x200000, -1};

void walkGlyph(const uint8_t* block, size_t size, const SpriteFrame* glyph) {
    const auto* bytes = spriteBytes(glyph);
    if (bytes < block || bytes >= block + size)
        std::abort();
    const size_t frameSize =
        checkSpriteFrame(bytes, static_cast<size_t>(block + size - bytes), SpriteEncoding::RLE7);
    if (frameSize == 0)
        std::abort();
    fuzz_walk::walkAcceptedFrame(bytes, frameSize, SpriteEncoding::RLE7);
}

void fuzzGlyphFont(const std::vector<uint8_t>& block) {
    if (!checkGlyphFont(block.data(), block.size()))
        return;
    const auto* font = reinterpret_cast<const GlyphFont*>(block.data());
    for (int code = 1; code < 256; ++code)
        walkGlyph(block.data(), block.size(), glyphFrame(font, static_cast<uint8_t>(code)));
}

struct FontBlock {
    const std::vector<uint8_t>* block;
};

void walkTextGlyph(int32_t, int32_t, const SpriteFrame* glyph, void* user1, void*) {
    const auto* font = static_cast<const FontBlock*>(user1);
    walkGlyph(font->block->data(), font->block->size(), glyph);
}

void fuzzEngineFont(const std::vector<uint8_t>& block, const std::string& text) {
    Font font;
    if (fontOpen(&font, block.data(), static_cast<uint32_t>(block.size())) == 0)
        return;
    for (int32_t code = 0; code < 256; ++code) {
        if (const SpriteFrame* glyph = fontGlyph(font, code))
            walkGlyph(block.data(), block.size(), glyph);
    }
    for (int32_t code : LOOKED_UP_CODES) {
        if (const SpriteFrame* glyph = fontGlyph(font, code))
            walkGlyph(block.data(), block.size(), glyph);
    }
    // Spacings that make a long text's sum leave 32 bits.
    for (int32_t spacing : {0, 1, -7, INT32_MAX / 2}) {
        (void)textWidth(text.c_str(), font, spacing);
        TextRect rect;
        (void)measureTextRect(0, 0, text.c_str(), font, &rect, ALIGN_CENTRE, spacing);
    }
    FontBlock user{&block};
    (void)drawTextWith(0, 0, text.c_str(), font, &user, walkTextGlyph, nullptr, ALIGN_LEFT, 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that a read past them is caught.
    const std::vector<uint8_t> block(data, data + size);
    std::string text(reinterpret_cast<const char*>(data), std::min(size, TEXT_LIMIT));
    text = text.c_str();
    fuzzGlyphFont(block);
    fuzzEngineFont(block, text);
    return 0;
}
