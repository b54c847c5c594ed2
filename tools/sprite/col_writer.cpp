/*
 * Turns palettes into the bytes of colour files and stores such bytes on disk, replacing what the
 * file held.
 */
#include "tools/sprite/col_writer.h"

#include "engine/bytes/byte_writer.h"

#include <fstream>

std::vector<uint8_t> writeCol(const SpritePalette& palette) {
    return writePaletteBytes(palette);
}

std::vector<uint8_t> writeAlphaCol(const SpriteAlphaPalette& palette) {
    ByteWriter writer;
    for (uint32_t entry : palette.table())
        writer.writeU32(entry);
    return writer.take();
}

bool writeColFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // After a failed open this writes nothing and the stream stays failed, giving false.
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
