/*
 * Decodes a rectangle record, limiting each coordinate on its own (40000 reads as 32767) without
 * putting the edges in order.
 */
#include "game/view/screen/file_rect.h"

#include "engine/bytes/little_endian.h"

PixelRect readFileRect(const uint8_t* record) {
    return {fileCoord(loadI32LE(record)), fileCoord(loadI32LE(record + 4)), fileCoord(loadI32LE(record + 8)),
            fileCoord(loadI32LE(record + 12))};
}
