#pragma once
// Writes ".ani" animation files: a header word (0xCA in the top byte, the format code in the low
// byte), the frame count, the offset of each frame from the start of the file, then the frames one
// after the other (sprite frames as the encoder makes them).
#include <cstdint>
#include <string>
#include <vector>

// Throws std::invalid_argument when the file would not fit 32-bit offsets.
std::vector<uint8_t> writeAni(uint8_t format, const std::vector<std::vector<uint8_t>>& frames);
// False when the file cannot be written.
bool writeAniFile(const std::string& path, uint8_t format, const std::vector<std::vector<uint8_t>>& frames);
