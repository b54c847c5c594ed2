/*
 * Reads pack members, disk files and gzip files through ResourceStream and compares the result
 * with the bytes that went in. The fixture writes and mounts one pack before each test, and a test
 * then opens a member by name, seeks and reads. Tests of damage edit a pack's layout, unmount what
 * is there and mount the edited pack, because the mounted index is shared by the streams. They
 * expect a damaged chunk to fail the whole read and to show in failed(), which sets it apart from
 * a normal end.
 */
#include "engine/file/file.h"
#include "engine/file/file_local.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/resource_stream.h"
#include "tests/engine/file/pack_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Unpacked bytes in a full chunk; the offsets in the tests below are picked around its multiples.
constexpr uint32_t CHUNK = 1000;

class ResourceStreamTest : public PackTest {
  protected:
    // A failed mount is a fatal failure here, so googletest skips the test body instead of running
    // it without a pack.
    void SetUp() override {
        big_ = patternBytes(2500, 3); // chunks of 1000, 1000 and a short 500
        long_ = patternBytes(20 * CHUNK, 5);
        FzfsPackWriter writer;
        writer.addStored("units\\tank\\tank.inf", bytesOf("stored member"));
        // Stored in mixed case but opened in lower case below, so these opens also check that
        // lookup ignores case.
        writer.addChunked("Data\\Big.bin", big_, CHUNK);
        writer.addChunked("data\\long.bin", long_, CHUNK);
        pack_ = writePack("game.pak", writer);
        ASSERT_TRUE(mountPack(pack_.c_str(), ""));
    }
    // Cuts the result to the bytes really read, and to nothing on a zero or negative count, so
    // that comparing it with a slice also checks the length.
    Bytes readAt(ResourceStream& stream, int32_t offset, uint32_t count) {
        EXPECT_EQ(stream.seek(offset, STREAM_SEEK_START), offset);
        Bytes bytes(count);
        int32_t got = stream.read(bytes.data(), count);
        bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
        return bytes;
    }
    // The range must lie inside the bytes, as nothing here checks it.
    static Bytes slice(const Bytes& bytes, size_t from, size_t count) {
        return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from),
                     bytes.begin() + static_cast<ptrdiff_t>(from + count));
    }

    // Kept so that a test can change the pack file after it was mounted.
    std::string pack_;
    Bytes big_;
    Bytes long_;
};

TEST_F(ResourceStreamTest, StoredMemberReadsItsBytesAndStopsAtItsEnd) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("UNITS\\TANK\\TANK.INF", OPEN_READ));
    EXPECT_EQ(stream.size(), 13);
    char text[32] = {};
    EXPECT_EQ(stream.read(text, 32), 13);
    EXPECT_STREQ(text, "stored member");
    EXPECT_EQ(stream.read(text, 32), 0);
    EXPECT_EQ(stream.tell(), 13);
    // Offset 7 skips "stored ", so only 6 of the 100 bytes asked for are left.
    EXPECT_EQ(readAt(stream, 7, 100), bytesOf("member"));
}

TEST_F(ResourceStreamTest, ChunkedMemberReadsAcrossAChunkBorder) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("data\\big.bin", OPEN_READ));
    // Bytes 990 to 1009: ten from the end of the first chunk and ten from the start of the second.
    EXPECT_EQ(readAt(stream, 990, 20), slice(big_, 990, 20));
    EXPECT_EQ(readAt(stream, 0, 2500), big_);
}

TEST_F(ResourceStreamTest, LastBytesOfAShortLastChunkReadExactly) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("data\\big.bin", OPEN_READ));
    EXPECT_EQ(readAt(stream, 2490, 10), slice(big_, 2490, 10));
    uint8_t more[10];
    EXPECT_EQ(stream.read(more, 10), 0);
    // Only 5 bytes lie between 2495 and the end at 2500, so the other 95 are not delivered.
    EXPECT_EQ(readAt(stream, 2495, 100), slice(big_, 2495, 5));
}

TEST_F(ResourceStreamTest, ManyChunksReadInAnyOrderThroughTheSmallCache) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("data\\long.bin", OPEN_READ));
    // Goes backwards through chunks 19, 16, 13 and so on to 1. Each read takes the last 500 bytes
    // of its chunk and 200 of the next, except at chunk 19, where the member ends after 500.
    for (int32_t chunk = 19; chunk >= 0; chunk -= 3)
        EXPECT_EQ(readAt(stream, chunk * 1000 + 500, 700),
                  slice(long_, static_cast<size_t>(chunk) * 1000 + 500, chunk == 19 ? 500 : 700));
    Bytes whole;
    stream.seek(0, STREAM_SEEK_START);
    // 333 does not divide 1000, so the pieces meet the chunk borders at shifting places; the
    // fourth covers bytes 999 to 1331. The last piece is a short one of 20 bytes.
    uint8_t piece[333];
    for (int32_t got; (got = stream.read(piece, sizeof piece)) > 0;)
        whole.insert(whole.end(), piece, piece + got);
    EXPECT_EQ(whole, long_);
}

// Runs for a stored and a chunked member, since the rule of one open stream per pack member holds
// for both. Closing the first stream is what frees the member for the second.
TEST_F(ResourceStreamTest, SecondOpenOfAPackMemberFailsUntilTheFirstCloses) {
    for (const char* name : {"units\\tank\\tank.inf", "data\\big.bin"}) {
        ResourceStream first, second;
        ASSERT_TRUE(first.open(name, OPEN_READ));
        EXPECT_FALSE(second.open(name, OPEN_READ)) << name;
        EXPECT_FALSE(second.isOpen());
        uint8_t byte;
        EXPECT_EQ(second.read(&byte, 1), 0);
        first.close();
        EXPECT_TRUE(second.open(name, OPEN_READ)) << name;
        // The closed stream does not see the other stream's member as its own.
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(first.read(&byte, 1), 0);
    }
}

TEST_F(ResourceStreamTest, SeekBeforeTheStartOfAMemberIsRefused) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("data\\big.bin", OPEN_READ));
    EXPECT_EQ(stream.seek(5, STREAM_SEEK_START), 5);
    // 5 - 10 would be -5, so the seek is refused and the position stays at 5, as the tell below
    // confirms.
    EXPECT_EQ(stream.seek(-10, STREAM_SEEK_CURRENT), -1);
    EXPECT_EQ(stream.seek(-1, STREAM_SEEK_START), -1);
    // One byte too far back: 2500 - 2501 is -1.
    EXPECT_EQ(stream.seek(-2501, STREAM_SEEK_END), -1);
    EXPECT_EQ(stream.seek(0, 7), -1);
    EXPECT_EQ(stream.tell(), 5);
    EXPECT_EQ(stream.seek(-10, STREAM_SEEK_END), 2490);
    EXPECT_EQ(stream.seek(10, STREAM_SEEK_CURRENT), 2500);
    EXPECT_EQ(stream.seek(100, STREAM_SEEK_CURRENT), 2600); // past the end: nothing to read there
    uint8_t byte;
    EXPECT_EQ(stream.read(&byte, 1), 0);
}

TEST_F(ResourceStreamTest, OpenWritesTheNameToTheLogAndIsReadOnly) {
    ResourceStream stream;
    // Opening with the create mode still succeeds on a pack member, but the write below takes
    // nothing and the size stays 13. The log keeps the caller's spelling of the name, not the
    // pack's.
    ASSERT_TRUE(stream.open("UNITS\\Tank\\TANK.INF", OPEN_CREATE));
    EXPECT_EQ(log_.linesStartingWith("file opened: "),
              std::vector<std::string>{"file opened: UNITS\\Tank\\TANK.INF\n"});
    EXPECT_EQ(stream.write("x", 1), 0);
    EXPECT_EQ(stream.flush(), 1);
    EXPECT_EQ(stream.size(), 13);
}

TEST_F(ResourceStreamTest, ClosedStreamKeepsItsEntryAndAnswersItsSize) {
    writeFile("folder/disk.txt", "twelve bytes");
    ASSERT_TRUE(mountDirectory(path("folder/").c_str(), ""));
    ResourceStream stream;
    // Before its first open a stream has no entry to ask, so the size is -1; after a close the
    // entry is still known and the size can be answered.
    EXPECT_EQ(stream.size(), -1);
    EXPECT_EQ(stream.tell(), -1);
    ASSERT_TRUE(stream.open("disk.txt", OPEN_READ));
    stream.close();
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.size(), 12); // the entry is opened for the query
    EXPECT_GE(stream.index(), 0);
}

// Unlike a pack member, a disk file can be open in two streams at once. The second stream's reads
// and its close must not move the first, which goes on at offset 3 and reads "345".
TEST_F(ResourceStreamTest, StreamsOfTheSameDiskFileHaveTheirOwnHandles) {
    writeFile("folder/shared.txt", "0123456789");
    ASSERT_TRUE(mountDirectory(path("folder/").c_str(), ""));
    ResourceStream first, second;
    ASSERT_TRUE(first.open("shared.txt", OPEN_READ));
    char a[4] = {}, b[4] = {};
    EXPECT_EQ(first.read(a, 3), 3);
    ASSERT_TRUE(second.open("SHARED.TXT", OPEN_READ));
    EXPECT_EQ(second.read(b, 2), 2);
    second.close();
    EXPECT_EQ(first.read(a, 3), 3);
    EXPECT_STREQ(a, "345");
    EXPECT_EQ(first.tell(), 6);
}

TEST_F(ResourceStreamTest, GzipDiskFileReadsAsItsContentAndReportsSizeZero) {
    makeFolder("folder");
    {
        GzFileStream writer;
        ASSERT_TRUE(writer.open(path("folder/notes.txt").c_str(), OPEN_CREATE));
        writer.write("unpacked on the fly", 19);
    }
    ASSERT_TRUE(mountDirectory(path("folder/").c_str(), ""));
    int32_t index = fileIndex.find("notes.txt");
    ASSERT_GE(index, 0);
    // Mounting lists the file as a plain disk file; only the first open finds out that it is gzip
    // and changes the entry's kind.
    EXPECT_EQ(fileIndex.entry(index).kind, FILE_KIND_DISK);
    ResourceStream stream;
    ASSERT_TRUE(stream.open("notes.txt", OPEN_READ));
    EXPECT_EQ(fileIndex.entry(index).kind, FILE_KIND_GZIP);
    EXPECT_EQ(stream.size(), 0);
    char text[32] = {};
    // Reading at most 31 of the 32 zeroed bytes leaves a terminator for the string comparison.
    EXPECT_EQ(stream.read(text, 31), 19);
    EXPECT_STREQ(text, "unpacked on the fly");
    stream.close();
    ASSERT_TRUE(stream.open("notes.txt", OPEN_READ)); // known as gzip from now on
    EXPECT_EQ(stream.read(text, 8), 8);
}

TEST_F(ResourceStreamTest, StreamsOfAnUnmountedIndexReadNothing) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("data\\big.bin", OPEN_READ));
    // Unmounting while a stream is open must leave it answering like a closed one, and closing it
    // afterwards must do no harm.
    unmountAll();
    uint8_t byte;
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.read(&byte, 1), 0);
    EXPECT_EQ(stream.size(), -1);
    EXPECT_EQ(stream.index(), -1);
    stream.close();
}

TEST_F(ResourceStreamTest, ChunkThatDoesNotInflateToItsSizeFailsTheRead) {
    FzfsPackWriter writer;
    writer.addChunked("short.bin", patternBytes(1500), CHUNK);
    FzfsPackLayout layout = writer.layout();
    // Both 1500 and 1600 bytes make two chunks, so the chunk table still fits and only the length
    // expected of the last chunk is wrong.
    layout.members[0].size = 1600; // the last chunk now claims 600 bytes but holds 500
    unmountAll();
    ASSERT_TRUE(mountPack(writePack("short.pak", encodePack(layout)).c_str(), ""));
    ResourceStream stream;
    ASSERT_TRUE(stream.open("short.bin", OPEN_READ));
    Bytes bytes(1600);
    // The whole read fails, not just its damaged part: 1000 bytes would pass for the member's end.
    EXPECT_EQ(stream.read(bytes.data(), 1600), 0);
    EXPECT_TRUE(stream.failed());
    // A failed read does not advance the position, so the next read meets the same chunk and logs
    // a second line.
    EXPECT_EQ(stream.tell(), 0);
    EXPECT_EQ(stream.read(bytes.data(), 1600), 0);
    EXPECT_EQ(log_.linesStartingWith("pack read failed: ").size(), 2u);
    // The chunk before the damage still reads on its own; the open starts without the fault.
    ASSERT_TRUE(stream.open("short.bin", OPEN_READ));
    // Opening again clears the fault, and a read of exactly 1000 bytes never needs the damaged
    // second chunk.
    EXPECT_FALSE(stream.failed());
    EXPECT_EQ(stream.read(bytes.data(), 1000), 1000);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 1000), slice(patternBytes(1500), 0, 1000));
    EXPECT_FALSE(stream.failed());
}

TEST_F(ResourceStreamTest, LaterChunkThatFailsFailsTheReadAndTheLineReaderCanTell) {
    Bytes text;
    // At least 5000 bytes make five or more chunks, so the spoiled third one has intact chunks on
    // both sides.
    for (int line = 0; text.size() < 5 * CHUNK; ++line)
        for (char c : "key_line " + std::to_string(line) + "\r\n")
            text.push_back(static_cast<uint8_t>(c));
    FzfsPackWriter writer;
    writer.addChunked("key.map", text, CHUNK);
    FzfsPackLayout layout = writer.layout();
    // Spoil the third chunk's zlib stream in the pack's data.
    const uint32_t first = layout.members[0].offset;
    // Neighbouring table entries give the start and end of a chunk, counted from the start of the
    // pack. The data array begins after the header, so the header size is taken off to index it.
    for (uint32_t at = layout.chunkTable[first + 2]; at < layout.chunkTable[first + 3]; ++at)
        layout.data[at - FZFS_HEADER_SIZE] ^= 0x55;
    unmountAll();
    ASSERT_TRUE(mountPack(writePack("keys.pak", encodePack(layout)).c_str(), ""));
    ResourceStream stream;
    ASSERT_TRUE(stream.open("key.map", OPEN_READ));
    Bytes bytes(text.size());
    EXPECT_EQ(stream.read(bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
    EXPECT_TRUE(stream.failed());

    ASSERT_TRUE(stream.open("key.map", OPEN_READ));
    char line[64];
    int32_t lines = 0;
    // A negative result ends the loop at the member's end and at a fault alike; only failed()
    // tells the two apart.
    while (stream.readLine(line, sizeof line) >= 0)
        ++lines;
    // Line ends within the first 2000 bytes. A line running across that border needs the spoiled
    // chunk and must not be counted.
    const auto intactLines = std::count(text.begin(), text.begin() + 2 * CHUNK, '\n');
    EXPECT_GT(lines, 0);           // lines of the chunks before the damage came,
    EXPECT_LE(lines, intactLines); // none from past it
    EXPECT_TRUE(stream.failed());
    stream.close();
    EXPECT_FALSE(stream.failed());
}

TEST_F(ResourceStreamTest, IntactMembersReadToTheirEndWithoutAFault) {
    ResourceStream stream;
    ASSERT_TRUE(stream.open("data\\big.bin", OPEN_READ));
    Bytes bytes(3000);
    // Asking for 3000 of 2500 bytes gives a short read, which is the normal end and not a fault.
    EXPECT_EQ(stream.read(bytes.data(), 3000), 2500);
    EXPECT_EQ(stream.read(bytes.data(), 3000), 0);
    EXPECT_FALSE(stream.failed());
}

TEST_F(ResourceStreamTest, PackCutShortAfterMountingReadsShortInsteadOfPastTheEnd) {
    // The index was built at mounting and still lists the members, so both opens succeed and the
    // loss shows only when their data is read.
    std::filesystem::resize_file(pack_, 12);
    ResourceStream stored, chunked;
    ASSERT_TRUE(stored.open("units\\tank\\tank.inf", OPEN_READ));
    ASSERT_TRUE(chunked.open("data\\long.bin", OPEN_READ));
    Bytes bytes(20000);
    EXPECT_EQ(stored.read(bytes.data(), 13), 0);
    EXPECT_TRUE(stored.failed());
    EXPECT_EQ(chunked.read(bytes.data(), 20000), 0);
    EXPECT_TRUE(chunked.failed());
}

} // namespace
