/*
 * Reads an FzfsPack directory once and later inflates single chunks with the tables it left
 * behind. The file is passed in with each call, as the pack object holds no handle. readDirectory
 * takes the header, then three compressed blocks through readBlock, which moves a shared position
 * along, and decodes them into the member, name and chunk tables. checkMember then tests the
 * members against those tables and the recorded file size. A refused block or member empties the
 * object, and inflateChunk relies on these checks when it indexes the chunk table.
 */
#include "engine/file/fzfs_pack.h"

#include "engine/bytes/byte_reader.h"
#include "engine/log/debug_log.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {
void refuse(const char* packName, const char* fault) {
    logf("pack refused: %s: %s\n", packName, fault);
}

// Reads exactly count bytes at a position of the file; false on a failed seek or short read.
bool readAt(Stream& file, uint64_t position, void* buffer, uint32_t count) {
    // Stream::seek takes a signed 32-bit offset, so a larger position has to be refused before the
    // cast could make it negative. A count of 0 succeeds without a read.
    if (position > static_cast<uint64_t>(INT32_MAX) ||
        file.seek(static_cast<int32_t>(position), STREAM_SEEK_START) < 0)
        return false;
    return count == 0 || file.read(buffer, count) == static_cast<int32_t>(count);
}

// Inflates a zlib stream into exactly `length` bytes; anything else is damage.
bool inflateExactly(const uint8_t* packed, uint32_t packedSize, uint8_t* out, uint32_t length) {
    // uncompress takes the room in produced and returns the bytes written there. A stream that
    // ends early still gives Z_OK, which is why the length is compared as well; one that is too
    // long fails for lack of room.
    uLongf produced = length;
    int result = uncompress(out, &produced, packed, packedSize);
    return result == Z_OK && produced == length;
}
} // namespace

void FzfsPack::clear() {
    // Swapping with an empty temporary releases the memory, which vector::clear would keep.
    std::vector<FzfsMember>().swap(members_);
    std::vector<char>().swap(nameBlock_);
    std::vector<uint32_t>().swap(chunkTable_);
    fileSize_ = 0;
}

uint32_t FzfsPack::chunkCount(uint32_t size, uint32_t chunkSize) {
    if (size == 0 || chunkSize == 0)
        return 0;
    // Rounds up, in 64 bits so that the sum cannot wrap: a size of 100000 in chunks of 65536 gives
    // 165535 / 65536 = 2 chunks.
    return static_cast<uint32_t>((uint64_t{size} + chunkSize - 1) / chunkSize);
}

uint32_t FzfsPack::chunkLength(uint32_t size, uint32_t chunkSize, uint32_t chunk) {
    // With the same numbers, chunk 0 is 65536 bytes long, chunk 1 starts at 65536 and holds the
    // remaining 34464, and chunk 2 starts at 131072, past the end, and gives 0.
    uint64_t start = uint64_t{chunk} * chunkSize;
    if (start >= size)
        return 0;
    uint64_t rest = size - start;
    return static_cast<uint32_t>(rest < chunkSize ? rest : chunkSize);
}

bool FzfsPack::readBlock(Stream& file, uint64_t& position, uint32_t itemSize, std::vector<uint8_t>& items,
                         uint32_t& count, const char* what, const char* packName) {
    char fault[128];
    uint8_t head[FZFS_BLOCK_HEAD_SIZE];
    if (position + FZFS_BLOCK_HEAD_SIZE > fileSize_ || !readAt(file, position, head, sizeof head)) {
        std::snprintf(fault, sizeof fault, "%s head past the end of the file", what);
        refuse(packName, fault);
        return false;
    }
    ByteReader reader(head, sizeof head);
    const FzfsBlockHead blockHead = readFzfsBlockHead(reader);
    const uint32_t packedSize = blockHead.packedSize;
    const uint32_t declaredItemSize = blockHead.itemSize;
    count = blockHead.count;
    position += FZFS_BLOCK_HEAD_SIZE;
    uint64_t inflated = uint64_t{count} * declaredItemSize;
    const char* problem = nullptr;
    // The declared numbers are tested before memory is allocated from them. An itemSize of 0
    // accepts whatever item size the block declares, as for the name block. The subtraction cannot
    // wrap, because the head was found to lie inside the file. The ratio test stops small blocks
    // with huge claims: 10 packed bytes may declare at most 10320.
    if (itemSize != 0 && declaredItemSize != itemSize)
        problem = "wrong item size";
    else if (itemSize == FZFS_MEMBER_SIZE && count > FZFS_MAX_MEMBERS)
        problem = "too many members";
    else if (inflated > FZFS_MAX_BLOCK_SIZE)
        problem = "too large";
    else if (packedSize > fileSize_ - position)
        problem = "past the end of the file";
    else if (inflated > uint64_t{packedSize} * ZLIB_MAX_RATIO)
        problem = "claims more than its packed bytes can hold";
    if (problem != nullptr) {
        std::snprintf(fault, sizeof fault, "%s %s", what, problem);
        refuse(packName, fault);
        return false;
    }
    std::vector<uint8_t> packed(packedSize);
    items.assign(static_cast<size_t>(inflated), 0);
    if (!readAt(file, position, packed.data(), packedSize) ||
        !inflateExactly(packed.data(), packedSize, items.data(), static_cast<uint32_t>(inflated))) {
        std::snprintf(fault, sizeof fault, "%s does not inflate to its declared size", what);
        refuse(packName, fault);
        return false;
    }
    // Leaves the position at the next block's head, since the blocks follow one another without a
    // directory of their own places.
    position += packedSize;
    return true;
}

// Stops at the first fault, which is the one logged. The member must be a reference into members_,
// because its number in the log is computed from its address.
bool FzfsPack::checkMember(const FzfsMember& member, const std::vector<uint32_t>& runStart,
                           const char* packName) const {
    const char* problem = nullptr;
    size_t nameBytes = nameBlock_.size();
    if (member.nameOffset >= nameBytes) {
        problem = "name offset past the name block";
    } else {
        // The search for the terminator ends at the name block's end or after 256 bytes, so 255
        // characters and a zero pass while 256 characters do not.
        size_t room = nameBytes - member.nameOffset;
        if (room > FZFS_MAX_NAME_LENGTH + 1)
            room = FZFS_MAX_NAME_LENGTH + 1;
        if (std::memchr(nameBlock_.data() + member.nameOffset, '\0', room) == nullptr)
            problem = "name not terminated or too long";
    }
    if (problem == nullptr && member.size > FZFS_MAX_MEMBER_SIZE)
        problem = "size too large";
    if (problem == nullptr && member.kind == FZFS_STORED) {
        if (uint64_t{member.offset} + member.size > fileSize_)
            problem = "stored data past the end of the file";
    } else if (problem == nullptr && member.kind == FZFS_CHUNKED) {
        // An empty chunked member has no chunk to inflate, so its table index and chunk size are
        // left untested.
        if (member.size > 0) {
            // Index of the entry that ends the last chunk; it must exist too. An offset of 5 with
            // 2 chunks gives 7, so the table needs at least 8 entries. Once the entries from 5 to
            // 7 are known not to descend, comparing the last with the file size covers them all.
            uint64_t last = uint64_t{member.offset} + chunkCount(member.size, member.chunkSize);
            if (member.chunkSize == 0 || member.chunkSize > FZFS_MAX_CHUNK_SIZE)
                problem = "bad chunk size";
            else if (last >= chunkTable_.size())
                problem = "chunk index past the chunk table";
            else if (runStart[last] > member.offset)
                problem = "chunk offsets descend";
            else if (chunkTable_[last] > fileSize_)
                problem = "chunk past the end of the file";
        }
    } else if (problem == nullptr) {
        problem = "unknown member kind";
    }
    if (problem == nullptr)
        return true;
    char fault[128];
    std::snprintf(fault, sizeof fault, "member %u: %s", static_cast<unsigned>(&member - members_.data()),
                  problem);
    refuse(packName, fault);
    return false;
}

bool FzfsPack::readDirectory(Stream& file, const char* packName) {
    clear();
    if (packName == nullptr)
        packName = "";
    int32_t size = file.size();
    if (size < 0) {
        refuse(packName, "size unknown or above 2 GB");
        return false;
    }
    uint8_t header[FZFS_HEADER_SIZE];
    if (size < static_cast<int32_t>(FZFS_HEADER_SIZE) || !readAt(file, 0, header, sizeof header)) {
        refuse(packName, "truncated header");
        return false;
    }
    fileSize_ = static_cast<uint32_t>(size);
    ByteReader reader(header, sizeof header);
    const FzfsHeader fileHeader = readFzfsHeader(reader);
    // Added in 64 bits, so a huge offset stays huge and is refused by readBlock instead of
    // wrapping to a place inside the file.
    uint64_t position = FZFS_HEADER_SIZE + uint64_t{fileHeader.directoryOffset};
    if (fileHeader.magic != FZFS_MAGIC) {
        refuse(packName, "bad magic");
        return false;
    }

    std::vector<uint8_t> memberBytes, nameBytes, chunkBytes;
    uint32_t memberCount = 0, nameCount = 0, chunkCount = 0;
    // The order is fixed by the format: where a block starts is known only once the packed size of
    // the one before it has been read.
    if (!readBlock(file, position, FZFS_MEMBER_SIZE, memberBytes, memberCount, "member table", packName) ||
        !readBlock(file, position, 0, nameBytes, nameCount, "name block", packName) ||
        !readBlock(file, position, FZFS_CHUNK_ENTRY_SIZE, chunkBytes, chunkCount, "chunk table", packName)) {
        clear();
        return false;
    }

    // readBlock has matched the item size and the inflated length, so the reader holds exactly
    // memberCount records and cannot run out in the loop.
    ByteReader members(memberBytes.data(), memberBytes.size());
    members_.resize(memberCount);
    for (FzfsMember& member : members_)
        member = readFzfsMember(members);
    nameBlock_.assign(nameBytes.begin(), nameBytes.end());
    ByteReader chunks(chunkBytes.data(), chunkBytes.size());
    chunkTable_.resize(chunkCount);
    for (uint32_t& offset : chunkTable_)
        offset = chunks.readU32();

    // runStart[i]: where the non-descending run of chunk offsets that holds entry i begins, so that
    // each member's range is checked in constant time however many members share it.
    std::vector<uint32_t> runStart(chunkTable_.size());
    // Offsets 100, 250, 400, 90, 300 give run starts 0, 0, 0, 3, 3. A member using entries 0 to 2
    // passes, as its run starts at 0; one using 1 to 3 is refused, because the run holding entry 3
    // starts after entry 1.
    for (size_t i = 0; i < chunkTable_.size(); ++i)
        runStart[i] =
            i > 0 && chunkTable_[i] >= chunkTable_[i - 1] ? runStart[i - 1] : static_cast<uint32_t>(i);
    // Comes after the name and chunk tables are filled, as checkMember looks into both. One bad
    // member refuses the whole pack.
    for (const FzfsMember& member : members_) {
        if (!checkMember(member, runStart, packName)) {
            clear();
            return false;
        }
    }
    return true;
}

bool FzfsPack::inflateChunk(Stream& file, uint32_t tableIndex, uint8_t* out, uint32_t length,
                            const char* packName) const {
    uint32_t start = chunkTable_[tableIndex];
    // Cannot go below zero for an accepted member, whose offsets do not descend.
    uint32_t packedSize = chunkTable_[tableIndex + 1] - start;
    char fault[96];
    // Also catches a chunk without packed bytes that should yield some, before the file is
    // touched.
    if (length > uint64_t{packedSize} * ZLIB_MAX_RATIO) {
        std::snprintf(fault, sizeof fault, "chunk %u claims more than its packed bytes can hold", tableIndex);
        logf("pack read failed: %s: %s\n", packName, fault);
        return false;
    }
    std::vector<uint8_t> packed(packedSize);
    // On failure, out may already hold part of the chunk, so its contents must not be used.
    if (!readAt(file, start, packed.data(), packedSize) ||
        !inflateExactly(packed.data(), packedSize, out, length)) {
        std::snprintf(fault, sizeof fault, "chunk %u does not inflate to its size", tableIndex);
        logf("pack read failed: %s: %s\n", packName, fault);
        return false;
    }
    return true;
}
