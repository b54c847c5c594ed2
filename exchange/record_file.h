#pragma once
// A fixed-size record of the exchange folder as a whole file, under its Windows-style name.
#include <cstdint>
#include <vector>

// Writes the bytes as the whole file; false when it cannot be written.
[[nodiscard]] bool writeRecordFile(const char* name, const std::vector<uint8_t>& bytes);
// Reads the file when it is no longer than `size` bytes (one byte more is read to tell a longer file);
// false when it is missing or longer. A shorter file is returned as it is, for its reader to refuse.
[[nodiscard]] bool readRecordFile(const char* name, uint32_t size, std::vector<uint8_t>& bytes);
