/*
 * Tests that a pack's directory is checked in full before any of its names are mounted. A sound
 * layout is built, then damaged either in its tables before encoding, in the heads of its
 * directory blocks, or in the finished bytes, and mountPack must refuse the result with one log
 * line that names the fault. Other tests read a sound directory back through FzfsPack and check
 * the chunk arithmetic.
 */
#include "engine/file/file.h"
#include "engine/file/file_local.h"
#include "engine/file/fzfs_pack.h"
#include "tests/engine/file/pack_fixture.h"

#include <functional>

namespace {

class FzfsPackTest : public PackTest {};

// A sound pack: one stored and one chunked member (chunks of 1000, 1000 and 1000 bytes).
FzfsPackLayout soundLayout() {
    // The layout is handed back before it is encoded, so that a test can change a field and still
    // get blocks that inflate correctly.
    FzfsPackWriter writer;
    writer.addStored("Units\\Tank\\tank.inf", bytesOf("tank values"));
    writer.addChunked("units\\tank\\tank.pck", patternBytes(3000), 1000);
    return writer.layout();
}

// A directory block head to write instead of the true one; -1 keeps a field.
struct BlockHead {
    // The fields are signed and wider than the 32 bits written, so that -1 can mean keep while 0
    // and large unsigned values remain possible.
    int64_t packedSize = -1;
    int64_t count = -1;
    int64_t itemSize = -1;
};

// The layout encoded with one directory block (0 members, 1 names, 2 chunk table) given a false head.
Bytes encodeWithHead(const FzfsPackLayout& layout, int block, BlockHead head) {
    ByteWriter out;
    // The offset counts from the end of the 8-byte header, so the size of the data is also where
    // the directory begins.
    writeFzfsHeader(out, {.magic = FZFS_MAGIC, .directoryOffset = static_cast<uint32_t>(layout.data.size())});
    out.writeBytes(layout.data.data(), layout.data.size());
    std::vector<uint8_t> items[3] = {encodeMemberTable(layout.members),
                                     std::vector<uint8_t>(layout.names.begin(), layout.names.end()),
                                     encodeChunkTable(layout.chunkTable)};
    uint32_t counts[3] = {static_cast<uint32_t>(layout.members.size()),
                          static_cast<uint32_t>(layout.names.size()),
                          static_cast<uint32_t>(layout.chunkTable.size())};
    uint32_t sizes[3] = {FZFS_MEMBER_SIZE, 1, FZFS_CHUNK_ENTRY_SIZE};
    for (int i = 0; i < 3; ++i) {
        // The packed size is the first field of a block head and is known only once the block is
        // written. It is therefore patched at this position afterwards, while a false count or
        // item size can be passed in directly.
        size_t start = out.size();
        bool damaged = i == block;
        writeDirectoryBlock(out, items[i],
                            damaged && head.count >= 0 ? static_cast<uint32_t>(head.count) : counts[i],
                            damaged && head.itemSize >= 0 ? static_cast<uint32_t>(head.itemSize) : sizes[i]);
        if (damaged && head.packedSize >= 0)
            out.patchU32(start, static_cast<uint32_t>(head.packedSize));
    }
    return out.take();
}

Bytes withLayout(const std::function<void(FzfsPackLayout&)>& damage) {
    // Damage done before encoding leaves the block heads and the packed tables consistent, so the
    // refusal has to come from the checks on members and names.
    FzfsPackLayout layout = soundLayout();
    damage(layout);
    return encodePack(layout);
}

Bytes withBytes(const std::function<void(Bytes&)>& damage) {
    // Damage done after encoding hits the header or the packed blocks themselves, which no writer
    // would produce.
    Bytes bytes = encodePack(soundLayout());
    damage(bytes);
    return bytes;
}

struct DamageCase {
    const char* name;
    const char* fault; // what the log line says
    std::function<Bytes()> build;
};

class DamagedPackTest : public FzfsPackTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPackTest, DamagedPackIsRefusedWithALogLineAndMountsNothing) {
    std::string pack = writePack("damaged.pak", GetParam().build());
    EXPECT_EQ(mountPack(pack.c_str(), ""), 0u);
    EXPECT_EQ(fileIndex.count(), 0);
    // Comparing with a list of one line also proves that the fault is logged once and that
    // checking stops at the first one found.
    EXPECT_EQ(log_.linesStartingWith("pack refused: " + pack + ": "),
              std::vector<std::string>{"pack refused: " + pack + ": " + GetParam().fault + "\n"});
    // The slot stays free for the next source.
    std::string sound = writePack("sound.pak", encodePack(soundLayout()));
    // Exactly two names afterwards shows that the refused pack left nothing behind.
    EXPECT_EQ(mountPack(sound.c_str(), ""), 1u);
    EXPECT_EQ(fileIndex.count(), 2);
}

// Many values sit where 32-bit sums go wrong. StoredOffsetWrapsAround: 0xFFFFFFF8 plus the 11
// bytes of the member wraps to 3, which would look like a place inside the file. HugeChunkTable:
// 0x40000000 entries of 4 bytes wrap to 0. ChunkIndexPastTable: a chunked member's offset is an
// index into the chunk table, so three chunks from entry 3 run past its end. WrongChunkEntrySize:
// 2 items of 8 bytes make the same 16 bytes as four entries of 4, so the total is right and just
// the item size can give it away.
const DamageCase DAMAGE_CASES[] = {
    {"EmptyFile", "truncated header", [] { return Bytes{}; }},
    {"TruncatedHeader", "truncated header", [] { return withBytes([](Bytes& b) { b.resize(6); }); }},
    {"BadMagic", "bad magic", [] { return withBytes([](Bytes& b) { b[0] = 'X'; }); }},
    {"DirectoryOffsetPastEnd", "member table head past the end of the file",
     [] { return withBytes([](Bytes& b) { b[7] = 0x7F; }); }},
    {"TruncatedDirectory", "chunk table past the end of the file",
     [] { return withBytes([](Bytes& b) { b.resize(b.size() - 5); }); }},
    {"GarbledMemberTable", "member table does not inflate to its declared size",
     [] {
         FzfsPackLayout layout = soundLayout();
         Bytes bytes = encodePack(layout);
         // The member table is the first directory block, so its packed bytes start after the
         // 8-byte header, the data and one block head. The first two bytes are left whole and the
         // eight after them are garbled.
         size_t stream = 8 + layout.data.size() + FZFS_BLOCK_HEAD_SIZE;
         for (size_t i = stream + 2; i < stream + 10; ++i)
             bytes[i] = static_cast<uint8_t>(bytes[i] ^ 0xA5);
         return bytes;
     }},
    {"NameOffsetPastNameBlock", "member 0: name offset past the name block",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[0].nameOffset = 5000; }); }},
    {"NameNotTerminated", "member 1: name not terminated or too long",
     [] { return withLayout([](FzfsPackLayout& l) { l.names.pop_back(); }); }},
    {"NameTooLong", "member 1: name not terminated or too long",
     [] {
         return withLayout([](FzfsPackLayout& l) {
             // The long name goes at the end of the block and gets its terminator, so its length
             // is the one thing wrong and the first member's name is untouched.
             l.members[1].nameOffset = static_cast<uint32_t>(l.names.size());
             l.names.insert(l.names.end(), 300, 'n');
             l.names.push_back('\0');
         });
     }},
    {"UnknownKind", "member 0: unknown member kind",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[0].kind = 3; }); }},
    {"StoredDataPastEnd", "member 0: stored data past the end of the file",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[0].size = 1000000; }); }},
    {"StoredOffsetWrapsAround", "member 0: stored data past the end of the file",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[0].offset = 0xFFFFFFF8; }); }},
    {"MemberLargerThanAStreamCanHold", "member 1: size too large",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[1].size = 0x80000000u; }); }},
    {"ChunkIndexPastTable", "member 1: chunk index past the chunk table",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[1].offset = 3; }); }},
    {"DescendingChunkOffsets", "member 1: chunk offsets descend",
     [] { return withLayout([](FzfsPackLayout& l) { std::swap(l.chunkTable[1], l.chunkTable[2]); }); }},
    {"ChunkPastEnd", "member 1: chunk past the end of the file",
     [] { return withLayout([](FzfsPackLayout& l) { l.chunkTable[3] = 0x7FFFFFF0; }); }},
    {"ZeroChunkSize", "member 1: bad chunk size",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[1].chunkSize = 0; }); }},
    {"HugeChunkSize", "member 1: bad chunk size",
     [] { return withLayout([](FzfsPackLayout& l) { l.members[1].chunkSize = 0x7FFFFFFF; }); }},
    {"HugeMemberCount", "member table too many members",
     [] { return encodeWithHead(soundLayout(), 0, {.count = 0x10000000}); }},
    {"HugeNameBlock", "name block too large",
     [] { return encodeWithHead(soundLayout(), 1, {.count = 0x7FFFFFFF}); }},
    {"HugeChunkTable", "chunk table too large",
     [] { return encodeWithHead(soundLayout(), 2, {.count = 0x40000000}); }},
    {"MoreThanThePackedBytesCanHold", "name block claims more than its packed bytes can hold",
     [] { return encodeWithHead(soundLayout(), 1, {.count = 10000000}); }},
    {"WrongInflatedSize", "member table does not inflate to its declared size",
     [] { return encodeWithHead(soundLayout(), 0, {.count = 3}); }},
    {"WrongMemberSize", "member table wrong item size",
     [] { return encodeWithHead(soundLayout(), 0, {.count = 5, .itemSize = 8}); }},
    {"WrongChunkEntrySize", "chunk table wrong item size",
     [] { return encodeWithHead(soundLayout(), 2, {.count = 2, .itemSize = 8}); }},
    {"PackedSizePastEnd", "chunk table past the end of the file",
     [] { return encodeWithHead(soundLayout(), 2, {.packedSize = 0x7FFFFFFF}); }},
    {"PackedSizeShort", "member table does not inflate to its declared size",
     [] { return encodeWithHead(soundLayout(), 0, {.packedSize = 4}); }},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedPackTest, ::testing::ValuesIn(DAMAGE_CASES),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FzfsPackTest, DirectoryReadsBackWhatTheWriterWrote) {
    FzfsPackWriter writer;
    writer.addStored("a.txt", bytesOf("alpha"));
    writer.addChunked("Sub\\b.bin", patternBytes(2500), 1000);
    writer.addChunked("empty.bin", Bytes{}, 1000);
    writer.addStored("c.txt", Bytes{});
    std::string pack = writePack("sound.pak", writer);
    FileStream file;
    ASSERT_TRUE(file.open(pack.c_str(), OPEN_READ));
    FzfsPack reader;
    ASSERT_TRUE(reader.readDirectory(file, pack.c_str()));
    ASSERT_EQ(reader.members().size(), 4u);
    const char* names[] = {"a.txt", "Sub\\b.bin", "empty.bin", "c.txt"};
    uint32_t kinds[] = {FZFS_STORED, FZFS_CHUNKED, FZFS_CHUNKED, FZFS_STORED};
    uint32_t sizes[] = {5, 2500, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        const FzfsMember& member = reader.members()[i];
        // Names come back in the case they were written in; lower-casing happens when they enter
        // the index, not here.
        EXPECT_STREQ(reader.name(member), names[i]);
        EXPECT_EQ(member.kind, kinds[i]);
        EXPECT_EQ(member.size, sizes[i]);
    }
    EXPECT_EQ(reader.members()[1].chunkSize, 1000u);
    EXPECT_EQ(reader.fileSize(), static_cast<uint32_t>(file.size()));
    // A sound directory adds nothing to the log, so any line there points to a fault.
    EXPECT_TRUE(log_.lines().empty());
}

TEST(FzfsPackChunks, ChunkCountAndLengthsCoverTheMember) {
    EXPECT_EQ(FzfsPack::chunkCount(2500, 1000), 3u);
    EXPECT_EQ(FzfsPack::chunkCount(3000, 1000), 3u);
    EXPECT_EQ(FzfsPack::chunkCount(0, 1000), 0u);
    // Rounding up by adding chunkSize - 1 first would overflow here: 0xFFFFFFFF + 0x7FFFFFFF is
    // 0x7FFFFFFE in 32 bits, and dividing that by 0x80000000 gives 0 chunks instead of 2.
    EXPECT_EQ(FzfsPack::chunkCount(0xFFFFFFFF, 0x80000000), 2u);
    EXPECT_EQ(FzfsPack::chunkLength(2500, 1000, 1), 1000u);
    EXPECT_EQ(FzfsPack::chunkLength(2500, 1000, 2), 500u);
    // Chunk 3 would start at 3000, past the 2500 bytes; an unchecked unsigned 2500 - 3000 would
    // give a huge length instead of 0.
    EXPECT_EQ(FzfsPack::chunkLength(2500, 1000, 3), 0u);
}

} // namespace
