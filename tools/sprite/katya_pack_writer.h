#pragma once
// Draws the rocket lorry's sprite pack and launch rails for the isometric view, each picture turned to
// the 32 directions: a six-wheeled lorry with its cab in front and a rack of eight rocket rails on its
// bed, lying flat when folded and raised toward the front when deployed. Each state has two sets: the
// second the wheels, chassis, cab and bed, the first the rail rack drawn over what stands beside the
// lorry. Then the burnt-out wreck without its rack, and the shadows of the folded, deployed and
// destroyed lorry. The ".hot" file gives, per body direction, the front end of each raised rail: 256
// points, entry direction x 8 + rail (2048 bytes).
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <vector>

constexpr int32_t KATYA_PACK_FRAMES = 256;
constexpr int32_t KATYA_PACK_RAILS = 8;

// The first frame of each group of 32 directions in the pack.
struct KatyaPackGroups {
    static constexpr int32_t STATE = 64; // + 64 x state: folded, deployed
    static constexpr int32_t FIRST_SET = 0;
    static constexpr int32_t SECOND_SET = 32;
    static constexpr int32_t WRECK = 128;
    static constexpr int32_t SHADOW = 160; // + 32 x state: folded, deployed, destroyed
};

// Whether frame i of the pack is a shadow (a shadow mask rather than palette runs).
bool isKatyaShadowFrame(int32_t i);

// The frames in the pack's order, encoded as 6-bit palette runs (shadows as shadow masks) through
// `palette`, which the function fills. The pack is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawKatyaFrames(SpritePalette& palette);
// The enemy's paint over the same frames: the lorry in red, its rails as they are.
SpritePalette katyaEnemyPalette(const SpritePalette& own);

// The ".hot" rails: eight tables of 32 points that together hold the 256 entries in entry order.
std::vector<UnitPointTable> katyaHotTables();

// The living lorry's paint: a dark field green with a lighter rack.
constexpr uint32_t KATYA_PAINT_RGB = 0x4E5A34;
constexpr uint32_t KATYA_RAIL_RGB = 0x8A8E80;
