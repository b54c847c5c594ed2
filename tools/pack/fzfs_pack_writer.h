#pragma once
// Writes FzfsPack archives (the format is described in engine/file/fzfs_pack.h): members stored as
// they are or compressed in chunks, and the three zlib-packed directory blocks. The layout step is
// separate from the encoding so that tests can build damaged packs from a sound layout.
#include "engine/bytes/byte_writer.h"
#include "engine/file/fzfs_pack.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t FZFS_DEFAULT_CHUNK_SIZE = 32768;

// Everything a pack file holds, before it is encoded.
struct FzfsPackLayout {
    std::vector<uint8_t> data; // the bytes between the 8-byte header and the directory
    std::vector<FzfsMember> members;
    std::vector<char> names; // the name block
    std::vector<uint32_t> chunkTable;
};

class FzfsPackWriter {
  public:
    // Names are relative paths with backslashes, in the order they are added.
    void addStored(const std::string& name, const std::vector<uint8_t>& bytes);
    void addChunked(const std::string& name, const std::vector<uint8_t>& bytes,
                    uint32_t chunkSize = FZFS_DEFAULT_CHUNK_SIZE);

    FzfsPackLayout layout() const;
    std::vector<uint8_t> bytes() const;
    // False when the file cannot be written.
    [[nodiscard]] bool writeFile(const std::string& path) const;
    size_t memberCount() const { return members_.size(); }

  private:
    struct Member {
        std::string name;
        uint32_t kind;
        std::vector<uint8_t> bytes;
        uint32_t chunkSize;
    };
    std::vector<Member> members_;
};

// The header, the layout's data and its directory blocks, each declared with its true counts.
std::vector<uint8_t> encodePack(const FzfsPackLayout& layout);
// A directory block: the head {packed size, item count, item size} and the zlib stream of the items.
// The counts are written as given, so a test can make them disagree with the items.
void writeDirectoryBlock(ByteWriter& out, const std::vector<uint8_t>& items, uint32_t itemCount,
                         uint32_t itemSize);
std::vector<uint8_t> encodeMemberTable(const std::vector<FzfsMember>& members);
std::vector<uint8_t> encodeChunkTable(const std::vector<uint32_t>& chunkTable);
// A zlib stream of the bytes.
std::vector<uint8_t> zlibPack(const uint8_t* data, size_t size);
// Writes bytes to a file; false when that fails.
[[nodiscard]] bool writeBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes);
