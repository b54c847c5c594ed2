// The panel and icon blocks, the interface and icon palettes and the zipline font. Every entry the
// interface takes is checked here, once: a 512-byte palette, a rectangle table of whole records that
// lays out the whole panel, whole sprite frames, and fonts whose every glyph is a whole frame. A
// missing file or entry fails the load and nothing is kept.
#include "game/view/interface/interface_resources.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/font/font.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/debug_log.h"
#include "engine/palette/palette.h"
#include "game/view/screen/file_rect.h"
#include "game/view/screen/screen_element.h"
#include "game/view/units/unit_frame.h"
#include "game/view/view.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// A record pack in its loaded block: record i runs from records[i] to records[i + 1].
struct LoadedPack {
    // With count entries the array must hold count + 1 pointers, because the last record's size is
    // the distance to the pointer after it.
    uint8_t** records = nullptr;
    uint32_t count = 0;

    // Neither this nor size checks the index, so has must have accepted it first.
    const uint8_t* data(int32_t i) const { return records[i]; }
    uint32_t size(int32_t i) const { return static_cast<uint32_t>(records[i + 1] - records[i]); }
    bool has(int32_t i) const { return records != nullptr && i >= 0 && static_cast<uint32_t>(i) < count; }
    // Clearing the pointer makes a second release do nothing. There is no destructor, so a pack
    // that is dropped without this call leaks its block.
    void release() {
        if (records != nullptr)
            KZ_mem_free(records);
        records = nullptr;
        count = 0;
    }
};

// Owns three blocks: the two packs' records and ziplineBlock. The pictures and fonts are views
// into those blocks and die with them. Moving the struct copies the raw pointers, so the source
// has to be reset afterwards or two objects would free the same block.
struct InterfaceResources {
    LoadedPack panel;
    LoadedPack icons;
    std::vector<PixelRect> rects;
    std::vector<const SpriteFrame*> panelPictures; // per entry: the checked frame, or null
    std::vector<const SpriteFrame*> iconPictures;
    Font fonts[std::size(PANEL_FONTS)]{}; // in the order of PANEL_FONTS
    Font ziplineFont{};
    uint8_t* ziplineBlock = nullptr;
    // Set last, after the script has loaded too; until then the accessors answer null or 0 even
    // though the members are already filled.
    bool loaded = false;
};

InterfaceResources g_resources;
// The registry fills these in the display's format.
uint16_t g_interfacePalette[PALETTE_COLOURS] = {};
uint16_t g_iconPalette[PALETTE_COLOURS] = {};

// Entries the interface draws as pictures: the fixed ones, and the order pictures from 17 on.
bool pictureEntry(int32_t entry) {
    return entry >= PANEL_ORDER_PICTURE_FIRST ||
           std::find(std::begin(PANEL_PICTURES), std::end(PANEL_PICTURES), entry) != std::end(PANEL_PICTURES);
}

// The place of a panel entry in the fonts array: entry 7 is second in PANEL_FONTS, so it gives
// slot 1. An entry that is not listed falls back to slot 0, the message font, so pass only listed
// ones.
constexpr size_t fontSlot(int32_t entry) {
    for (size_t i = 0; i < std::size(PANEL_FONTS); ++i)
        if (PANEL_FONTS[i] == entry)
            return i;
    return 0;
}

// Returns false so that a check can report the damage and fail the load in one statement.
bool damaged(const char* file, const char* what, int32_t entry) {
    logf("interface: %s entry %i is %s", file, entry, what);
    reportDamagedFile(file);
    return false;
}

// Fills next step by step and may stop half-way; the caller then releases whatever next holds.
bool takePanelEntries(InterfaceResources& next) {
    const LoadedPack& panel = next.panel;
    if (!panel.has(PANEL_PALETTE) || panel.size(PANEL_PALETTE) != INTERFACE_PALETTE_BYTES)
        return damaged(PANEL_FILE, "no 256-colour palette", PANEL_PALETTE);
    // 56 records of 16 bytes make 896 bytes the least accepted. A table of 900 bytes fails on the
    // remainder, while one of 912 passes and its 57th rectangle is kept as well.
    if (!panel.has(PANEL_RECTS) || panel.size(PANEL_RECTS) % PANEL_RECT_BYTES != 0 ||
        panel.size(PANEL_RECTS) / PANEL_RECT_BYTES < static_cast<uint32_t>(PANEL_RECTS_USED))
        return damaged(PANEL_FILE, "no whole rectangle table of the panel", PANEL_RECTS);
    const uint8_t* table = panel.data(PANEL_RECTS);
    const uint32_t rectCount = panel.size(PANEL_RECTS) / PANEL_RECT_BYTES;
    for (uint32_t i = 0; i < rectCount; ++i) {
        const uint8_t* at = table + PANEL_RECT_BYTES * i;
        next.rects.push_back(readFileRect(at));
    }
    // The order pictures past the fixed entries belong to the input modes: a whole frame is kept, any
    // other record answers no picture.
    next.panelPictures.assign(panel.count, nullptr);
    for (uint32_t i = 0; i < panel.count; ++i) {
        const auto entry = static_cast<int32_t>(i);
        if (pictureEntry(entry))
            next.panelPictures[i] = checkedFrame(panel.data(entry), panel.size(entry));
    }
    // The pass above leaves null for a picture that failed its check; for the fixed pictures that
    // is fatal. The has test comes first because it also bounds the index into panelPictures,
    // which has one slot per panel entry.
    for (int32_t entry : PANEL_PICTURES)
        if (!panel.has(entry) || next.panelPictures[static_cast<uint32_t>(entry)] == nullptr)
            return damaged(PANEL_FILE, "no whole picture", entry);
    for (int32_t entry : PANEL_TOOLTIP_ENTRIES)
        if (!panel.has(entry) || panel.size(entry) == 0)
            return damaged(PANEL_FILE, "missing", entry);
    // Slot i takes PANEL_FONTS[i], the order fontSlot relies on to find a font again.
    for (size_t i = 0; i < std::size(PANEL_FONTS); ++i) {
        const int32_t entry = PANEL_FONTS[i];
        if (!panel.has(entry) || !openCheckedFont(next.fonts[i], panel.data(entry), panel.size(entry)))
            return damaged(PANEL_FILE, "no whole font", entry);
    }
    // openCheckedFont accepts a font that simply lists no glyph for a code, so the ten digits need
    // this check of their own.
    const Font& digits = next.fonts[fontSlot(PANEL_DIGIT_FONT)];
    for (int32_t code = GROUP_DIGIT_FIRST_CODE; code <= GROUP_DIGIT_LAST_CODE; ++code)
        if (fontGlyph(digits, code) == nullptr)
            return damaged(PANEL_FILE, "a font without the digits", PANEL_DIGIT_FONT);
    return true;
}

// Every entry of the icon block is an icon: a whole frame, or empty for no icon.
bool takeIcons(InterfaceResources& next) {
    const LoadedPack& icons = next.icons;
    next.iconPictures.assign(icons.count, nullptr);
    for (uint32_t i = 0; i < icons.count; ++i) {
        const auto entry = static_cast<int32_t>(i);
        // An empty record keeps its null slot and is no error, so icon numbers still match the
        // record numbers of the file.
        if (icons.size(entry) == 0)
            continue;
        next.iconPictures[i] = checkedFrame(icons.data(entry), icons.size(entry));
        if (next.iconPictures[i] == nullptr)
            return damaged(ICON_FILE, "no whole picture", entry);
    }
    return true;
}

// The whole file, kept in its own tagged block for the font to read in place.
bool loadZiplineFont(InterfaceResources& next) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(ZIPLINE_FONT_FILE, bytes))
        return false;
    // The block goes straight into next, so a failure further down leaves it for release to free.
    next.ziplineBlock =
        static_cast<uint8_t*>(KZ_mem_alloc(static_cast<uint32_t>(bytes.size()), "%s", ZIPLINE_FONT_TAG));
    if (next.ziplineBlock == nullptr)
        return false;
    std::memcpy(next.ziplineBlock, bytes.data(), bytes.size());
    if (!openCheckedFont(next.ziplineFont, next.ziplineBlock, static_cast<uint32_t>(bytes.size()))) {
        reportDamagedFile(ZIPLINE_FONT_FILE);
        return false;
    }
    return true;
}

// The icon palette is read by the registry from its file when it builds the table: a file that would
// fail it then fails the load now.
bool iconPaletteReadable() {
    // The bytes are thrown away; what counts is whether the read succeeds.
    uint8_t bytes[INTERFACE_PALETTE_BYTES];
    return KZ_file_read(ICON_PALETTE_FILE, 0, bytes, sizeof bytes, sizeof bytes) != 0;
}

// Replacing the whole struct after the frees also drops the pictures, rectangles and fonts, so no
// view into a freed block stays behind, and loaded returns to false.
void release(InterfaceResources& resources) {
    resources.panel.release();
    resources.icons.release();
    if (resources.ziplineBlock != nullptr)
        KZ_mem_free(resources.ziplineBlock);
    resources = InterfaceResources{};
}

// Ownership changes hands half-way: a failure before the move leaves the blocks in next, a later
// one leaves them in g_resources. The caller therefore cleans up both.
bool loadAll(InterfaceResources& next) {
    next.panel.records = KZ_rs2_load(PANEL_FILE, &next.panel.count);
    if (next.panel.records == nullptr || !takePanelEntries(next))
        return false;
    next.icons.records = KZ_rs2_load(ICON_FILE, &next.icons.count);
    if (next.icons.records == nullptr || !takeIcons(next))
        return false;
    // The generator reads the panel's palette entry from the kept resources.
    g_resources = std::move(next);
    // The move left the pack pointers in next as well. Without this reset a later failure would
    // free the same blocks through next and again through g_resources.
    next = InterfaceResources{};
    // The generator is set before the palette is registered under its name, so the registry has it
    // at hand when it needs the colours.
    setPaletteLoader(PALETTE_LOADER_INTERFACE, generateInterfacePalette);
    if (!registerPalette(PALETTE_KIND_PICTURE, INTERFACE_PALETTE_NAME, g_interfacePalette))
        return false;
    if (!iconPaletteReadable() || !registerPalette(PALETTE_KIND_PICTURE, ICON_PALETTE_FILE, g_iconPalette))
        return false;
    // Works on g_resources directly, since next has already been emptied.
    return loadZiplineFont(g_resources);
}
} // namespace

const SpriteFrame* checkedFrame(const uint8_t* data, uint32_t size) {
    static constexpr SpriteEncoding KNOWN_ENCODINGS[] = {SpriteEncoding::RLE7, SpriteEncoding::RLE6,
                                                         SpriteEncoding::SHADOW, SpriteEncoding::DIRECT,
                                                         SpriteEncoding::ALPHA};
    // The size test must come before the header is read, or a short record would be read past its
    // end.
    if (data == nullptr || size < SPRITE_HEADER_BYTES)
        return nullptr;
    const SpriteEncoding runs = readSpriteFrameHeader(data).encoding;
    if (std::find(std::begin(KNOWN_ENCODINGS), std::end(KNOWN_ENCODINGS), runs) ==
            std::end(KNOWN_ENCODINGS) ||
        checkSpriteFrame(data, size, runs) == 0)
        return nullptr;
    // Nothing is copied: the frame is the record itself and lasts as long as the block that holds
    // it.
    return reinterpret_cast<const SpriteFrame*>(data);
}

// Works on a local font, so the caller's font is unchanged when the check fails.
bool openCheckedFont(Font& font, const uint8_t* data, uint32_t size) {
    Font opened;
    if (data == nullptr || fontOpen(&opened, data, size) == 0)
        return false;
    for (int32_t code = 1; code < 256; ++code) {
        // The glyph table holds one 4-byte offset per code, so the one for code 48 lies 192 bytes
        // into it. Zero means the font has no such character, which is allowed.
        const uint32_t offset = loadU32LE(data + FONT_GLYPHS_OFFSET + 4 * static_cast<uint32_t>(code));
        if (offset != 0 && fontGlyph(opened, code) == nullptr)
            return false;
    }
    font = opened;
    return true;
}

// Tests the panel entry itself and not the loaded flag, because the palette is registered while
// that flag is still false.
int32_t generateInterfacePalette(const char*, void* destination, int32_t byteCount) {
    const LoadedPack& panel = g_resources.panel;
    if (destination == nullptr || byteCount < static_cast<int32_t>(INTERFACE_PALETTE_BYTES) ||
        !panel.has(PANEL_PALETTE) || panel.size(PANEL_PALETTE) != INTERFACE_PALETTE_BYTES)
        return 0;
    std::memcpy(destination, panel.data(PANEL_PALETTE), INTERFACE_PALETTE_BYTES);
    return static_cast<int32_t>(INTERFACE_PALETTE_BYTES);
}

// Frees the previous set first: loadAll assigns over g_resources, which would otherwise lose the
// old blocks. A failed load therefore ends with nothing loaded, not with the earlier resources.
bool loadInterfaceResources() {
    freeInterfaceResources();
    InterfaceResources next;
    if (!loadAll(next) || !loadInterfaceScript()) {
        release(next);
        freeInterfaceResources();
        return false;
    }
    g_resources.loaded = true;
    // Has to follow the line that sets loaded, since digitFont answers null before it.
    UnitFrame::setDigitFont(digitFont());
    return true;
}

// Also runs before the first load and after one that failed half-way, so the steps below cannot
// assume that anything was loaded.
void freeInterfaceResources() {
    // The unit frames must let go of the digit font before release frees the panel block it reads
    // from.
    if (g_resources.loaded)
        UnitFrame::setDigitFont(nullptr);
    // Done whether or not loaded is set, because a load can fail after a palette has been
    // registered.
    unregisterPalette(g_interfacePalette);
    unregisterPalette(g_iconPalette);
    release(g_resources);
    resetInterfaceSettings();
    // The two colour tables live outside g_resources, so release does not clear them.
    std::memset(g_interfacePalette, 0, sizeof g_interfacePalette);
    std::memset(g_iconPalette, 0, sizeof g_iconPalette);
}

const Font* interfaceFont() {
    return g_resources.loaded ? &g_resources.fonts[fontSlot(PANEL_INTERFACE_FONT)] : nullptr;
}

const Font* messageFont() {
    return g_resources.loaded ? &g_resources.fonts[fontSlot(PANEL_MESSAGE_FONT)] : nullptr;
}

const Font* digitFont() {
    return g_resources.loaded ? &g_resources.fonts[fontSlot(PANEL_DIGIT_FONT)] : nullptr;
}

const Font* ziplineWindowFont() {
    return g_resources.loaded ? &g_resources.ziplineFont : nullptr;
}

const SpriteFrame* panelPicture(int32_t entry) {
    if (!g_resources.loaded || entry < 0 || static_cast<size_t>(entry) >= g_resources.panelPictures.size())
        return nullptr;
    // Still null for an entry that is no picture, such as the palette at 0, and for an order
    // picture that failed its check.
    return g_resources.panelPictures[static_cast<size_t>(entry)];
}

// On a null answer size is left untouched, so the caller must test the pointer before using it.
const uint8_t* panelEntry(int32_t entry, uint32_t* size) {
    if (!g_resources.loaded || !g_resources.panel.has(entry))
        return nullptr;
    if (size != nullptr)
        *size = g_resources.panel.size(entry);
    return g_resources.panel.data(entry);
}

const uint16_t* interfacePalette() {
    return g_resources.loaded ? g_interfacePalette : nullptr;
}

// The pointer is into the kept vector and is valid until the resources are freed or loaded again.
const PixelRect* panelRects() {
    return g_resources.loaded ? g_resources.rects.data() : nullptr;
}

int32_t panelRectCount() {
    return g_resources.loaded ? static_cast<int32_t>(g_resources.rects.size()) : 0;
}

const PixelRect* panelRect(int32_t index) {
    if (!g_resources.loaded || index < 0 || index >= panelRectCount())
        return nullptr;
    return &g_resources.rects[static_cast<size_t>(index)];
}

const SpriteFrame* iconPicture(int32_t index) {
    // iconCount bounds the index, as iconPictures has one slot for each record of the icon block.
    if (!g_resources.loaded || index < 0 || index >= iconCount())
        return nullptr;
    return g_resources.iconPictures[static_cast<size_t>(index)];
}

int32_t iconCount() {
    return g_resources.loaded ? static_cast<int32_t>(g_resources.iconPictures.size()) : 0;
}

const uint16_t* iconDisplayPalette() {
    return g_resources.loaded ? g_iconPalette : nullptr;
}
