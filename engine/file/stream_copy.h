#pragma once
// Whole-file operations over streams of any kind.
#include "engine/file/stream.h"

#include <cstdint>
#include <vector>

// Failure results of the copy helpers (a copy that succeeds returns the bytes copied).
constexpr int32_t COPY_SOURCE_FAILED = -1;      // the source could not be opened
constexpr int32_t COPY_DESTINATION_FAILED = -2; // the destination could not be created
constexpr int32_t COPY_WRITE_FAILED = -3;       // a write took fewer bytes than it was given

// Opens the name on the stream for reading, seeks to offset when it is above 0, reads count bytes
// (-1: the rest of the file) into a buffer of `capacity` bytes and closes. The bytes read; -1 when the
// open or the seek fails, when the bytes asked for do not fit the buffer, or when the stream reports
// damage. A stream whose size is not known (gzip) is read as it inflates, never past the capacity.
int32_t readNamedFile(Stream& stream, const char* name, int32_t offset, void* buffer, int32_t capacity,
                      int32_t count);
// Copies count bytes, or up to the first short read; the bytes copied, COPY_WRITE_FAILED as soon as
// a write fails (0 for a count of 0 or less).
int32_t copyStream(Stream& source, Stream& destination, int32_t count);
// Copies between two named files, each opened on a new stream of its prototype's kind.
int32_t copyFile(const char* sourceName, const Stream& sourcePrototype, const char* destinationName,
                 const Stream& destinationPrototype, int32_t count);
// The same from a source that is already open; the source stays open.
int32_t copyStreamToFile(Stream& source, const char* destinationName, const Stream& destinationPrototype,
                         int32_t count);
// Reads the open stream from where it stands to its end into bytes (a gzip stream tells no size); false
// when the stream reports damage, and then bytes hold what was read.
[[nodiscard]] bool readStreamToEnd(Stream& stream, std::vector<uint8_t>& bytes);
// The whole of a disk file of the game folder (no search path); false when it cannot be opened or read.
[[nodiscard]] bool readDiskFile(const char* name, std::vector<uint8_t>& bytes);
