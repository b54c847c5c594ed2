#include "tools/menu_art/menu_fonts.h"

#include "engine/bytes/little_endian.h"
#include "tools/menu_art/menu_glyphs.h"
#include "tools/menu_art/menu_pack_writer.h"
#include "tools/sprite/loadscr_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"

#include <algorithm>

namespace {

constexpr int32_t PALETTE_ENTRIES = 256;
constexpr int32_t RAMP_STEPS = 8;
constexpr uint32_t PALETTE_RESERVED = 0xFF00FF; // entry 0: never a glyph's colour

// How a font draws the shapes: columns widened by `scaleX`, the nine rows stretched to `rows`, a dark
// outline around the strokes, a light edge on their tops, and a ramp of colours from the top of the
// letters down.
struct FontStyle {
    const char* name;
    int32_t scaleX;
    int32_t rows;      // output rows of the nine shape rows
    int32_t extraRoom; // blank columns after each glyph, beyond its outline
    uint32_t rampTop;  // 0xRRGGBB; green falls with the shade so that a tint shades alike
    uint32_t rampBottom;
    uint32_t edge;
    uint32_t outline;
    bool tickForPercent; // the check box draws "%" of this font as its tick
};

constexpr FontStyle GOLD{"font_plastilin1", 3, 27, 0, 0xFFE07A, 0xC88A28, 0xFFF6CC, 0x281808, false};
constexpr FontStyle FONT_STYLES[] = {
    GOLD,
    {"font_plastilin3", 3, 27, 0, 0xFFA860, 0xC04A14, 0xFFE0B0, 0x281008, false},
    {"font_plastilin2", 3, 27, 0, 0xFFFCE0, 0xF0C858, 0xFFFFFF, 0x281808, false},
    {"font_plastilin1_m", 2, 18, 0, 0xFFE07A, 0xC88A28, 0xFFF6CC, 0x281808, false},
    {"font_plastilin3_m", 2, 18, 0, 0xFFA860, 0xC04A14, 0xFFE0B0, 0x281008, false},
    {"font_plastilin2_m", 2, 18, 0, 0xFFFCE0, 0xF0C858, 0xFFFFFF, 0x281808, false},
    {"font_plastilin_s", 2, 18, 3, 0xF8ECC0, 0xC0AA70, 0xFFFFF0, 0x201810, true},
    {"font_phermes", 2, 13, 0, 0xFFFFFF, 0xD8D8D8, 0xFFFFFF, 0x000000, false},
};

// The tick of a check box, in the shape cell.
constexpr MenuGlyphShape TICK{{0x00, 0x01, 0x01, 0x02, 0x12, 0x14, 0x08, 0x00, 0x00}, true};

// The output row's shape row: the nine rows spread evenly over the output rows.
int32_t shapeRow(int32_t row, int32_t rows) {
    return row * MENU_GLYPH_ROWS / rows;
}

// Output rows above the baseline: those that show the seven upper shape rows.
int32_t ascentRows(int32_t rows) {
    int32_t ascent = 0;
    while (ascent < rows && shapeRow(ascent, rows) < MENU_GLYPH_ASCENT)
        ++ascent;
    return ascent;
}

uint32_t mix(uint32_t a, uint32_t b, int32_t step, int32_t steps) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFF);
        const int32_t cb = static_cast<int32_t>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * step / steps) << shift;
    }
    return out;
}

std::vector<uint32_t> styleColours(const FontStyle& style) {
    std::vector<uint32_t> colours = {PALETTE_RESERVED, style.outline, style.edge};
    for (int32_t step = 0; step < RAMP_STEPS; ++step)
        colours.push_back(mix(style.rampTop, style.rampBottom, step, RAMP_STEPS - 1));
    return colours;
}

SpritePalette stylePalette(const FontStyle& style) {
    std::vector<uint16_t> entries;
    for (uint32_t rgb : styleColours(style))
        entries.push_back(rgbTo565(rgb));
    return SpritePalette(entries);
}

// The glyph's picture: one pixel of outline all round, the stroke columns, then the extra room.
SpritePicture glyphPicture(const FontStyle& style, const MenuGlyphShape& shape) {
    int32_t first = 0, count = 0;
    menuGlyphColumns(shape, first, count);
    const int32_t inkWidth = (count == 0 ? MENU_GLYPH_BLANK : count) * style.scaleX;
    SpritePicture picture(inkWidth + 2 + style.extraRoom, style.rows + 2);
    auto ink = [&](int32_t x, int32_t y) {
        const int32_t column = x - 1, row = y - 1;
        if (count == 0 || column < 0 || row < 0 || column >= inkWidth || row >= style.rows)
            return false;
        return menuGlyphPixel(shape, first + column / style.scaleX, shapeRow(row, style.rows));
    };
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            if (ink(x, y)) {
                const int32_t step = std::min(RAMP_STEPS - 1, (y - 1) * RAMP_STEPS / style.rows);
                picture.at(x, y) =
                    !ink(x, y - 1) ? style.edge : mix(style.rampTop, style.rampBottom, step, RAMP_STEPS - 1);
                continue;
            }
            bool touches = false;
            for (int32_t dy = -1; dy <= 1 && !touches; ++dy)
                for (int32_t dx = -1; dx <= 1 && !touches; ++dx)
                    touches = ink(x + dx, y + dy);
            if (touches)
                picture.at(x, y) = style.outline;
        }
    return picture;
}

MenuGlyphShape styleShape(const FontStyle& style, unsigned char c) {
    if (style.tickForPercent && c == '%')
        return TICK;
    return menuGlyphShape(c);
}

std::vector<uint8_t> paletteFile(const SpritePalette& palette) {
    std::vector<uint8_t> bytes(2 * PALETTE_ENTRIES, 0);
    const std::vector<uint16_t>& colours = palette.colours();
    for (size_t i = 0; i < colours.size(); ++i)
        storeU16LE(bytes.data() + 2 * i, colours[i]);
    return bytes;
}

MenuBitmapFont bitmapFont(const FontStyle& style) {
    const SpritePalette palette = stylePalette(style);
    const int32_t ascent = ascentRows(style.rows) + 1; // and the outline's row
    GlyphFontSource source;
    for (int32_t code = 0; code < PALETTE_ENTRIES; ++code) {
        const MenuGlyphShape shape = styleShape(style, static_cast<unsigned char>(code));
        if (!shape.present)
            continue;
        const SpritePicture picture = glyphPicture(style, shape);
        SpriteEncodeOptions options;
        options.palette = &palette;
        options.trim = false; // the frame's width is the glyph's advance
        options.hotY = ascent;
        source.glyphs[static_cast<size_t>(code)] = encodeSpriteFrame(picture, options);
        source.widths[static_cast<size_t>(code)] = static_cast<uint8_t>(picture.width);
    }
    MenuBitmapFont font;
    font.name = style.name;
    font.baseline = static_cast<uint8_t>(ascent);
    font.fnt = writeTextFont(source, font.baseline, static_cast<uint8_t>(style.rows + 2));
    font.pl = paletteFile(palette);
    return font;
}

std::vector<uint8_t> drawSpriteFont() {
    constexpr int32_t SCALE = 3;
    constexpr int32_t TOP_ROOM = MENU_SPRITE_FONT_HEIGHT - SCALE * MENU_GLYPH_ROWS;
    constexpr uint32_t INK = 0xFFFFFF;
    const SpritePalette palette({rgbTo565(PALETTE_RESERVED), rgbTo565(INK)});
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t code = 0; code < PALETTE_ENTRIES; ++code) {
        const MenuGlyphShape shape = menuGlyphShape(static_cast<unsigned char>(code));
        SpritePicture picture(0, 0);
        if (shape.present) {
            int32_t first = 0, count = 0;
            menuGlyphColumns(shape, first, count);
            picture =
                SpritePicture(((count == 0 ? MENU_GLYPH_BLANK : count) + 1) * SCALE, MENU_SPRITE_FONT_HEIGHT);
            for (int32_t row = 0; row < MENU_GLYPH_ROWS; ++row)
                for (int32_t column = 0; column < count; ++column)
                    if (menuGlyphPixel(shape, first + column, row))
                        for (int32_t dy = 0; dy < SCALE; ++dy)
                            for (int32_t dx = 0; dx < SCALE; ++dx)
                                picture.at(column * SCALE + dx, TOP_ROOM + row * SCALE + dy) = INK;
        }
        SpriteEncodeOptions options;
        options.palette = &palette;
        options.trim = false;
        frames.push_back(encodeSpriteFrame(picture, options));
    }
    return writeMenuPack(frames);
}

} // namespace

const std::vector<MenuBitmapFont>& menuBitmapFonts() {
    static const std::vector<MenuBitmapFont> made = [] {
        std::vector<MenuBitmapFont> fonts;
        for (const FontStyle& style : FONT_STYLES)
            fonts.push_back(bitmapFont(style));
        return fonts;
    }();
    return made;
}

const std::vector<uint8_t>& menuSpriteFont() {
    static const std::vector<uint8_t> made = drawSpriteFont();
    return made;
}
