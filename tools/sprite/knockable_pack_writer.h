#pragma once
// Writes the files of the scenery that shots knock over, whole or damaged on purpose: "tree.res" and
// "stand.res" (record packs), "lay.res" (its own offset table), their palettes "tree.pl", "lay.pl"
// (256 5-6-5 colours) and "stand.pl" (8 palettes, 4096 bytes); and the "obj" lines of their land
// descriptions.
//
// "tree.res" record: i32 class, u8 hit radius, six u32 offsets from the record's start (0: no sprite;
//   main 0, main 1, shadow 0, shadow 1, top 0, top 1), then the frames.
// "stand.res" record: u32 palette number, u32 footprint flag, u8 hit radius, 14 x 14 footprint grid
//   bytes (row by row), six u32 offsets as for trees, then the frames.
// "lay.res": u32 entry count, then u32 offsets from the file's start (entry t the start of sub-type t's
//   record, entry t + 1 its end), then the records: u8 hit radius, u32 size and the intact frame, and
//   when the radius is non-zero u32 size and the broken frame.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t KNOCKABLE_FILE_SPRITES = 6; // main 0, main 1, shadow 0, shadow 1, top 0, top 1
constexpr int32_t STAND_FILE_GRID = 14;
constexpr int32_t STAND_FILE_GRID_CENTRE = 7; // the grid's half-cell of the stand itself
constexpr uint8_t STAND_FILE_GRID_BLOCKS = 2; // the half-cell blocks its quarter
constexpr size_t STAND_FILE_PALETTES = 8;

using KnockableSprites = std::array<std::vector<uint8_t>, KNOCKABLE_FILE_SPRITES>;   // empty: no sprite
using StandGrid = std::array<std::array<uint8_t, STAND_FILE_GRID>, STAND_FILE_GRID>; // [row][column]

// A tree sub-type. Description lines "<key> <values>" are written "<key> obj <number> <values>".
struct TreeFileType {
    int32_t number = 0; // 0..127
    int32_t classValue = 0;
    uint8_t radius = 0;
    KnockableSprites sprites;
    std::vector<std::string> lines;
};

struct StandFileType {
    int32_t number = 0;   // 0..1019
    uint32_t palette = 0; // 0..7
    uint32_t footprint = 0;
    uint8_t radius = 0;
    StandGrid grid{};
    KnockableSprites sprites;
    std::vector<std::string> lines;
    bool preload = false; // listed in the "preload" line: its pictures load although no map places it
};

struct LayFileType {
    int32_t number = 0; // 0..719
    uint8_t radius = 0; // non-zero: the broken frame is written
    std::vector<uint8_t> intact;
    std::vector<uint8_t> broken;
    std::vector<std::string> lines;
};

// Ways to damage one sub-type's record, or the file.
enum class KnockableFault : uint8_t {
    NONE,
    EQUAL_OFFSETS,    // the sub-type's two offsets are equal: no record
    SHORT_RECORD,     // trees, stands: the record ends inside its offsets; lay: inside the intact size
    SPRITE_IN_TABLE,  // trees, stands: the first present sprite's offset points into the header
    SPRITE_OUTSIDE,   // trees, stands: the first present sprite's offset lies past the record
    BROKEN_SPRITE,    // the first present frame claims 32767 rows
    BAD_PALETTE,      // stands: palette number 8
    SIZE_PAST_RECORD, // lay: the intact frame's size claims a byte more than the record holds
    FILE_CUT,         // the file is cut to `keep` bytes
};

struct KnockableCut {
    KnockableFault fault = KnockableFault::NONE;
    int32_t number = -1; // the damaged sub-type
    size_t keep = 0;     // FILE_CUT
};

std::vector<uint8_t> writeTreePack(const std::vector<TreeFileType>& types, const KnockableCut& cut = {});
std::vector<uint8_t> writeStandPack(const std::vector<StandFileType>& types, const KnockableCut& cut = {});
std::vector<uint8_t> writeLayPack(const std::vector<LayFileType>& types, const KnockableCut& cut = {});
// A palette file of 256 colours (512 bytes).
std::vector<uint8_t> writeLandPaletteFile(const SpritePalette& palette);
// "stand.pl": palette p holds the colours of `palette` with their red and blue swapped p times (so that
// every palette differs), 4096 bytes.
std::vector<uint8_t> writeStandPaletteFile(const SpritePalette& palette);

// The "obj" lines of the types' descriptions; the stands' lines begin with their "preload" line when
// a type asks for it.
std::vector<std::string> treeDescriptionLines(const std::vector<TreeFileType>& types);
std::vector<std::string> standDescriptionLines(const std::vector<StandFileType>& types);
std::vector<std::string> layDescriptionLines(const std::vector<LayFileType>& types);

// The palette every made sprite is encoded with.
const SpritePalette& knockablePalette();
// A made sprite's frame around its hot point: its picture as 6-bit runs in that palette, or its shadow
// mask.
std::vector<uint8_t> encodeKnockableFrame(const SpritePicture& picture, int32_t hotX, int32_t hotY);
std::vector<uint8_t> encodeKnockableShadow(const SpritePicture& picture, int32_t hotX, int32_t hotY);
// The two looks of a made tree: a round, lumpy broadleaf crown, or a fir's tiers of boughs.
enum class TreeLook : uint8_t { BROADLEAF, FIR };
// A tree drawn by the sprite encoder at the scale of the houses and vehicles (some 80 pixels tall): a
// trunk and crown standing (the crown is its top sprite), the tree lying when fallen, both with a soft
// shadow fallen to the lower right. Stages: hp 10 standing.
TreeFileType makeTreeType(int32_t number, int32_t classValue, uint8_t radius,
                          TreeLook look = TreeLook::BROADLEAF);
// A crate-like stand of the palette number, blocking its own half-cell when `footprint` is set; a
// lying look when knocked down.
StandFileType makeStandType(int32_t number, uint32_t palette, uint8_t radius, bool footprint);
// Planks on the ground; broken planks when the radius is non-zero.
LayFileType makeLayType(int32_t number, uint8_t radius);

// The files of a game folder.
struct KnockableFiles {
    std::vector<TreeFileType> trees;
    std::vector<StandFileType> stands;
    std::vector<LayFileType> lays;
};
// Writes "tree.res", "tree.pl", "stand.res", "stand.pl", "lay.res" and "lay.pl" into the folder;
// false when a file cannot be written.
[[nodiscard]] bool writeKnockableFiles(const std::string& folder, const KnockableFiles& files);
// The demo's scenery: two kinds of trees (sub-types 0 and 1), a crate stand (0), the lorry's
// obstacles (stands 1 and 2, tools/sprite/obstacle_stand_writer.h) and planks (0).
KnockableFiles demoKnockables();
