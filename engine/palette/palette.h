#pragma once
// The palette registry: every colour table of the module, loaded, given its colour effects and
// converted to the display's pixel format, and rebuilt on demand when the brightness settings change
// or a savegame has been loaded. The registry keeps one entry per registered destination buffer.
#include <cstddef>
#include <cstdint>

// Effect kinds: what is read for an entry and which effects it gets.
constexpr uint32_t PALETTE_KIND_UNIT = 0;            // 256 colours; brightened on map 1, weather tint
constexpr uint32_t PALETTE_KIND_UNIT_HIGHLIGHT = 1;  // 256 colours + 256 highlight colours
constexpr uint32_t PALETTE_KIND_SOLDIER = 2;         // 16 soldier variants of 512 colours
constexpr uint32_t PALETTE_KIND_LAND_OBJECT = 3;     // 256 colours, grey rule, weather tint
constexpr uint32_t PALETTE_KIND_TERRAIN = 4;         // 16384 colours, grey rule, weather tint
constexpr uint32_t PALETTE_KIND_ANIMATION = 5;       // 256 colours, scale only
constexpr uint32_t PALETTE_KIND_ANIMATION_ALPHA = 6; // 256 alpha entries (u32)
constexpr uint32_t PALETTE_KIND_UNUSED = 7;          // nothing to build
constexpr uint32_t PALETTE_KIND_PICTURE = 8;         // 256 colours, scaled by the picture scale
constexpr uint32_t PALETTE_KIND_MINIMAP = 9;         // the minimap picture, reloaded, grey rule
constexpr uint32_t PALETTE_KIND_ANIMATION_GREY = 10; // 256 colours, grey rule
constexpr uint32_t PALETTE_KIND_UNIT_PLAYERS = 11;   // player variants of 512 colours
constexpr uint32_t PALETTE_KIND_LAST = PALETTE_KIND_UNIT_PLAYERS;

// The groups of reapplyPalettes; kinds 10 and 11 are rebuilt with any group.
constexpr uint8_t PALETTE_GROUP_PICTURES = 1; // kind 8
constexpr uint8_t PALETTE_GROUP_PALETTES = 2; // kinds 0 to 7 and 9
constexpr uint8_t PALETTE_GROUP_ALL = 0xFF;

// Sizes of the targets, in colours (u32 entries for the alpha kind).
constexpr size_t PALETTE_COLOURS = 256;
constexpr size_t PALETTE_VARIANT_COLOURS = 2 * PALETTE_COLOURS; // base colours, then highlight colours
constexpr size_t SOLDIER_VARIANTS = 16;
constexpr size_t TERRAIN_PALETTE_COLOURS = 16384;
// A kind-11 target holds this many variants: the plain colours and one per player.
constexpr uint32_t PLAYER_COLOUR_VARIANTS_MAX = 13;
// The minimap target: rows of this many pixels (256 bytes apart), at most this many rows.
constexpr int32_t PALETTE_MINIMAP_ROW_PIXELS = 128;
constexpr int32_t PALETTE_MINIMAP_ROWS = 128;

// Palette names of the form "!" loader "!" argument name a loader routine by its number and hand it
// the rest of the name. Loader 1 reads a record of a record pack ("!1!record!file"); the others are
// installed by the game's land types, whose palettes live inside their own graphics files.
constexpr int32_t PALETTE_LOADER_PACK_RECORD = 1;
constexpr int32_t PALETTE_LOADER_HOUSE = 2;  // argument: the house type number, "!2!%i"
constexpr int32_t PALETTE_LOADER_BRIDGE = 3; // argument: the bridge type number, "!3!%i"
constexpr int32_t PALETTE_LOADER_COUNT = 8;  // loader numbers are 0 .. PALETTE_LOADER_COUNT - 1
// Longest palette name an entry holds (without the terminating zero).
constexpr size_t PALETTE_NAME_MAX = 127;

// The current weather's tint: 8-bit target channels and how far colours are pulled toward them.
struct PaletteTint {
    int32_t red;
    int32_t green;
    int32_t blue;
    float weight; // 0 leaves colours as they are
};

// What the colour effects take from the game. The game installs these at its start; a null member
// stands for "none": no tint, every soldier variant plain, only the plain player variant, and no
// minimap picture to rebuild (the minimap entry is then left as it is).
struct PaletteSources {
    PaletteTint (*weatherTint)();
    // SOLDIER_VARIANTS triples (k_R, k_G, k_B); a first value of -1 makes that variant the plain colours.
    const int32_t (*soldierColours)[3];
    // The number of player colour variants, the plain one included.
    uint32_t (*playerVariantCount)();
    // The 5-6-5 colour of player colour variant i (1 <= i < count).
    uint16_t (*playerColour)(uint32_t variant);
    // Reloads the minimap pixels into the registered minimap buffer and gives the picture's size in
    // pixels (width and height over the map's scale); false when the picture cannot be read.
    bool (*loadMiniMap)(int32_t& columns, int32_t& rows);
};

void setPaletteSources(const PaletteSources& sources);

void setPictureColourScale(float scale);
void setPaletteColourScale(float scale);
// Records a colour table to fill: the effect kind, the palette data's name (empty for the minimap) and
// the caller's buffer, which is also the key of the entry. While effects are off (until the first
// reapplyPalettes) only the entry is recorded; false when applying it at once fails (the entry stays
// registered), and false without an entry for a name longer than PALETTE_NAME_MAX or without memory.
[[nodiscard]] bool registerPalette(uint32_t kind, const char* name, void* target);
// As registerPalette, with the palette read from record `record` of the record pack `file`.
[[nodiscard]] bool registerPackPalette(uint32_t kind, const char* file, int32_t record, void* target);
// Forgets the newest entry of that target; nothing when there is none.
void unregisterPalette(const void* target);
// Turns effects on and rebuilds every entry whose kind the groups select, newest first; false at the
// first entry that fails, leaving the later ones as they were.
[[nodiscard]] bool reapplyPalettes(uint8_t groups);
// Frees every entry and turns effects off again, as at load.
void freePalettes();

// Scales `count` 5-6-5 colours in place by the picture scale and converts them to the display format
// in place; for pictures that are not in the registry.
void scalePictureColours(uint16_t* colours, int32_t count);
// Reads a record named by "record!file" into the destination, at most byteCount bytes; the bytes read
// (0 for a malformed name, an empty or missing record).
int32_t loadPackPaletteRecord(const char* recordAndFile, void* destination, int32_t byteCount);

// A loader routine: reads the palette that the argument text (the name after "!<loader>!") designates
// into the destination, at most byteCount bytes; the bytes read, 0 when it cannot.
using PaletteLoader = int32_t (*)(const char* argument, void* destination, int32_t byteCount);
// Installs the routine of a loader number (null removes it); numbers outside 2 .. PALETTE_LOADER_COUNT
// - 1 are ignored, so the pack record loader cannot be replaced. A name whose loader has no routine
// fails to load.
void setPaletteLoader(int32_t number, PaletteLoader loader);
