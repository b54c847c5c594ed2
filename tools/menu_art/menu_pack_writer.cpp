/*
 * Turns pictures into frames that carry their place, and joins finished frames into one pack.
 */
#include "tools/menu_art/menu_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "tools/sprite/sprite_encoder.h"

#include <stdexcept>

std::vector<uint8_t> encodeMenuFrame(const SpritePicture& picture, int32_t x, int32_t y) {
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    // The picture's top-left pixel lands on (x, y) when the frame is drawn at (0, 0).
    options.hotX = -x;
    options.hotY = -y;
    options.trim = false;
    return encodeSpriteFrame(picture, options);
}

std::vector<uint8_t> writeMenuPack(const std::vector<std::vector<uint8_t>>& frames) {
    // The first frame follows the table: frames of 10 and 20 bytes get offsets 8 and 18.
    uint64_t offset = 4 * uint64_t{frames.size()};
    ByteWriter out;
    for (const std::vector<uint8_t>& frame : frames) {
        // Summed in 64 bits, so the test sees the overflow that the cast below would hide.
        if (offset + frame.size() > UINT32_MAX)
            throw std::invalid_argument("a menu pack holds less than 4 GiB");
        out.writeU32(static_cast<uint32_t>(offset));
        offset += frame.size();
    }
    for (const std::vector<uint8_t>& frame : frames)
        out.writeBytes(frame.data(), frame.size());
    return out.take();
}
