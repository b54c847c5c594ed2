#pragma once
// Writes the paratrooper's pack: a u32 frame count, then two u32 offsets per frame measured from the
// start of the file (the frame's two sprites in turn), then the sprites one after the other.
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t PARA_PACK_SPRITES_PER_FRAME = 2;

// The pack of the sprites, two per frame; throws std::invalid_argument for an odd count of sprites.
std::vector<uint8_t> writeParaPack(const std::vector<std::vector<uint8_t>>& sprites);
