/*
 * Builds the load screen's records in memory and writes them as one pack: palettes, a layout
 * record, encoded pictures, a font, a brightness ramp and three backgrounds. Shapes are painted
 * into plain RGB pictures, a palette is gathered from the finished pictures, and only then are
 * they encoded, because a frame is encoded through its palette. One table of 5 x 7 glyph bits
 * feeds both the encoded fonts and the text drawn straight into a picture. A record's position in
 * the list is its number, so the order of the list is part of the format.
 */
#include "tools/sprite/loadscr_writer.h"

#include "engine/bytes/little_endian.h"
#include "engine/font/font.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

#include <array>
#include <cctype>

namespace {
constexpr int32_t GLYPH_WIDTH = 5;
constexpr int32_t GLYPH_HEIGHT = 7;
constexpr int32_t RAMP_COLOURS = 32;
constexpr int32_t PICTURE_COLOURS = 128; // a 7-bit frame reaches 128 palette entries
constexpr int32_t BACKGROUND_WIDTH = 640;
constexpr int32_t BACKGROUND_HEIGHT = 480;
constexpr size_t LOADSCR_LAYOUT_RECORD_BYTES = 96;

// Rows of 5 bits, the leftmost pixel in bit 4.
struct GlyphBits {
    char code;
    std::array<uint8_t, GLYPH_HEIGHT> rows;
};

// Small letters have no entries; glyphsThrough and drawGlyphText map them to the capitals. Bit 4
// is the leftmost pixel, so 0x0E (01110) sets columns 1 to 3.
constexpr GlyphBits GLYPHS[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {';', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'"', {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}}, {'`', {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}}, {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
    {'{', {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02}}, {'}', {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}}, {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'\\', {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}},
    {'|', {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}}, {'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}}, {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0F}}, {'^', {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}},
    {'~', {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}},
};

// The brightness ramp: 32 greys from dark to white.
uint32_t rampRgb(int32_t i) {
    // Multiplying before dividing keeps the integer steps even and makes the ends exact: i = 0
    // gives 0, 16 gives 131 and 31 gives 255. An i outside 0..31 would leave the byte range and
    // spill into the neighbouring channels.
    const uint32_t level = static_cast<uint32_t>(i * 255 / (RAMP_COLOURS - 1));
    return (level << 16) | (level << 8) | level;
}

// Always returns 2 * count bytes: missing colours stay zero and surplus ones are dropped. With 100
// colours and a count of 256, the first 200 of the 512 bytes are filled and the last 312 are zero.
std::vector<uint8_t> paletteBytes(const std::vector<uint16_t>& colours, size_t count) {
    std::vector<uint8_t> bytes(2 * count, 0);
    for (size_t i = 0; i < colours.size() && i < count; ++i)
        storeU16LE(bytes.data() + 2 * i, colours[i]);
    return bytes;
}

// Clips at the right and bottom edges only, so callers must pass a left and top that are not
// negative.
void fillRect(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height,
              uint32_t rgb) {
    for (int32_t y = top; y < top + height && y < picture.height; ++y)
        for (int32_t x = left; x < left + width && x < picture.width; ++x)
            picture.at(x, y) = rgb;
}

// A box with a lighter border.
SpritePicture framedBox(int32_t width, int32_t height, uint32_t fill, uint32_t border) {
    // The whole picture starts in the border colour and the inset fill leaves a rim one pixel
    // wide; with a width or height of 2 or less, only border remains.
    SpritePicture picture(width, height, border);
    fillRect(picture, 1, 1, width - 2, height - 2, fill);
    return picture;
}

// A bar darker at the top and bottom edges.
SpritePicture barPicture(int32_t width, int32_t height, uint32_t light, uint32_t dark) {
    SpritePicture picture(width, height, light);
    fillRect(picture, 0, 0, width, 1, dark);
    fillRect(picture, 0, height - 1, width, 1, dark);
    return picture;
}

// A tick in a box.
SpritePicture markPicture() {
    SpritePicture picture(14, 14, 0x204020);
    // The short stroke falls from (3, 6) to (6, 9) and the long one climbs from (7, 9) to (12, 4).
    // Each dab is 2 x 2, so the last one reaches column 13, the picture's final column.
    for (int32_t i = 0; i < 4; ++i)
        fillRect(picture, 3 + i, 6 + i, 2, 2, 0xF0F0A0);
    for (int32_t i = 0; i < 6; ++i)
        fillRect(picture, 7 + i, 9 - i, 2, 2, 0xF0F0A0);
    return picture;
}

// A sky-to-ground background in bands, with hills of one colour each; tone picks one of three.
SpritePicture backgroundPicture(int32_t tone) {
    static constexpr uint32_t SKY[3] = {0x4060A0, 0x806040, 0x305070};
    static constexpr uint32_t GROUND[3] = {0x406030, 0x605030, 0x506050};
    SpritePicture picture(BACKGROUND_WIDTH, BACKGROUND_HEIGHT, 0);
    for (int32_t y = 0; y < BACKGROUND_HEIGHT; ++y) {
        const uint32_t base = y < BACKGROUND_HEIGHT / 2 ? SKY[tone] : GROUND[tone];
        const int32_t shade = (y % (BACKGROUND_HEIGHT / 2)) / 24; // ten bands per half
        // Adds 6 to each channel per band, at most 54 in the tenth. The brightest base channel is
        // 0xA0, so no sum carries into the next channel; brighter base colours need that checked
        // again.
        const uint32_t step = static_cast<uint32_t>(shade) * 0x060606;
        fillRect(picture, 0, y, BACKGROUND_WIDTH, 1, base + step);
    }
    for (int32_t hill = 0; hill < 4; ++hill) {
        // Centres lie at 80, 240, 400 and 560, and each hill spans 180 columns, so neighbours
        // overlap by 20. They share one colour, so the taller column simply shows.
        const int32_t centre = 80 + hill * 160;
        for (int32_t x = centre - 90; x < centre + 90; ++x) {
            // The first hill starts at column -10 and the last runs to 649. fillRect does not clip
            // on the left, so the negative columns must be skipped here.
            if (x < 0 || x >= BACKGROUND_WIDTH)
                continue;
            // A parabola: 50 rows at the centre, 38 at a distance of 45 (2025 / 162 = 12) and 0 at
            // 90. Each column ends just above the horizon, at row 239.
            const int32_t rise = 50 - (x - centre) * (x - centre) / 162;
            if (rise > 0)
                fillRect(picture, x, BACKGROUND_HEIGHT / 2 - rise, 1, rise, GROUND[tone] - 0x101010);
        }
    }
    return picture;
}

std::vector<uint8_t> encode(const SpritePicture& picture, const SpritePalette& palette) {
    SpriteEncodeOptions options;
    options.palette = &palette;
    // Without trimming, the frame keeps the full size of its picture.
    options.trim = false;
    return encodeSpriteFrame(picture, options);
}

// A background with its own palette: (palette record, picture record).
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> background(int32_t tone) {
    // The palette is built from this one picture, which has at most 21 colours (20 bands and the
    // hills), well within PICTURE_COLOURS. The record is still padded to 256 entries.
    const SpritePicture picture = backgroundPicture(tone);
    const SpritePalette palette = buildSpritePalette({&picture}, SPRITE_KEY_RGB, PICTURE_COLOURS);
    return {paletteBytes(palette.colours(), 256), encode(picture, palette)};
}

// Returns null for a code without a drawing, small letters included, so callers fold case first
// and check the result.
const GlyphBits* findGlyph(unsigned char code) {
    for (const GlyphBits& glyph : GLYPHS)
        if (static_cast<unsigned char>(glyph.code) == code)
            return &glyph;
    return nullptr;
}

// Every glyph drawn in one colour and encoded through the palette; small letters use the capitals.
GlyphFontSource glyphsThrough(const SpritePalette& palette, uint32_t rgb) {
    GlyphFontSource source;
    for (const GlyphBits& glyph : GLYPHS) {
        // The extra column is never painted: it is the gap between letters, and so part of the
        // advance.
        SpritePicture picture(GLYPH_WIDTH + 1, GLYPH_HEIGHT);
        for (int32_t y = 0; y < GLYPH_HEIGHT; ++y)
            for (int32_t x = 0; x < GLYPH_WIDTH; ++x)
                if ((glyph.rows[y] >> (GLYPH_WIDTH - 1 - x)) & 1)
                    picture.at(x, y) = rgb;
        SpriteEncodeOptions options;
        options.palette = &palette;
        options.trim = false; // the frame's width is the advance
        // Puts the hot point on the row just below the glyph's last one, so the letter stands on
        // the baseline.
        options.hotY = GLYPH_HEIGHT;
        std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
        const auto code = static_cast<unsigned char>(glyph.code);
        source.glyphs[code] = frame;
        source.widths[code] = GLYPH_WIDTH + 1;
        // The capital's frame is stored a second time under the small letter's code, with the same
        // width. Digits and signs fill only their own slot.
        if (std::isupper(code)) {
            source.glyphs[std::tolower(code)] = frame;
            source.widths[std::tolower(code)] = GLYPH_WIDTH + 1;
        }
    }
    return source;
}
} // namespace

// The greys are the same ramp that loadScreenRecords stores as record 10, so the palette numbers
// in these frames fit that record. Change the two together.
GlyphFontSource loadScreenGlyphs() {
    std::vector<uint16_t> greys;
    for (int32_t i = 0; i < RAMP_COLOURS; ++i)
        greys.push_back(rgbTo565(rampRgb(i)));
    return glyphsThrough(SpritePalette(greys), rampRgb(RAMP_COLOURS - 1));
}

// The palette holds a single entry, the colour the glyphs are drawn in.
GlyphFontSource singleColourGlyphs() {
    constexpr uint32_t WHITE = 0xFFFFFF;
    return glyphsThrough(SpritePalette({rgbTo565(WHITE)}), WHITE);
}

// Counts 6 pixels for every byte, including the gap after the last letter: "AB" measures 12. This
// matches how far drawGlyphText moves its pen, also for characters without a glyph.
int32_t glyphTextWidth(const std::string& text) {
    return static_cast<int32_t>(text.size()) * (GLYPH_WIDTH + 1);
}

void drawGlyphText(SpritePicture& picture, int32_t left, int32_t top, const std::string& text, uint32_t rgb) {
    int32_t penX = left;
    for (char c : text) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char above 127 may become.
        const GlyphBits* glyph =
            findGlyph(static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))));
        // A character without a glyph draws nothing, yet the pen still advances below, leaving a
        // blank cell.
        for (int32_t y = 0; glyph != nullptr && y < GLYPH_HEIGHT; ++y)
            for (int32_t x = 0; x < GLYPH_WIDTH; ++x) {
                const int32_t px = penX + x;
                const int32_t py = top + y;
                // Clips on all four sides, so text may start outside the picture or run out of it.
                if (((glyph->rows[y] >> (GLYPH_WIDTH - 1 - x)) & 1) != 0 && px >= 0 && py >= 0 &&
                    px < picture.width && py < picture.height)
                    picture.at(px, py) = rgb;
            }
        penX += GLYPH_WIDTH + 1;
    }
}

// Lays out a zeroed header holding the offset table, then the frames in code order. The source's
// widths are not written.
std::vector<uint8_t> writeTextFont(const GlyphFontSource& source, uint8_t baseline, uint8_t height) {
    std::vector<uint8_t> font(FONT_HEADER_SIZE, 0);
    font[FONT_BASELINE_OFFSET] = baseline;
    font[FONT_HEIGHT_OFFSET] = height;
    for (size_t code = 0; code < source.glyphs.size(); ++code) {
        const std::vector<uint8_t>& glyph = source.glyphs[code];
        if (glyph.empty())
            continue; // offset 0: no glyph
        // The current size is where the next frame will begin, so the offset must be stored before
        // the insert. The first glyph present gets FONT_HEADER_SIZE. The data pointer is fetched
        // anew each time because an insert may move the buffer.
        storeU32LE(font.data() + FONT_GLYPHS_OFFSET + 4 * code, static_cast<uint32_t>(font.size()));
        font.insert(font.end(), glyph.begin(), glyph.end());
    }
    return font;
}

std::vector<uint8_t> loadScreenLayoutRecord(const LoadScreenLayoutSource& layout) {
    std::vector<uint8_t> record(LOADSCR_LAYOUT_RECORD_BYTES, 0);
    const int32_t numbers[] = {layout.nameLeft, layout.nameY,  layout.nameRight, 0,
                               layout.barLeft,  layout.barTop, layout.barRight,  layout.barBottom,
                               layout.markX,    layout.markY};
    // Number i lands at byte 48 + 4 * i: nameLeft at 48, barLeft at 64, markY at 84. The bytes
    // before 48 and the last eight stay zero.
    for (size_t i = 0; i < std::size(numbers); ++i)
        storeU32LE(record.data() + 48 + 4 * i, static_cast<uint32_t>(numbers[i]));
    return record;
}

std::vector<std::vector<uint8_t>> loadScreenRecords(const LoadScreenLayoutSource& layout) {
    const SpritePicture frame = framedBox(LOADSCR_FRAME_WIDTH, LOADSCR_FRAME_HEIGHT, 0x283038, 0x708090);
    const SpritePicture saveWindow = framedBox(LOADSCR_SAVE_WIDTH, LOADSCR_SAVE_HEIGHT, 0x283038, 0x708090);
    // The bar's edges are inclusive, hence the + 1: from 10 to 19 is 10 pixels. The right and
    // bottom edges must not lie before the left and top.
    const SpritePicture bar = barPicture(layout.barRight - layout.barLeft + 1,
                                         layout.barBottom - layout.barTop + 1, 0x40C040, 0x206020);
    // The save window's bar is as wide as its rectangle's width (the row's bar right).
    const SpritePicture saveBar = barPicture(layout.barRight, LOADSCR_SAVE_BAR_HEIGHT, 0xC0A040, 0x605020);
    const SpritePicture mark = markPicture();
    // These five pictures share record 0 as their palette, so a picture added to that group must
    // join this list before anything is encoded.
    const SpritePalette palette =
        buildSpritePalette({&frame, &saveWindow, &bar, &saveBar, &mark}, SPRITE_KEY_RGB, PICTURE_COLOURS);

    const std::vector<uint8_t> layoutRecord = loadScreenLayoutRecord(layout);
    std::vector<uint16_t> ramp;
    for (int32_t i = 0; i < RAMP_COLOURS; ++i)
        ramp.push_back(rgbTo565(rampRgb(i)));

    // Records 2 and 5 are left empty, which keeps the later ones at their numbers.
    std::vector<std::vector<uint8_t>> records(17);
    records[0] = paletteBytes(palette.colours(), 256);
    records[1] = layoutRecord;
    records[3] = encode(frame, palette);
    records[4] = encode(saveWindow, palette);
    records[6] = encode(bar, palette);
    records[7] = encode(saveBar, palette);
    records[8] = encode(mark, palette);
    // The baseline of 7 equals the hot point's row in glyphsThrough; the height of 9 adds two rows
    // to the glyphs' own.
    records[9] = writeTextFont(loadScreenGlyphs(), GLYPH_HEIGHT, GLYPH_HEIGHT + 2);
    records[10] = paletteBytes(ramp, RAMP_COLOURS);
    for (int32_t tone = 0; tone < 3; ++tone) {
        auto [paletteRecord, picture] = background(tone);
        // Palettes take records 11 to 13 and their pictures 14 to 16, so tone 1 fills 12 and 15.
        // Each picture must stay three records after its palette.
        records[static_cast<size_t>(11 + tone)] = std::move(paletteRecord);
        records[static_cast<size_t>(14 + tone)] = std::move(picture);
    }
    return records;
}

// Uses the default layout and passes on the pack writer's result.
bool writeLoadScreenFile(const std::string& path) {
    return writeRecordPackFile(path, loadScreenRecords());
}
