#pragma once
// Reading the map's TOGAME files: every layer file is taken whole or not at all, so that a missing or
// short file leaves the cleared layer as it was instead of half a map.
#include "engine/file/stream.h"

#include <cstdint>
#include <vector>

// Reads until count bytes are in or the stream has no more; the number read.
uint32_t readUpTo(Stream& stream, uint8_t* buffer, uint32_t count);

// A missing or short TOGAME file, formatted as its log line, for the player at the battle's start.
void noteMapFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum class TogameRead : uint8_t { WHOLE, MISSING, SHORT };

// The first `needed` bytes of a TOGAME file. MISSING or SHORT, with a log line under "MAP_LOAD", when
// the file cannot be opened or holds fewer bytes; the caller then keeps its cleared values.
[[nodiscard]] TogameRead readTogameFile(const char* path, uint32_t needed, std::vector<uint8_t>& bytes);
