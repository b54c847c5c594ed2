#pragma once
// The overview picture of a mission: "I-JPG1024" decoded into "mis_mini1024", with "I-MIS1024" (already
// in that layout) copied instead when the JPEG is missing or cannot be decoded.
//   mis_mini1024: u32 width, u32 height, u32 row size ((3 x width + 3) rounded down to a multiple of 4),
//   then height rows from the top, each width pixels of blue, green, red, zero-padded to the row size.
#include "engine/file/stream.h"
#include "menu/net/chunk_file.h"

#include <cstdint>

// Bytes written (12 + height x row size), CHUNK_MISSING when the chunk is missing or cannot be
// decoded, CHUNK_FILE_FAILED when the target cannot be created.
int32_t unpackJpegChunk(ChunkFile& file, const char* chunk, const char* target, const Stream& prototype);
// The picture step of every loader, into "XCHNG\TOGAME\mis_mini1024".
void unpackMissionPicture(ChunkFile& file, const Stream& prototype);
