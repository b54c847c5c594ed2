#pragma once
// Writes the graphics of the scenery land types, whole or damaged on purpose: the record packs
// "fre.res" and "trop.res" (record t: the sprite frame of sub-type t; an empty record: no sprite),
// "cliff.res" (record t: u32 offset of sprite 0, u32 offset of sprite 1, from the record's start,
// 0 for an absent sprite, then the frames), and their palette files "fre.pl", "trop.pl", "cliff.pl"
// (256 little-endian 5-6-5 colours). The record pack layout is engine/data/record_pack.h.
#include "tools/sprite/sprite_palette.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t SCENERY_CLIFF_SPRITES = 2;
constexpr uint32_t SCENERY_CLIFF_HEADER_BYTES = 8;

// The two sprites of a cliff sub-type (an empty frame is absent).
using CliffRecordFile = std::array<std::vector<uint8_t>, SCENERY_CLIFF_SPRITES>;

// Ways to damage a pack.
enum class SceneryPackFault : uint8_t {
    NONE,
    CUT,                // the file ends `keep` bytes in
    RECORD_PAST_END,    // the record's end offset (and the pack's end) lies past the file's end
    BROKEN_SPRITE,      // the record's (first) frame claims 1000 rows more than it holds
    OFFSET_IN_HEADER,   // cliffs: the record's first sprite offset points into its two offsets
    OFFSET_PAST_RECORD, // cliffs: the record's first sprite offset lies at the record's end
    SHORT_HEADER,       // cliffs: the record holds 4 bytes, less than its two offsets
};

struct SceneryPackDamage {
    SceneryPackFault fault = SceneryPackFault::NONE;
    size_t record = 0; // the damaged record (all but CUT)
    size_t keep = 0;   // CUT
};

// The bytes of "fre.res" or "trop.res": one record per frame, in sub-type order. Throws
// std::invalid_argument when a damage names a record that is missing or empty.
std::vector<uint8_t> writeSceneryPack(const std::vector<std::vector<uint8_t>>& sprites,
                                      const SceneryPackDamage& damage = {});
// The bytes of "cliff.res": one record per sub-type; a record of two empty frames is written empty.
std::vector<uint8_t> writeCliffPack(const std::vector<CliffRecordFile>& records,
                                    const SceneryPackDamage& damage = {});

// The pictures of a scenery type and the palette they were encoded with.
struct SceneryTypeFiles {
    std::vector<uint8_t> pack;    // the ".res" file
    std::vector<uint8_t> palette; // the ".pl" file
};

// The two makers below draw each set of arguments once a process and return copies after that.
// Ground scenery for tests and the demo: `count` sub-types, sub-type t a flat diamond patch of its own
// colour (a size growing with t), encoded through one shared palette.
SceneryTypeFiles makeFlatScenery(int32_t count, uint32_t baseColour);
// Cliffs for tests and the demo: `count` sub-types, each a rock face (sprite 0) and its ridge (sprite
// 1) of a shade of `colour`.
SceneryTypeFiles makeCliffScenery(int32_t count, uint32_t colour);

// Writes a type's two files into the folder under the names given; false when one cannot be written.
[[nodiscard]] bool writeSceneryFiles(const std::string& folder, const std::string& packName,
                                     const std::string& paletteName, const SceneryTypeFiles& files);
