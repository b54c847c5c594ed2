#pragma once
// Internal UTF-8 helpers of engine/font.
#include <cstdint>

// Decodes the character at position without reading at or past end (null: the text is only
// zero-terminated). length receives the bytes the character spans (0 at the end).
int32_t utf8DecodeBounded(const char* position, const char* end, int32_t* length);
