#pragma once
// Bridges, land type "most". Unlike other land a bridge is no object of the cells' lists: it is a
// record of a table of BRIDGE_COUNT, its cells carry its building id (bridge number + 1) in
// cellBuildings, and a footprint grid of its type decides which quarters of its cells are passable in
// each of its four damage stages. Shots that destroy bridges wear its hit points down stage by stage
// until the spans fall, killing what stands there; supply lorries repair it step by step. Bridge
// types come from "most.res", their stage values from the land description "land\most".
//
// "most.res": a 32-bit word, then 32-bit offsets from the file's start: entry t (at byte 4 + 4 * t)
// is where bridge type t's record begins and entry t + 1 where it ends; a type whose two offsets are
// equal has no record. A record:
//   512 bytes  the palette (256 5-6-5 colours), read by the palette registry through its loader
//   u32        the class value of "type" description lines
//   1444 bytes the footprint grid, 38 rows of 38 half-cell bytes (BRIDGE_GRID_* bits)
//   the sprite block up to the record's end: 10 u32 offsets from the block's start (0: no sprite),
//   then the sprite frames they point at (BridgeSprite).
// Every offset and frame is checked where the record is read; behind that the data is trusted.
#include "game/world/land/land_buildings.h"
#include "game/world/land/land_type.h"

#include <cstddef>
#include <cstdint>

struct SpriteFrame;

constexpr const char* BRIDGE_PACK_FILE = "most.res";
constexpr int32_t BRIDGE_TYPE_COUNT = 64;
constexpr int32_t BRIDGE_STAGE_COUNT = 4;
constexpr uint8_t BRIDGE_STAGE_FALLEN = 3; // the spans are down
constexpr int32_t BRIDGE_TYPE_FREE = -1;   // the type of a bridge record not in use
// The last effect tick of a bridge that never played an effect.
constexpr uint32_t BRIDGE_NO_EFFECT_TICK = 0xFFFFFFFFu;

// "most.res" layout.
constexpr uint32_t BRIDGE_PACK_HEADER_BYTES = 4; // the word before the offsets
constexpr uint32_t BRIDGE_PALETTE_BYTES = 512;
constexpr uint32_t BRIDGE_CLASS_BYTES = 4;

// The footprint grid: half-cell (c, r) lies in cell (bridge cell x + c / 2 - BRIDGE_GRID_ORIGIN,
// bridge cell y + r / 2 - BRIDGE_GRID_ORIGIN) and is its quarter (c & 1) + 2 * (r & 1).
constexpr int32_t BRIDGE_GRID_SIZE = 38;
constexpr int32_t BRIDGE_GRID_BYTES = BRIDGE_GRID_SIZE * BRIDGE_GRID_SIZE;
constexpr int32_t BRIDGE_GRID_ORIGIN = 9;
constexpr int32_t BRIDGE_GRID_CELLS = BRIDGE_GRID_SIZE / 2; // cells per row of the grid
// Grid bits.
constexpr uint8_t BRIDGE_GRID_QUARTER = 1;        // the quarter's passability belongs to the bridge
constexpr uint8_t BRIDGE_GRID_BUILDING = 4;       // the cell carries the bridge's building id
constexpr uint8_t BRIDGE_GRID_DECK = 8;           // the cell becomes a bridge deck
constexpr uint8_t BRIDGE_GRID_PASSABLE_SHIFT = 4; // bit 16 << s: passable in stage s
// The obstacle code of a bridge deck: passable for every movement class.
constexpr uint16_t BRIDGE_DECK_OBSTACLE = 15;

// The sprites of a type's block, by their offset's place in the block's table.
enum BridgeSprite : int32_t {
    BRIDGE_SPRITE_MAIN = 0,
    BRIDGE_SPRITE_SHADOW = 1,
    BRIDGE_SPRITE_STAGE = 2, // + 2 * stage: the stage's sprite, + 1 its shadow
    BRIDGE_SPRITE_COUNT = 2 + 2 * BRIDGE_STAGE_COUNT,
};
constexpr uint32_t BRIDGE_SPRITE_TABLE_BYTES = 4 * BRIDGE_SPRITE_COUNT;
// The smallest record: palette, class, grid and an empty sprite table.
constexpr uint32_t BRIDGE_RECORD_MIN_BYTES =
    BRIDGE_PALETTE_BYTES + BRIDGE_CLASS_BYTES + BRIDGE_GRID_BYTES + BRIDGE_SPRITE_TABLE_BYTES;

// The sprite lists a bridge's sprites go to besides the type's level list.
constexpr int32_t BRIDGE_SHADOW_LIST = 6;
// Owner keys of the bridges' sprites: this base plus the bridge number.
constexpr uint32_t BRIDGE_OWNER_KEY_BASE = 0x42520000u;

// What the destroyed cells of a falling span are hit with.
constexpr uint32_t BRIDGE_FALL_HIT_KIND = 3;
constexpr uint32_t BRIDGE_FALL_HIT_FLAG = 1; // the killed units are removed too

// A bridge type of "most.res"; only the types that placed bridges use are loaded.
struct BridgeType {
    uint16_t palette[LAND_PALETTE_COLOURS]; // filled by the palette registry
    int32_t subTypeClass;
    uint8_t grid[BRIDGE_GRID_BYTES]; // row r, column c at r * BRIDGE_GRID_SIZE + c
    uint8_t* block;                  // the sprite block (tag "most:<type>"); null when not loaded
    const SpriteFrame* sprites[BRIDGE_SPRITE_COUNT]; // into the block; null for an absent sprite

    uint8_t gridAt(int32_t column, int32_t row) const { return grid[row * BRIDGE_GRID_SIZE + column]; }
};

// One bridge of the map. The table is used from the front without gaps: walks stop at the first free
// record.
struct Bridge {
    int16_t x = 0; // map pixels of the reference cell (multiples of 32)
    int16_t y = 0;
    uint16_t hp = 0;        // hit points of the current stage
    uint8_t stage = 0;      // damage stage 0..3
    uint8_t drawnStage = 0; // the stage the view shows
    int32_t type = BRIDGE_TYPE_FREE;
    uint32_t lastEffectTick = BRIDGE_NO_EFFECT_TICK; // the world tick of its last effect

    bool inUse() const { return type != BRIDGE_TYPE_FREE; }
    // The effect's explosion at the bridge: method "one" at its position, "cell" at the centre of
    // every cell of it.
    static void spawnEffect(int32_t bridge, const LandEffect& effect, uint32_t owner);
};

class LandMost final : public LandType {
  public:
    LandMost();

    int32_t subTypeCount() const override { return BRIDGE_TYPE_COUNT; }
    // Loads the palette, class, grid and sprites of every type that a placed bridge uses; false when
    // a palette cannot be registered or a type's record is missing or damaged (reported).
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    // Bridges are written by writeBridgeRecords, never as objects.
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    // Takes a bridge record for the map record; creates no object, so the answer is always null. A
    // record outside the margin, of a type above 63 or a stage above 3 is clipped; a record that
    // finds the table full is dropped.
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    // The type's class; -1 for a type not loaded.
    int32_t subTypeClass(int32_t subType) const override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    // "level": the sprite list of the bridges (0..15).
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    // The stage keys, for the four stages of a loaded type; a type not loaded takes nothing.
    [[nodiscard]] bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                       int32_t subType) override;

    // Frees every bridge record (a new map is placed into an empty table).
    void clearBridges();
    // The number of bridges in use (the table's used front).
    int32_t bridgeCount() const;

    BridgeType types[BRIDGE_TYPE_COUNT] = {};
    LandStage stages[BRIDGE_TYPE_COUNT][BRIDGE_STAGE_COUNT] = {};
    Bridge bridges[BRIDGE_COUNT] = {};
};

// The bridge land type with its tables (landMost() is the same object as a LandType).
LandMost& bridgeLand();

// The palette loader of the bridge types (loader PALETTE_LOADER_BRIDGE): the argument text is the
// type number; reads that type's 512 palette bytes from "most.res". The bytes read, 0 when the number,
// the file or its offset is bad.
int32_t loadBridgePalette(const char* argument, void* destination, int32_t byteCount);
