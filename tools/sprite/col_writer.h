#pragma once
// Writes ".col" files, the palettes of animation files: 256 little-endian 5-6-5 colours (512 bytes)
// for the palette formats, or 256 little-endian alpha entries (1024 bytes) for the wide-palette
// format. Entries past the palette's own are 0.
#include "tools/sprite/sprite_palette.h"

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> writeCol(const SpritePalette& palette);
std::vector<uint8_t> writeAlphaCol(const SpriteAlphaPalette& palette);
// False when the file cannot be written.
bool writeColFile(const std::string& path, const std::vector<uint8_t>& bytes);
