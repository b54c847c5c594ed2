#pragma once
// Writes "dom.res", the house types' resource file, from a small typed description of the types, whole
// or damaged; and the lines that the types' game values take in the land description "land\dom".
//
// "dom.res": a u32 (the number of type entries of the offset table less one), then the table of u32
// offsets (entry t the start of type t's record, entry t + 1 its end; equal offsets: no record), then
// the records in type order: 514 bytes palette, u32 kind, 14 x 14 grid bytes, four u16 (first depth
// offset, a value, second depth offset, a value), u8 sight-clearing stage, i8 exit x, i8 exit y, u32
// place count, 10 bytes per place (u8 facing, i16 x, i16 y, i16 x2, i16 y2, u8 group), u8 evacuation
// stage, i16 bar x, bar y, bar length, then 16 sprite blocks (stage-major), each a u32 size and the
// frame's bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t HOUSE_PACK_GRID = 14;
constexpr int32_t HOUSE_PACK_GRID_ORIGIN = 3; // the house's own cell is grid cell (3, 3)
constexpr size_t HOUSE_PACK_PALETTE_BYTES = 514;
constexpr int32_t HOUSE_PACK_STAGES = 4;
constexpr int32_t HOUSE_PACK_SPRITES = 4;      // per stage
constexpr uint8_t HOUSE_PACK_OWNED = 64;       // grid bit: the half-cell is the house's
constexpr uint8_t HOUSE_PACK_BLOCKS_SIGHT = 4; // grid bit of a cell's even half-cell

struct HousePackPlace {
    uint8_t facing = 0;
    int16_t x = 0, y = 0;
    int16_t x2 = 0, y2 = 0;
    uint8_t group = 0;
};

using HousePackGrid = std::array<std::array<uint8_t, HOUSE_PACK_GRID>, HOUSE_PACK_GRID>; // [row][column]

// One house type: what its record in "dom.res" holds, and its description values.
struct HousePackType {
    int32_t number = 0;           // house type number 0..1019
    int32_t kind = 0;             // 6 and above: a portal
    std::vector<uint8_t> palette; // at most 514 bytes, the rest written as zeros
    HousePackGrid grid{};
    int16_t depthFirst = 0;
    uint16_t valueFirst = 0;
    int16_t depthSecond = 0;
    uint16_t valueSecond = 0;
    uint8_t sightClearStage = 0;
    int8_t exitX = 0, exitY = 0;
    std::vector<HousePackPlace> places;
    uint8_t evacuationStage = 0;
    int16_t barX = 0, barY = 0, barLength = 0;
    // Encoded sprite frames by stage and number; an empty one is absent.
    std::array<std::array<std::vector<uint8_t>, HOUSE_PACK_SPRITES>, HOUSE_PACK_STAGES> sprites;

    // The description ("land\dom" lines of the type); empty texts and lists write no line.
    std::string name;
    std::string ruinedName;
    std::array<int32_t, HOUSE_PACK_STAGES> stageHp{};
    std::vector<std::string> explosionTypes; // one per stage, in order
    // Further lines of the type, as "<key> <values>": written as "<key> obj <number> <values>".
    std::vector<std::string> extraLines;
};

// How to damage the file.
enum class HousePackDamage : uint8_t {
    NONE,
    EQUAL_OFFSETS,   // the type's two offsets are equal: its record is left out
    TOO_MANY_PLACES, // the type's record claims 17 places (and holds them)
    SHORT,           // the file is cut to `keep` bytes
};

struct HousePackCut {
    HousePackDamage damage = HousePackDamage::NONE;
    int32_t type = -1; // EQUAL_OFFSETS, TOO_MANY_PLACES
    size_t keep = 0;   // SHORT
};

// The bytes of "dom.res" holding the types (any order; a number given twice keeps the first).
std::vector<uint8_t> writeHousePack(const std::vector<HousePackType>& types, const HousePackCut& cut = {});

// The "land\dom" lines of the types' description values: "name", "ruinedname", "hp", "explosiontype"
// and the extra lines, each "<key> obj <number> <values>".
std::vector<std::string> houseDescriptionLines(const std::vector<HousePackType>& types);

// A house type drawn by the sprite encoder: a block of widthCells by heightCells cells from the house's
// cell on (its half-cells owned, each cell blocking sight until stage 2, the sight-clearing stage),
// a picture per stage that darkens as it is damaged (sprite 0 the walls, sprite 1 the roof, sprite 3 the
// shadow; sprite 2 absent), a garrison place at each corner, the exit cell below the block, stage
// hit points 100, 50, 50, 20 and the name given.
HousePackType makeHouseType(int32_t number, int32_t kind, int32_t widthCells, int32_t heightCells,
                            const std::string& name);

// The screen row, below the house's point, at which makeHouseType's walls and roof of a block of
// widthCells by heightCells cells sort: halfway between the block's top and bottom corners.
int32_t houseDepthRow(int32_t widthCells, int32_t heightCells);
