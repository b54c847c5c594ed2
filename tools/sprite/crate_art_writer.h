#pragma once
// Draws the supply crate's pictures as the soldier-like "art" description that a crate names: 80
// blocks in the soldier file's layout (soldier_graphics_writer.h), in the soldier palette, the crate's
// ground point at the figures' hot point. The animation pair holds, for each of the 8 facings, the
// crate standing with the small parachute it came down under lying collapsed behind it, the cloth
// lifting and settling in the wind: the crate's frame counter runs round, so its animation loops.
// Every other block holds the crate alone.
#include "tools/sprite/soldier_graphics_writer.h"

#include <cstdint>
#include <vector>

constexpr int32_t CRATE_ART_ANIMATION = 0; // the pair (animation x 2 + crouched) a crate's "ani" names
constexpr int32_t CRATE_ART_FRAMES = 4;

// Map pixels: the crate's half length along its facing, half width across it and height; how far
// behind its middle the canopy lies.
constexpr double CRATE_HALF_LENGTH = 3.5;
constexpr double CRATE_HALF_WIDTH = 3.5;
constexpr int32_t CRATE_HEIGHT = 5;
constexpr double CRATE_CANOPY_BEHIND = 11.0;

// The 80 blocks; drawn once a process and copied after that.
std::vector<SoldierSpriteBlock> drawCrateArtBlocks();
