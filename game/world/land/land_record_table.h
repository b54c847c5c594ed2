#pragma once
// Land files that keep their records behind a table of u32 offsets: entry t and entry t + 1 give the
// start and the end of record t.
#include <cstddef>
#include <cstdint>

// Finds record `index` of the table at `tableOffset`; null when found, else why not ("past the
// offset table", "no record", "record outside the file"), for the caller's report.
const char* findTableRecord(const uint8_t* file, size_t fileSize, size_t tableOffset, int32_t index,
                            uint32_t& start, uint32_t& end);
