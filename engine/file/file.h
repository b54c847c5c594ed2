#pragma once
// The module's files as the rest of the program sees them: the stream interface and its kinds (disk,
// gzip, scrambled, and the read-only resource stream on the mounted data), the whole-file helpers,
// and the mounting of the data sources that resource streams find names in.
#include "engine/file/file_stream.h"
#include "engine/file/file_system.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/resource_stream.h"
#include "engine/file/scrambled_stream.h"
#include "engine/file/stream.h"
#include "engine/file/stream_copy.h"

#include <cstdint>

// Mounts an FzfsPack archive (its names behind the prefix); 0 when no source slot is free, when the
// file cannot be opened or when it is damaged (a log line says how).
uint32_t mountPack(const char* packName, const char* prefix);
// Indexes a directory tree (a path ending in a backslash or slash); 0 only when no slot is free or the
// path or prefix is too long. A missing or empty directory mounts nothing.
uint32_t mountDirectory(const char* path, const char* prefix);
// Mounts a list of sources separated by ";": "[prefix]" at the start of an entry sets the prefix for it
// and all that follow; an entry ending in "\" or "/" is a directory, any other a pack; a leading "^"
// is skipped. The first source that fails ends the list, silently. Returns 1.
uint32_t mountSearchPath(const char* text);
// Closes and forgets every source; streams still open on them read nothing any more.
void unmountAll();
// The number of names the mounted sources registered.
int32_t mountedFileCount();

// The positions of the file index, walked in order by searches over the mounted names.
constexpr int32_t FILE_INDEX_POSITIONS = 4096;
// The name at a position of the file index, as its source registered it: the source's prefix and the
// name behind it (lower case for directories). False for a position not in use or outside the index.
[[nodiscard]] bool indexedFileName(int32_t position, const char** prefix, const char** name);
