/*
 * Picks the decoder by the encoding in the frame's header, then drops the colours to leave
 * positions; whatever is not a shadow is decoded as RLE6 runs.
 */
#include "tests/tools/sprite/vehicle_frames.h"

#include "draw/sprite_frame.h"

bool isShadowFrame(const std::vector<uint8_t>& frame) {
    return readSpriteFrameHeader(frame.data()).encoding == SpriteEncoding::SHADOW;
}

std::vector<FramePixel> decodeVehicleFrame(const std::vector<uint8_t>& frame) {
    return decodeFrame(frame, isShadowFrame(frame) ? Runs::SHADOW : Runs::RLE6);
}

PixelSet pixelsOf(const std::vector<uint8_t>& frame) {
    PixelSet pixels;
    for (const FramePixel& p : decodeVehicleFrame(frame))
        pixels.insert({p.x, p.y});
    return pixels;
}
