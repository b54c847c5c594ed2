/*
 * Converts container and chunk headers field by field, leaving magic, version and size unchecked
 * for the callers to judge.
 */
#include "menu/net/container_format.h"

#include <cstring>

ContainerHeader readContainerHeader(ByteReader& in) {
    ContainerHeader header;
    header.magic = in.readU32();
    header.version = in.readU32();
    return header;
}

void writeContainerHeader(ByteWriter& out, const ContainerHeader& header) {
    out.writeU32(header.magic);
    out.writeU32(header.version);
}

ChunkHeader readChunkHeader(ByteReader& in) {
    ChunkHeader header;
    in.readBytes(header.name.data(), header.name.size());
    header.size = in.readU32();
    return header;
}

void writeChunkHeader(ByteWriter& out, const ChunkHeader& header) {
    out.writeBytes(header.name.data(), header.name.size());
    out.writeU32(header.size);
}

bool makeChunkName(const char* text, ChunkName& name) {
    const size_t length = std::strlen(text);
    // Exactly 12 characters still fit, since no terminator is stored.
    if (length > CHUNK_NAME_BYTES)
        return false;
    // "P-INFO" becomes 6 characters and 6 blanks; ChunkFile compares all 12 bytes, so leftovers in
    // name would prevent a match.
    name.fill(' ');
    std::memcpy(name.data(), text, length);
    return true;
}
