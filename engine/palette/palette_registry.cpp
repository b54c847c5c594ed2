// The palette registry: entries registered by target, read from data files or record packs, built
// through the colour effects of their kind and converted to the display format.
#include "draw/screen_desc.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/colour_effects.h"
#include "engine/palette/palette_local.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

PaletteEntry* g_paletteEntries = nullptr;
bool g_paletteEffectsOn = false; // while off, registering only records the entry
float g_paletteColourScale = 1.0f;
float g_pictureColourScale = 1.0f;
PaletteSources g_paletteSources{};
// The loader routines by number; the pack record loader is always there.
PaletteLoader g_paletteLoaders[PALETTE_LOADER_COUNT] = {nullptr, loadPackPaletteRecord};

// Map 1 is drawn brighter: unit colours are boosted and light greys of the land dimmed.
constexpr uint32_t BRIGHT_MAP_NUMBER = 1;
constexpr double BRIGHT_MAP_UNIT_BOOST = 1.2;

constexpr size_t COLOUR_BYTES = 2;
constexpr size_t ALPHA_ENTRY_BYTES = 4;

// Where an entry's data may come from.
enum class PaletteSource : uint8_t { FILE_ONLY, FILE_OR_PACK };
// How much a pack record must hold: the whole table, or any whole number of entries.
enum class RecordFill : uint8_t { WHOLE, ANY };

bool mapIsBright() {
    return dataMapNumber == BRIGHT_MAP_NUMBER;
}

// The module's draw table, null before the host handed over a screen (colours then stay 5-6-5).
const DrawTable* paletteDrawTable() {
    if (hostContext == nullptr || hostContext->shared == nullptr || hostContext->shared->screen == nullptr)
        return nullptr;
    return &hostContext->shared->screen->draw;
}

void convertColours(uint16_t* colours, size_t count) {
    const DrawTable* table = paletteDrawTable();
    if (table != nullptr && table->convertRowKeyed != nullptr)
        table->convertRowKeyed(colours, colours, static_cast<int32_t>(count));
}

void convertAlphaColours(uint32_t* entries, size_t count) {
    const DrawTable* table = paletteDrawTable();
    if (table != nullptr && table->convertRow != nullptr)
        table->convertRow(entries, entries, static_cast<int32_t>(count));
}

// A decimal integer (optional minus sign, at least one digit, inside 32 bits) followed by '!'; moves
// the text past the '!'.
bool readPackNumber(const char*& text, int32_t& value) {
    const char* at = text;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    if (*at < '0' || *at > '9')
        return false;
    int64_t number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + (*at - '0');
        if (number > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (*at != '!' || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    text = at + 1;
    return true;
}

// Reads the entry's data into the buffer: a data file must hold all `capacity` bytes; a pack record
// may hold fewer when `fill` allows it, but always a whole number of `unit`-byte entries and at least
// one. The bytes read go to `bytesRead`; false when the data is missing, empty or does not fit.
bool readPaletteData(const PaletteEntry& entry, PaletteSource source, RecordFill fill, size_t unit,
                     std::vector<uint8_t>& buffer, size_t& bytesRead) {
    const int32_t capacity = static_cast<int32_t>(buffer.size());
    if (entry.name[0] != '!') {
        bytesRead = buffer.size();
        return KZ_file_read(entry.name, 0, buffer.data(), capacity, capacity) != 0;
    }
    if (source == PaletteSource::FILE_ONLY)
        return false;
    const char* text = entry.name + 1;
    int32_t loader = 0;
    if (!readPackNumber(text, loader) || loader < 0 || loader >= PALETTE_LOADER_COUNT ||
        g_paletteLoaders[loader] == nullptr)
        return false;
    const int32_t read = g_paletteLoaders[loader](text, buffer.data(), capacity);
    if (read <= 0)
        return false;
    // A loader never reports more than it was given room for; a routine that does is not trusted.
    bytesRead = static_cast<size_t>(std::min(read, capacity));
    if (read > capacity || bytesRead % unit != 0 ||
        (fill == RecordFill::WHOLE && bytesRead != buffer.size())) {
        // Only the pack form names a file; the other loaders report their own files.
        const char* file = std::strchr(text, '!');
        if (loader == PALETTE_LOADER_PACK_RECORD)
            reportDamagedFile(file != nullptr ? file + 1 : text);
        return false;
    }
    return true;
}

std::vector<uint16_t> decodeColours(const std::vector<uint8_t>& bytes, size_t count) {
    std::vector<uint16_t> colours(count);
    for (size_t i = 0; i < count; ++i)
        colours[i] = loadU16LE(&bytes[i * COLOUR_BYTES]);
    return colours;
}

PaletteTint weatherTint() {
    if (g_paletteSources.weatherTint == nullptr)
        return {};
    return g_paletteSources.weatherTint();
}

// Scale, weather tint and conversion of the unit kinds, then the colours go to the target.
void finishUnitColours(std::vector<uint16_t>& colours, double factor, void* target) {
    scaleColours(colours.data(), colours.size(), factor);
    tintColours(colours.data(), colours.size(), weatherTint());
    convertColours(colours.data(), colours.size());
    std::memcpy(target, colours.data(), colours.size() * COLOUR_BYTES);
}

// Kinds 0, 1, 2 and 11: 256 base colours and the variants made from them.
bool applyUnitPalette(const PaletteEntry& entry) {
    std::vector<uint8_t> bytes(PALETTE_COLOURS * COLOUR_BYTES);
    size_t read = 0;
    const PaletteSource source =
        entry.kind == PALETTE_KIND_SOLDIER ? PaletteSource::FILE_ONLY : PaletteSource::FILE_OR_PACK;
    if (!readPaletteData(entry, source, RecordFill::WHOLE, COLOUR_BYTES, bytes, read))
        return false;
    const std::vector<uint16_t> base = decodeColours(bytes, PALETTE_COLOURS);
    const double factor = static_cast<double>(g_paletteColourScale);

    std::vector<uint16_t> colours;
    switch (entry.kind) {
    case PALETTE_KIND_UNIT:
        colours = base;
        finishUnitColours(colours, mapIsBright() ? factor * BRIGHT_MAP_UNIT_BOOST : factor, entry.target);
        return true;
    case PALETTE_KIND_UNIT_HIGHLIGHT:
        colours.resize(PALETTE_VARIANT_COLOURS);
        std::copy(base.begin(), base.end(), colours.begin());
        makeHighlightColours(base.data(), colours.data() + PALETTE_COLOURS, PALETTE_COLOURS);
        finishUnitColours(colours, mapIsBright() ? factor * BRIGHT_MAP_UNIT_BOOST : factor, entry.target);
        return true;
    case PALETTE_KIND_SOLDIER: {
        colours.resize(SOLDIER_VARIANTS * PALETTE_VARIANT_COLOURS);
        static constexpr int32_t PLAIN[3] = {-1, -1, -1};
        for (size_t v = 0; v < SOLDIER_VARIANTS; ++v) {
            const int32_t* k =
                g_paletteSources.soldierColours != nullptr ? g_paletteSources.soldierColours[v] : PLAIN;
            uint16_t* variant = colours.data() + v * PALETTE_VARIANT_COLOURS;
            makeSoldierVariant(base.data(), k, variant);
            makeHighlightColours(variant, variant + PALETTE_COLOURS, PALETTE_COLOURS);
        }
        finishUnitColours(colours, factor, entry.target);
        return true;
    }
    default: { // PALETTE_KIND_UNIT_PLAYERS
        uint32_t variants = 1;
        if (g_paletteSources.playerVariantCount != nullptr && g_paletteSources.playerColour != nullptr)
            variants = std::clamp(g_paletteSources.playerVariantCount(), 1u, PLAYER_COLOUR_VARIANTS_MAX);
        colours.resize(variants * PALETTE_VARIANT_COLOURS);
        for (uint32_t v = 0; v < variants; ++v) {
            uint16_t* variant = colours.data() + v * PALETTE_VARIANT_COLOURS;
            if (v == 0)
                std::copy(base.begin(), base.end(), variant);
            else
                makePlayerVariant(base.data(), g_paletteSources.playerColour(v), variant);
            makeHighlightColours(variant, variant + PALETTE_COLOURS, PALETTE_COLOURS);
        }
        finishUnitColours(colours, factor, entry.target);
        return true;
    }
    }
}

// Kinds 3, 4, 5, 8 and 10: a plain colour table, a pack record giving the number of colours.
bool applyColourTable(const PaletteEntry& entry) {
    const size_t capacity = entry.kind == PALETTE_KIND_TERRAIN ? TERRAIN_PALETTE_COLOURS : PALETTE_COLOURS;
    std::vector<uint8_t> bytes(capacity * COLOUR_BYTES);
    size_t read = 0;
    if (!readPaletteData(entry, PaletteSource::FILE_OR_PACK, RecordFill::ANY, COLOUR_BYTES, bytes, read))
        return false;
    std::vector<uint16_t> colours = decodeColours(bytes, read / COLOUR_BYTES);
    switch (entry.kind) {
    case PALETTE_KIND_LAND_OBJECT:
    case PALETTE_KIND_TERRAIN:
        scaleColoursGreyRule(colours.data(), colours.size(), g_paletteColourScale, mapIsBright());
        tintColours(colours.data(), colours.size(), weatherTint());
        break;
    case PALETTE_KIND_ANIMATION_GREY:
        scaleColoursGreyRule(colours.data(), colours.size(), g_paletteColourScale, mapIsBright());
        break;
    case PALETTE_KIND_PICTURE:
        scaleColours(colours.data(), colours.size(), g_pictureColourScale);
        break;
    default: // PALETTE_KIND_ANIMATION
        scaleColours(colours.data(), colours.size(), g_paletteColourScale);
        break;
    }
    convertColours(colours.data(), colours.size());
    std::memcpy(entry.target, colours.data(), colours.size() * COLOUR_BYTES);
    return true;
}

// Kind 6: u32 entries of a 5-6-5 colour and a weight byte.
bool applyAlphaPalette(const PaletteEntry& entry) {
    std::vector<uint8_t> bytes(PALETTE_COLOURS * ALPHA_ENTRY_BYTES);
    size_t read = 0;
    if (!readPaletteData(entry, PaletteSource::FILE_OR_PACK, RecordFill::ANY, ALPHA_ENTRY_BYTES, bytes, read))
        return false;
    std::vector<uint32_t> entries(read / ALPHA_ENTRY_BYTES);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = loadU32LE(&bytes[i * ALPHA_ENTRY_BYTES]);
    scaleAlphaColours(entries.data(), entries.size(), g_paletteColourScale);
    convertAlphaColours(entries.data(), entries.size());
    std::memcpy(entry.target, entries.data(), entries.size() * ALPHA_ENTRY_BYTES);
    return true;
}

// Kind 9: the game reloads the picture into the target; its rows are scaled and converted there.
bool applyMiniMap(const PaletteEntry& entry) {
    if (g_paletteSources.loadMiniMap == nullptr)
        return true; // no map picture to rebuild
    int32_t columns = 0, rows = 0;
    if (!g_paletteSources.loadMiniMap(columns, rows))
        return false;
    if (columns < 0 || columns > PALETTE_MINIMAP_ROW_PIXELS || rows < 0 || rows > PALETTE_MINIMAP_ROWS)
        return false;
    auto* pixels = static_cast<uint16_t*>(entry.target);
    for (int32_t row = 0; row < rows; ++row) {
        uint16_t* line = pixels + static_cast<size_t>(row) * PALETTE_MINIMAP_ROW_PIXELS;
        scaleColoursGreyRule(line, static_cast<size_t>(columns), g_paletteColourScale, mapIsBright());
        convertColours(line, static_cast<size_t>(columns));
    }
    return true;
}

bool groupsSelect(uint8_t groups, uint32_t kind) {
    if (kind == PALETTE_KIND_ANIMATION_GREY || kind == PALETTE_KIND_UNIT_PLAYERS)
        return true;
    if (kind == PALETTE_KIND_PICTURE)
        return (groups & PALETTE_GROUP_PICTURES) != 0;
    if (kind <= PALETTE_KIND_UNUSED || kind == PALETTE_KIND_MINIMAP)
        return (groups & PALETTE_GROUP_PALETTES) != 0;
    return false;
}

} // namespace

const PaletteEntry* paletteEntries() {
    return g_paletteEntries;
}

bool applyPaletteEffect(const PaletteEntry& entry) {
    switch (entry.kind) {
    case PALETTE_KIND_UNIT:
    case PALETTE_KIND_UNIT_HIGHLIGHT:
    case PALETTE_KIND_SOLDIER:
    case PALETTE_KIND_UNIT_PLAYERS:
        return applyUnitPalette(entry);
    case PALETTE_KIND_LAND_OBJECT:
    case PALETTE_KIND_TERRAIN:
    case PALETTE_KIND_ANIMATION:
    case PALETTE_KIND_PICTURE:
    case PALETTE_KIND_ANIMATION_GREY:
        return applyColourTable(entry);
    case PALETTE_KIND_ANIMATION_ALPHA:
        return applyAlphaPalette(entry);
    case PALETTE_KIND_MINIMAP:
        return applyMiniMap(entry);
    default: // kind 7 and unknown kinds have nothing to build
        return true;
    }
}

void setPaletteSources(const PaletteSources& sources) {
    g_paletteSources = sources;
}

void setPictureColourScale(float scale) {
    g_pictureColourScale = scale;
}

void setPaletteColourScale(float scale) {
    g_paletteColourScale = scale;
}

bool registerPalette(uint32_t kind, const char* name, void* target) {
    if (name == nullptr)
        name = "";
    if (std::strlen(name) > PALETTE_NAME_MAX)
        return false;
    auto* entry = static_cast<PaletteEntry*>(KZ_mem_alloc(sizeof(PaletteEntry), "pal:%s", name));
    if (entry == nullptr)
        return false;
    entry->kind = kind;
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, name, std::strlen(name));
    entry->target = target;
    entry->next = g_paletteEntries;
    g_paletteEntries = entry;
    return !g_paletteEffectsOn || applyPaletteEffect(*entry);
}

bool registerPackPalette(uint32_t kind, const char* file, int32_t record, void* target) {
    char name[PALETTE_NAME_MAX + 1];
    const int length = std::snprintf(name, sizeof name, "!%i!%i!%s", PALETTE_LOADER_PACK_RECORD, record,
                                     file != nullptr ? file : "");
    if (length < 0 || static_cast<size_t>(length) > PALETTE_NAME_MAX)
        return false;
    const bool effectsOn = g_paletteEffectsOn;
    g_paletteEffectsOn = false;
    const bool registered = registerPalette(kind, name, target);
    g_paletteEffectsOn = effectsOn;
    if (!registered)
        return false;
    return !effectsOn || applyPaletteEffect(*g_paletteEntries);
}

void unregisterPalette(const void* target) {
    for (PaletteEntry** link = &g_paletteEntries; *link != nullptr; link = &(*link)->next) {
        if ((*link)->target == target) {
            PaletteEntry* entry = *link;
            *link = entry->next;
            KZ_mem_free(entry);
            return;
        }
    }
}

bool reapplyPalettes(uint8_t groups) {
    g_paletteEffectsOn = true;
    for (const PaletteEntry* entry = g_paletteEntries; entry != nullptr; entry = entry->next) {
        if (groupsSelect(groups, entry->kind) && !applyPaletteEffect(*entry))
            return false;
    }
    return true;
}

void freePalettes() {
    while (g_paletteEntries != nullptr) {
        PaletteEntry* entry = g_paletteEntries;
        g_paletteEntries = entry->next;
        KZ_mem_free(entry);
    }
    g_paletteEffectsOn = false;
}

void scalePictureColours(uint16_t* colours, int32_t count) {
    if (colours == nullptr || count <= 0)
        return;
    scaleColours(colours, static_cast<size_t>(count), g_pictureColourScale);
    convertColours(colours, static_cast<size_t>(count));
}

int32_t loadPackPaletteRecord(const char* recordAndFile, void* destination, int32_t byteCount) {
    if (recordAndFile == nullptr || destination == nullptr || byteCount <= 0)
        return 0;
    const char* file = recordAndFile;
    int32_t record = 0;
    if (!readPackNumber(file, record) || *file == '\0')
        return 0;
    return KZ_rs2_readRecord(file, record, destination, byteCount);
}

void setPaletteLoader(int32_t number, PaletteLoader loader) {
    if (number <= PALETTE_LOADER_PACK_RECORD || number >= PALETTE_LOADER_COUNT)
        return;
    g_paletteLoaders[number] = loader;
}
