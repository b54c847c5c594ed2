/*
 * Writes the offset table and then the sprite bytes in two passes over one list, so both passes
 * must keep the same order for the offsets to hold.
 */
#include "tools/sprite/para_pack_writer.h"

#include "engine/bytes/byte_writer.h"

#include <stdexcept>

namespace {
constexpr uint32_t WORD_BYTES = 4;
} // namespace

std::vector<uint8_t> writeParaPack(const std::vector<std::vector<uint8_t>>& sprites) {
    if (sprites.size() % PARA_PACK_SPRITES_PER_FRAME != 0)
        throw std::invalid_argument("a paratrooper frame has two sprites");
    ByteWriter out;
    out.writeU32(static_cast<uint32_t>(sprites.size() / PARA_PACK_SPRITES_PER_FRAME));
    // The first sprite follows the count and the table: four sprites put it at 4 + 4 * 4 = 20.
    auto offset = static_cast<uint32_t>(WORD_BYTES + WORD_BYTES * sprites.size());
    for (const std::vector<uint8_t>& sprite : sprites) {
        out.writeU32(offset);
        offset += static_cast<uint32_t>(sprite.size());
    }
    for (const std::vector<uint8_t>& sprite : sprites)
        out.writeBytes(sprite.data(), sprite.size());
    return out.take();
}
