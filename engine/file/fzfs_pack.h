#pragma once
// The FzfsPack archive format and its reader.
//
// File (little-endian, offsets from the start of the file unless said):
//   u32 magic "FZFS"; u32 directory offset counted from the end of this 8-byte header;
//   member data; at the directory three compressed blocks, each a head {u32 packed size P,
//   u32 item count N, u32 item size S} and a zlib stream of P bytes that inflates to N x S bytes:
//   1. the member table, N members of 20 bytes: u32 name offset in the name block, u32 kind
//      (2 stored, 8 compressed in chunks), u32 data offset (stored) or first chunk-table index
//      (chunked), u32 unpacked size, u32 unpacked size of each chunk (the last holds the rest);
//   2. the name block: zero-terminated names, relative paths with backslashes;
//   3. the chunk table: u32 file offsets of compressed chunks; chunk j of a member lies between
//      entries first + j and first + j + 1, so each member has one entry after its last chunk.
//      Each chunk is a zlib stream.
//
// The directory is outside input: readDirectory checks every offset, count, kind, index and length
// against the file and the limits below before anything is used, and refuses a damaged pack with a
// log line naming the pack and the fault.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/stream.h"

#include <cstdint>
#include <vector>

constexpr uint32_t FZFS_MAGIC = 0x53465A46; // "FZFS"
constexpr uint32_t FZFS_HEADER_SIZE = 8;
constexpr uint32_t FZFS_BLOCK_HEAD_SIZE = 12;
constexpr uint32_t FZFS_MEMBER_SIZE = 20;
constexpr uint32_t FZFS_CHUNK_ENTRY_SIZE = 4;
constexpr uint32_t FZFS_STORED = 2;
constexpr uint32_t FZFS_CHUNKED = 8;

// Limits of what a pack may declare; larger values are damage, not data.
constexpr uint32_t FZFS_MAX_MEMBERS = 65536;
constexpr uint32_t FZFS_MAX_BLOCK_SIZE = 64u << 20; // inflated size of one directory block
constexpr uint32_t FZFS_MAX_CHUNK_SIZE = 16u << 20; // unpacked size of one chunk
constexpr uint32_t FZFS_MAX_NAME_LENGTH = 255;
constexpr uint32_t FZFS_MAX_MEMBER_SIZE = 0x7FFFFFFF; // stream positions are signed 32-bit
// Deflate cannot pack more than 1032 bytes into one, so a longer claimed output is damage.
constexpr uint64_t ZLIB_MAX_RATIO = 1032;

// The header at the start of the file.
struct FzfsHeader {
    uint32_t magic;
    uint32_t directoryOffset; // counted from the end of the header
};

// The head in front of each compressed directory block.
struct FzfsBlockHead {
    uint32_t packedSize; // bytes of the zlib stream that follows
    uint32_t count;      // items the stream inflates to
    uint32_t itemSize;
};

// A member-table record.
struct FzfsMember {
    uint32_t nameOffset;
    uint32_t kind;
    uint32_t offset; // stored: data offset in the file; chunked: first chunk-table index
    uint32_t size;
    uint32_t chunkSize;
};

// The records' byte layout, shared by the reader below and the pack writer of the tools; a read past
// the end of the ByteReader gives zeros and marks it failed, so the caller checks ok() or the length.
inline FzfsHeader readFzfsHeader(ByteReader& in) {
    return {.magic = in.readU32(), .directoryOffset = in.readU32()};
}

inline void writeFzfsHeader(ByteWriter& out, const FzfsHeader& header) {
    out.writeU32(header.magic);
    out.writeU32(header.directoryOffset);
}

inline FzfsBlockHead readFzfsBlockHead(ByteReader& in) {
    return {.packedSize = in.readU32(), .count = in.readU32(), .itemSize = in.readU32()};
}

inline void writeFzfsBlockHead(ByteWriter& out, const FzfsBlockHead& head) {
    out.writeU32(head.packedSize);
    out.writeU32(head.count);
    out.writeU32(head.itemSize);
}

inline FzfsMember readFzfsMember(ByteReader& in) {
    return {.nameOffset = in.readU32(),
            .kind = in.readU32(),
            .offset = in.readU32(),
            .size = in.readU32(),
            .chunkSize = in.readU32()};
}

inline void writeFzfsMember(ByteWriter& out, const FzfsMember& member) {
    out.writeU32(member.nameOffset);
    out.writeU32(member.kind);
    out.writeU32(member.offset);
    out.writeU32(member.size);
    out.writeU32(member.chunkSize);
}

class FzfsPack {
  public:
    // Reads and checks the directory of an open pack; false, with a log line, when it is damaged.
    // `packName` names the pack in the log.
    [[nodiscard]] bool readDirectory(Stream& file, const char* packName);
    // Drops the member table (the name block and chunk table stay).
    void dropMembers() { std::vector<FzfsMember>().swap(members_); }
    void clear();

    const std::vector<FzfsMember>& members() const { return members_; }
    // A member's name, zero-terminated inside the name block (which may be changed in place).
    char* name(const FzfsMember& member) { return nameBlock_.data() + member.nameOffset; }
    uint32_t fileSize() const { return fileSize_; }

    // Number of chunks of a chunked member, and the unpacked length of its chunk j.
    static uint32_t chunkCount(uint32_t size, uint32_t chunkSize);
    static uint32_t chunkLength(uint32_t size, uint32_t chunkSize, uint32_t chunk);
    // Reads and inflates the chunk between chunk-table entries tableIndex and tableIndex + 1 into
    // `out`, which holds exactly `length` bytes; false, with a log line, when it does not inflate to
    // that length. The index must belong to a member that readDirectory accepted.
    [[nodiscard]] bool inflateChunk(Stream& file, uint32_t tableIndex, uint8_t* out, uint32_t length,
                                    const char* packName) const;

  private:
    [[nodiscard]] bool readBlock(Stream& file, uint64_t& position, uint32_t itemSize,
                                 std::vector<uint8_t>& items, uint32_t& count, const char* what,
                                 const char* packName);
    [[nodiscard]] bool checkMember(const FzfsMember& member, const std::vector<uint32_t>& runStart,
                                   const char* packName) const;

    std::vector<FzfsMember> members_;
    std::vector<char> nameBlock_;
    std::vector<uint32_t> chunkTable_;
    uint32_t fileSize_ = 0;
};
