/*
 * Joins items into one pack in memory, with the offset table worked out from the sizes alone, and
 * can store the result in a file.
 */
#include "tools/sprite/sprite_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "engine/data/sprite_pack.h"

#include <fstream>
#include <stdexcept>

std::vector<uint8_t> writeSpritePack(const std::vector<std::vector<uint8_t>>& items) {
    std::vector<uint64_t> sizes;
    for (const std::vector<uint8_t>& item : items)
        sizes.push_back(item.size());
    ByteWriter out;
    if (!writeSpritePackTable(out, sizes))
        throw std::invalid_argument("a sprite pack holds less than 4 GiB");
    for (const std::vector<uint8_t>& item : items)
        out.writeBytes(item.data(), item.size());
    return out.take();
}

bool writeSpritePackFile(const std::string& path, const std::vector<std::vector<uint8_t>>& items) {
    const std::vector<uint8_t> bytes = writeSpritePack(items);
    // The pack is complete before the path is opened, so a pack that is too large throws without
    // truncating an existing file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
