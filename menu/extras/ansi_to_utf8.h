#pragma once
// Text of the system code page (the engine's Windows-1252) as UTF-8.
#include <cstdint>

// Converts `length` bytes of text (-1: the whole text with its terminator) through UTF-16 (precomposed)
// into UTF-8 in out, stopping before the first character that would not fit in outSize bytes; the
// bytes written. With outSize 0 (or out null) it only measures: the bytes the whole text needs.
int32_t ansiToUtf8(char* out, int32_t outSize, const char* text, int32_t length);
