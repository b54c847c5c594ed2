#pragma once
// Writes the files of the craters, pontoons and fences, whole or damaged on purpose:
//   "vor.res"   a record pack of 128 records, record t the sprite frame of crater sub-type t (16 groups
//               of 8 variants; a group's variants are its leading records that are not empty);
//   "pont.res"  a record pack of 48 records, record t the frame of pontoon sub-type t (6 site kinds of
//               8 variants);
//   "zabor.res" a sprite pack of 120 items, item n for fence sprite number n: a u32 size, the main
//               frame of that many bytes, then the shadow's frame up to the item's end;
//   "vor.pl", "pont.pl", "zabor.pl": 256 little-endian 5-6-5 colours.
// Also the lines these types take in their land descriptions, and the map records of a fence.
#include "game/world/land/land_object_record.h"
#include "tools/sprite/sprite_palette.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t CRATER_FILE_GROUPS = 16;
constexpr int32_t CRATER_FILE_VARIANTS = 8;
constexpr int32_t PONTOON_FILE_KINDS = 6;
constexpr int32_t PONTOON_FILE_VARIANTS = 8;
constexpr int32_t FENCE_FILE_CLASSES = 3;
constexpr int32_t FENCE_FILE_CLASS_SPRITES = 40;
constexpr int32_t FENCE_FILE_ITEMS = FENCE_FILE_CLASSES * FENCE_FILE_CLASS_SPRITES;
constexpr int32_t FENCE_FILE_POST = 4; // the piece number of a post

// Ways to damage one record or item of a pack.
enum class GroundPackFault {
    NONE,
    BROKEN_FRAME,   // the (main) frame claims rows it does not hold
    BROKEN_SHADOW,  // fences: the shadow's frame claims rows it does not hold
    SIZE_PAST_ITEM, // fences: the main sprite's size word runs past the item
    SHORT_ITEM,     // fences: the item is shorter than its size word
    FILE_CUT,       // the file ends inside the record or item
};

struct GroundPackDamage {
    int32_t index = 0; // the record or item
    GroundPackFault fault = GroundPackFault::NONE;
};

// A fence item: the main frame and the shadow frame (either may be empty).
struct FenceItem {
    std::vector<uint8_t> main;
    std::vector<uint8_t> shadow;
};

// The frames of a pack of sprites and the palette they were encoded with.
struct GroundFrames {
    std::vector<std::vector<uint8_t>> frames; // empty: no record
    SpritePalette palette;
};
struct FenceFrames {
    std::vector<FenceItem> items;
    SpritePalette palette;
};

// Crater frames: for group g the first variants[g] records (0..8) hold a crater, the rest are empty.
// Throws std::invalid_argument for more than 16 groups or a count outside 0..8.
GroundFrames craterFrames(const std::vector<int32_t>& variants);
// Pontoon frames: for site kind k (1..6) at index k - 1 the first variants[k - 1] records.
GroundFrames pontoonFrames(const std::vector<int32_t>& variants);
// Fence items of the classes 0 .. classes-1, every sprite number of them present (post, half-segments,
// whole and broken), each with its shadow.
FenceFrames fenceFrames(int32_t classes);

// A record pack of the frames ("vor.res", "pont.res"); throws std::invalid_argument when the damage
// names an empty record.
std::vector<uint8_t> writeGroundPack(const std::vector<std::vector<uint8_t>>& frames,
                                     const GroundPackDamage& damage = {});
// The fence sprite pack ("zabor.res") of exactly 120 items (missing ones are empty); throws
// std::invalid_argument for more items, or when the damage names an item without what it damages.
std::vector<uint8_t> writeFencePack(const std::vector<FenceItem>& items, const GroundPackDamage& damage = {});
// A palette file.
std::vector<uint8_t> writeGroundPalette(const SpritePalette& palette);

// The lines of "land\vor" after its level: the radius of every sub-type, then one sub-type's.
std::vector<std::string> craterDescriptionLines(int32_t defaultRadius,
                                                const std::vector<std::pair<int32_t, int32_t>>& radii = {});

// The pontoon's damage stage: hit points, a boom type ("none" when empty) and the explosions of its
// effects, thrown every time at the pontoon (empty: none).
struct PontoonStageDesc {
    int32_t hp = 1;
    std::string explosionType;
    std::string onHitExplosion;
    std::string onDamageExplosion;
};
// The lines of "land\ponton" after its level: the radius and the stage's keys.
std::vector<std::string> pontoonDescriptionLines(int32_t radius, const PontoonStageDesc& stage);

// A fence class's values: "destroyobjs" and "cracksound" (empty: none written).
struct FenceClassDesc {
    int32_t destroyObjects = 0;
    std::string crackSound;
};
// The lines of "land\zabor" after its level: one "type" line per key of each class.
std::vector<std::string> fenceDescriptionLines(const std::vector<FenceClassDesc>& classes);

// The direction of a fence.
enum class FenceAxis { X, Y };
// The map records of a straight fence of `posts` posts two cells apart, the first at cell (x, y),
// with the half-segments between them (each cell between two posts holds the two that lead to them),
// of a class and variant (0..2).
std::vector<LandObjectRecord> fenceLineRecords(int32_t x, int32_t y, int32_t posts, FenceAxis axis,
                                               int32_t fenceClass, int32_t variant);
// The map record of one fence piece (0..4) at cell (x, y).
LandObjectRecord fenceRecord(int32_t x, int32_t y, int32_t piece, int32_t fenceClass, int32_t variant,
                             bool broken);

// Writes the six files with craters of every group (all 8 variants), pontoons of every site kind and
// fences of the three classes into the folder; false when one cannot be written.
[[nodiscard]] bool writeGroundFiles(const std::string& folder);
