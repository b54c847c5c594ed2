#pragma once
// Counted fields read straight from a stream (savegames): a u32, and a run of bytes whose length the
// stream itself gave. Such a length is not trusted: when the stream knows its size, a length past
// its end fails before anything is allocated; a stream that tells no size (gzip) is read in pieces,
// so a damaged length never takes more memory than the stream really holds.
#include "engine/file/stream.h"

#include <cstdint>
#include <vector>

// Bytes between the stream's position and its end, or -1 when the stream tells no size.
int64_t streamRemaining(const Stream& stream);
// The most that a length read from the stream may be: `most`, and no more than the bytes left when the
// stream tells its size.
uint32_t streamLengthBound(const Stream& stream, uint32_t most);
// A little-endian u32; false at the end or on damage.
[[nodiscard]] bool readStreamU32(Stream& stream, uint32_t& value);
// Exactly length bytes into bytes (resized to them); false, with bytes empty, when the stream ends
// or fails first.
[[nodiscard]] bool readStreamBytes(Stream& stream, uint32_t length, std::vector<uint8_t>& bytes);
// Writes all the bytes; false when the stream takes fewer.
[[nodiscard]] bool writeStreamBytes(Stream& stream, const std::vector<uint8_t>& bytes);
