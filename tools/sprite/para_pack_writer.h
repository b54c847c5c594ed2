#pragma once
// Writes the paratrooper's pack: a u32 frame count n, then 2n u32 offsets measured from the start of
// the file, then the sprites one after the other: the n canopy frames first, then their n shadows.
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t PARA_PACK_SPRITES_PER_FRAME = 2;

// The pack of the sprites, canopies then shadows; throws std::invalid_argument for an odd count of
// sprites.
std::vector<uint8_t> writeParaPack(const std::vector<std::vector<uint8_t>>& sprites);
