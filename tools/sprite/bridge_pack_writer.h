#pragma once
// Writes "most.res", the bridge types' pack, from a small typed description, whole or damaged on
// purpose; and the lines of the bridges' land description ("land\most"): the sprite level and each
// type's four damage stages.
//
// "most.res": a u32 (the number of type entries), then one u32 offset per type and one more, each
// measured from the file's start: type t's record runs from offset t to offset t + 1 (equal offsets:
// no record). A record: 256 5-6-5 palette colours, the type's class (i32), the 38 x 38 footprint grid,
// then the sprite block: 10 u32 offsets from the block's start (0: no sprite) and the sprite frames.
#include "tools/sprite/sprite_palette.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr size_t BRIDGE_FILE_TYPES = 64;
constexpr size_t BRIDGE_FILE_STAGES = 4;
constexpr int32_t BRIDGE_FILE_GRID_SIZE = 38;
constexpr int32_t BRIDGE_FILE_GRID_ORIGIN = 9; // grid cell 9 is the bridge's reference cell
constexpr size_t BRIDGE_FILE_SPRITES = 10;     // main, shadow, then sprite and shadow of stages 0..3

// Grid bits of a half-cell.
constexpr uint8_t BRIDGE_HALF_QUARTER = 1;  // the quarter's passability is the bridge's
constexpr uint8_t BRIDGE_HALF_BUILDING = 4; // the cell carries the bridge's building id
constexpr uint8_t BRIDGE_HALF_DECK = 8;     // the cell becomes a deck
constexpr uint8_t BRIDGE_HALF_PASSABLE_SHIFT = 4;

// The footprint grid, row by row: half-cell (c, r) at r * 38 + c.
struct BridgeGrid {
    std::array<uint8_t, BRIDGE_FILE_GRID_SIZE * BRIDGE_FILE_GRID_SIZE> halves{};

    uint8_t& at(int32_t column, int32_t row) {
        return halves[static_cast<size_t>(row) * BRIDGE_FILE_GRID_SIZE + column];
    }
    // Gives the four half-cells of the cell (dx, dy) from the reference cell (-9..9 each) the bits,
    // with passability in the stages of the mask (bit s: passable in stage s).
    void markCell(int32_t dx, int32_t dy, uint8_t bits, uint8_t passableStages);
};

// One bridge type. Sprite i is an encoded frame; an empty one is left out (offset 0).
struct BridgeTypeFile {
    std::array<uint16_t, SPRITE_PALETTE_SIZE> palette{};
    int32_t subTypeClass = 0;
    BridgeGrid grid;
    std::array<std::vector<uint8_t>, BRIDGE_FILE_SPRITES> sprites;
};

// Ways to damage one type's record.
enum class BridgePackFault {
    NONE,
    EQUAL_OFFSETS,        // the type's two offsets are equal: no record
    END_BEFORE_START,     // the type's end offset lies before its start
    SHORT_RECORD,         // the record ends inside its sprite table
    SPRITE_OUTSIDE_BLOCK, // the first present sprite's offset lies past the block's end
    SPRITE_IN_TABLE,      // the first present sprite's offset points into the offset table
    BROKEN_SPRITE,        // the first present sprite's frame claims rows it does not hold
    FILE_CUT,             // the file ends inside the type's record
};

struct BridgePackDamage {
    size_t type = 0;
    BridgePackFault fault = BridgePackFault::NONE;
};

// The pack's bytes; types[t] empty for a type without record; throws std::invalid_argument for more
// than 64 types, and when a damage names a type without record or without sprites it needs.
std::vector<uint8_t> writeBridgePack(const std::vector<std::optional<BridgeTypeFile>>& types,
                                     const BridgePackDamage& damage = {});

// An effect of a stage: an explosion thrown by chance ("one": at the bridge's position, "cell": at
// each of its cells), and a sound.
struct BridgeEffectDesc {
    std::string explosion; // empty: none
    std::string method = "one";
    double chance = 1.0;
    int32_t minDistance = 0;
    int32_t maxDistance = 0;
    std::string sound; // a sound scheme; empty: none
};

struct BridgeStageDesc {
    int32_t hp = 0;
    std::string explosionType; // a boom type name; empty: "none"
    BridgeEffectDesc onHit;
    BridgeEffectDesc onDamage;
};

// The lines of "land\most": "level", then per type the "obj" lines that give its four stages their
// hit points, explosion types and effects (a key whose stages all leave it out is not written).
std::vector<std::string> bridgeDescriptionLines(
    int32_t level,
    const std::vector<std::pair<int32_t, std::array<BridgeStageDesc, BRIDGE_FILE_STAGES>>>& types);

// The direction in which a straight bridge runs from its reference cell.
enum class BridgeAxis { X, Y };

// A bridge type for tests and the demo: a straight bridge of `length` cells along +x (or +y) from the
// reference cell, one cell wide, with a railing on its far side (the half of the next cell across
// that touches the deck) blocked in every stage. Its spans are passable in stages 0 and 1; in stage 2
// the cells from `firstBrokenSpan` on are blocked; in stage 3 every span is. Every cell of the span is
// a deck carrying the building id. Sprites: a plain deck picture of `colour`, its shadow, and per stage
// a picture darker with the stage (without the fallen spans) and its shadow.
BridgeTypeFile straightBridgeType(int32_t length, int32_t firstBrokenSpan, uint32_t colour,
                                  int32_t subTypeClass, BridgeAxis axis = BridgeAxis::X);
