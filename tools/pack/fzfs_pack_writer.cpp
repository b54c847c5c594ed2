/*
 * Collects members in memory and turns them into one archive. Adding a member only copies its
 * bytes; layout() later walks the members in the order they were added and builds the names, the
 * data area, the chunk table and the records that point into them. encodePack() then writes the
 * header, the data and the packed blocks of members, names and chunk table, in that order. bytes()
 * runs both steps anew on each call, so members can still be added between calls.
 */
#include "tools/pack/fzfs_pack_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <zlib.h>

std::vector<uint8_t> zlibPack(const uint8_t* data, size_t size) {
    // compressBound gives the worst-case length, which can exceed the input. compress2 reads
    // packedSize as the room available and overwrites it with the length used, so the buffer is
    // cut to that afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not pack the data");
    packed.resize(packedSize);
    return packed;
}

void FzfsPackWriter::addStored(const std::string& name, const std::vector<uint8_t>& bytes) {
    members_.push_back({.name = name, .kind = FZFS_STORED, .bytes = bytes, .chunkSize = 0});
}

void FzfsPackWriter::addChunked(const std::string& name, const std::vector<uint8_t>& bytes,
                                uint32_t chunkSize) {
    // layout() steps through the bytes by this amount, so with 0 its loop would never end.
    if (chunkSize == 0)
        throw std::invalid_argument("chunk size 0");
    members_.push_back({.name = name, .kind = FZFS_CHUNKED, .bytes = bytes, .chunkSize = chunkSize});
}

FzfsPackLayout FzfsPackWriter::layout() const {
    FzfsPackLayout layout;
    for (const Member& member : members_) {
        FzfsMember record{};
        // Names lie end to end, each closed by a zero byte: "a" and "bc" start at 0 and 2 in a
        // block of 5 bytes.
        record.nameOffset = static_cast<uint32_t>(layout.names.size());
        layout.names.insert(layout.names.end(), member.name.begin(), member.name.end());
        layout.names.push_back('\0');
        record.kind = member.kind;
        record.size = static_cast<uint32_t>(member.bytes.size());
        if (member.kind == FZFS_STORED) {
            record.offset = FZFS_HEADER_SIZE + static_cast<uint32_t>(layout.data.size());
            layout.data.insert(layout.data.end(), member.bytes.begin(), member.bytes.end());
        } else {
            // For a chunked member the offset is an index into the chunk table, not a place in the
            // file as it is for a stored one.
            record.offset = static_cast<uint32_t>(layout.chunkTable.size());
            record.chunkSize = member.chunkSize;
            // Each chunk is a zlib stream of its own. 70000 bytes in chunks of 32768 give lengths
            // 32768, 32768 and 4464, and four table entries with the closing one. An empty member
            // skips the loop and gets the closing entry alone.
            for (size_t start = 0; start < member.bytes.size(); start += member.chunkSize) {
                size_t length = std::min<size_t>(member.chunkSize, member.bytes.size() - start);
                layout.chunkTable.push_back(FZFS_HEADER_SIZE + static_cast<uint32_t>(layout.data.size()));
                std::vector<uint8_t> packed = zlibPack(member.bytes.data() + start, length);
                layout.data.insert(layout.data.end(), packed.begin(), packed.end());
            }
            // One entry after the last chunk closes the member's range.
            layout.chunkTable.push_back(FZFS_HEADER_SIZE + static_cast<uint32_t>(layout.data.size()));
        }
        layout.members.push_back(record);
    }
    return layout;
}

std::vector<uint8_t> encodeMemberTable(const std::vector<FzfsMember>& members) {
    ByteWriter out;
    for (const FzfsMember& member : members)
        writeFzfsMember(out, member);
    return out.take();
}

std::vector<uint8_t> encodeChunkTable(const std::vector<uint32_t>& chunkTable) {
    ByteWriter out;
    for (uint32_t offset : chunkTable)
        out.writeU32(offset);
    return out.take();
}

void writeDirectoryBlock(ByteWriter& out, const std::vector<uint8_t>& items, uint32_t itemCount,
                         uint32_t itemSize) {
    std::vector<uint8_t> packed = zlibPack(items.data(), items.size());
    // The head holds the packed size, so the items have to be packed before anything is written.
    writeFzfsBlockHead(
        out, {.packedSize = static_cast<uint32_t>(packed.size()), .count = itemCount, .itemSize = itemSize});
    out.writeBytes(packed.data(), packed.size());
}

std::vector<uint8_t> encodePack(const FzfsPackLayout& layout) {
    ByteWriter out;
    // This offset is the length of the data alone, without the header, whereas member and chunk
    // offsets include FZFS_HEADER_SIZE.
    writeFzfsHeader(out, {.magic = FZFS_MAGIC, .directoryOffset = static_cast<uint32_t>(layout.data.size())});
    out.writeBytes(layout.data.data(), layout.data.size());
    writeDirectoryBlock(out, encodeMemberTable(layout.members), static_cast<uint32_t>(layout.members.size()),
                        FZFS_MEMBER_SIZE);
    std::vector<uint8_t> names(layout.names.begin(), layout.names.end());
    // The name block counts bytes as its items, hence the item size 1; the number of names is not
    // given here.
    writeDirectoryBlock(out, names, static_cast<uint32_t>(names.size()), 1);
    writeDirectoryBlock(out, encodeChunkTable(layout.chunkTable),
                        static_cast<uint32_t>(layout.chunkTable.size()), FZFS_CHUNK_ENTRY_SIZE);
    return out.take();
}

std::vector<uint8_t> FzfsPackWriter::bytes() const {
    return encodePack(layout());
}

bool writeBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // An empty vector may hold no buffer at all, and fwrite wants one even for nothing.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it also runs after a failed write; buffered bytes may reach the
    // disk only then, so its result counts too.
    return std::fclose(file) == 0 && written;
}

bool FzfsPackWriter::writeFile(const std::string& path) const {
    return writeBytesToFile(path, bytes());
}
