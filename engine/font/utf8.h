#pragma once
// UTF-8 texts of the modules and their conversions to and from the ANSI code page. Texts are
// zero-terminated: no function here reads past the terminator, also inside a sequence cut short.
#include <cstddef>
#include <cstdint>

// The code point at position: a byte below 0x80 is itself; lead bytes 110xxxxx, 1110xxxx and
// 11110xxx take 1, 2 and 3 continuation bytes (6 bits each, not checked further). Any other lead
// byte, and a sequence cut short by the terminator, gives 0.
int32_t utf8Decode(const char* position);
// 1, 2, 3 or 4 by the lead byte (1 for any other byte); shorter when the terminator cuts the sequence.
int32_t utf8CharLength(const char* position);
// The largest length up to `limit` bytes of text[0..length) that ends after a whole character: a
// character the limit would cut is left out whole, and so is one already cut short at the end.
size_t utf8CutLength(const char* text, size_t length, size_t limit);
inline const char* utf8Next(const char* position) {
    return position + utf8CharLength(position);
}
inline char* utf8Next(char* position) {
    return position + utf8CharLength(position);
}
// Back one byte, then over at most 3 continuation bytes; stops at a lead or ASCII byte, at a zero
// byte and at textStart.
const char* utf8Prev(const char* position, const char* textStart);
inline char* utf8Prev(char* position, const char* textStart) {
    return const_cast<char*>(utf8Prev(static_cast<const char*>(position), textStart));
}
// n characters forward (n > 0; never past the terminator) or -n back (never before textStart).
const char* utf8Move(const char* cursor, int32_t n, const char* textStart);
inline char* utf8Move(char* cursor, int32_t n, const char* textStart) {
    return const_cast<char*>(utf8Move(static_cast<const char*>(cursor), n, textStart));
}

constexpr int32_t UTF8_MAX_LENGTH = 4;
constexpr int32_t UTF8_CODE_LIMIT = 0x200000; // fonts and encodings cover the code points below

// Writes the code point (at most UTF8_MAX_LENGTH bytes, no terminator); the bytes written, 0 (none)
// for a code point of 0x200000 or more.
int32_t utf8Encode(char* out, int32_t codePoint);
int32_t utf8EncodedLength(int32_t codePoint);

// The ANSI bytes of a UTF-8 text (length bytes, -1: up to and including the terminator): code points
// above 0xFFFF and characters the code page lacks become "?", non-spacing marks are dropped. The bytes
// written; 0 when they do not fit (out then holds an empty text); with out null or outSize 0, the bytes
// needed.
int32_t utf8ToAnsi(char* out, int32_t outSize, const char* text, int32_t length);
// The code point of one ANSI character: a single byte, or a lead byte in the low byte with its
// trail byte above it; "?" (63) unless exactly one character results.
int32_t ansiCharToCode(uint32_t bytes);
// Whether the ANSI code page uses the byte as the lead byte of a two-byte character.
bool isDbcsLeadByte(uint8_t byte);
