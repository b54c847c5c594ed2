#pragma once
// Turns a 16-bit picture into a direct-colour sprite frame of the draw back-end (sprite_frame.h): the
// header x, y, width, height and the encoding byte 0xA5, then for each row its byte count and runs.
// Pixels are classed against their left neighbour: the transparent key 0xF81F, equal to it, or
// different. A row is cut greedily into transparent runs (keys: 0x80 | count, then the key), repeat
// runs (two or more equal pixels: 0x80 | count, then the pixel; a literal run that meets a pixel equal
// to its predecessor gives that predecessor to the repeat run) and literal runs (count, then the
// pixels). A run holds at most 127 pixels; a longer stretch goes on in a new run of the same kind.
#include <cstdint>

// The most bytes a frame of this size can take (every pixel in a literal run of one), or 0 when the
// size is no frame's (negative, or past the 16-bit header fields).
int64_t encodedSpriteBound(int32_t width, int32_t height);

// Writes the frame of the width x height pixels (row by row) at out, which holds outSize bytes; the
// bytes written, or 0 when they would not fit, the size is no frame's, or a row's runs pass the 65535
// bytes its count can say.
int32_t encodeSprite(const uint16_t* pixels, uint8_t* out, int64_t outSize, int32_t width, int32_t height,
                     int32_t x, int32_t y);
