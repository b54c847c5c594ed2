#pragma once
// Copies a rectangle of a cell layer file into another. Coordinates and strides count cells.
#include "engine/file/stream.h"

#include <cstdint>

struct FileRect {
    uint32_t bytesPerCell = 1;
    uint32_t sourceX = 0, sourceY = 0;
    uint32_t width = 0, height = 0;
    uint32_t sourceStride = 0;
    uint32_t targetX = 0, targetY = 0;
    uint32_t targetStride = 0; // 0: the target is created anew with the width as its stride
};

// 1, or 0 when a file cannot be opened, the rectangle does not lie inside the source, a created target
// is asked for another position than (0, 0), or the target rows do not lie inside an existing target;
// a refused rectangle writes nothing. One scratch row is reused for every row.
int copyFileRect(const char* source, const Stream& sourcePrototype, const char* target,
                 const Stream& targetPrototype, const FileRect& rect);
