/*
 * Copies files between disk and gzip streams and reads named files into fixed buffers, checking
 * contents, counts and error codes. The copy functions take stream objects along with the names,
 * so the kind of each side is the caller's choice. Copies move through a buffer in pieces and
 * return the bytes copied or a code for the step that failed. readNamedFile opens, reads and
 * closes by itself and returns -1 rather than pass the buffer's capacity or accept a damaged file.
 */
#include "engine/file/file_local.h"
#include "engine/file/file_stream.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/stream_copy.h"
#include "tests/engine/file/file_fixture.h"

#include <cstring>
#include <string>

namespace {

class StreamCopyTest : public FileTest {};

TEST_F(StreamCopyTest, CopyFileCopiesAcrossKindsAndBufferPieces) {
    Bytes content = patternBytes(200000);
    writeFile("source.bin", content);
    FileStream disk;
    GzFileStream gzip;
    // The count is an upper limit: 300000 are asked for, but the copy ends with the source at
    // 200000. That is more than one buffer, so several pieces are joined.
    EXPECT_EQ(copyFile(path("source.bin").c_str(), disk, path("copy.gz").c_str(), gzip, 300000), 200000);
    GzFileStream back;
    ASSERT_TRUE(back.open(path("copy.gz").c_str(), OPEN_READ));
    Bytes unpacked(content.size());
    EXPECT_EQ(back.read(unpacked.data(), static_cast<uint32_t>(unpacked.size())), 200000);
    EXPECT_EQ(unpacked, content);

    // One stream object serves as both source and destination here, and the limit of 70000 cuts
    // the copy before the source ends.
    EXPECT_EQ(copyFile(path("source.bin").c_str(), disk, path("part.bin").c_str(), disk, 70000), 70000);
    EXPECT_EQ(readFile("part.bin"), Bytes(content.begin(), content.begin() + 70000));
    EXPECT_EQ(copyFile(path("source.bin").c_str(), disk, path("none.bin").c_str(), disk, 0), 0);
    EXPECT_TRUE(readFile("none.bin").empty());
}

TEST_F(StreamCopyTest, CopyFileWithMissingSourceFailsAndCreatesNothing) {
    FileStream disk;
    // The source has to be opened before the destination is created; the other order would leave
    // an empty copy.bin behind.
    EXPECT_EQ(copyFile(path("missing.bin").c_str(), disk, path("copy.bin").c_str(), disk, 100),
              COPY_SOURCE_FAILED);
    EXPECT_FALSE(exists("copy.bin"));
}

TEST_F(StreamCopyTest, CopyFileThatCannotCreateTheDestinationFails) {
    writeFile("source.bin", "abc");
    FileStream disk;
    // The folders a and b do not exist, so the source opens but the destination cannot be created,
    // which has its own code.
    EXPECT_EQ(copyFile(path("source.bin").c_str(), disk, (root_ + "\\a\\b\\copy.bin").c_str(), disk, 3),
              COPY_DESTINATION_FAILED);
}

TEST_F(StreamCopyTest, CopyStopsAndFailsWhenAWriteFails) {
    writeFile("source.bin", patternBytes(100000));
    writeFile("target.bin", "unchanged");
    FileStream source, readOnlyTarget;
    ASSERT_TRUE(source.open(path("source.bin").c_str(), OPEN_READ));
    // Opened for reading only, so that the first write to it fails.
    ASSERT_TRUE(readOnlyTarget.open(path("target.bin").c_str(), OPEN_READ));
    EXPECT_EQ(copyStream(source, readOnlyTarget, 100000), COPY_WRITE_FAILED);
    EXPECT_EQ(source.tell(), static_cast<int32_t>(COPY_BUFFER_SIZE)); // it stopped after the first piece
    EXPECT_EQ(readFile("target.bin"), bytesOf("unchanged"));
}

TEST_F(StreamCopyTest, CopyStreamToFileLeavesTheSourceOpenAtItsPosition) {
    writeFile("source.bin", "0123456789");
    FileStream source;
    ASSERT_TRUE(source.open(path("source.bin").c_str(), OPEN_READ));
    source.seek(4, STREAM_SEEK_START);
    // From position 4 only 6 of the 10 bytes are left, fewer than the 100 allowed. The source also
    // stands for the destination's kind, yet it must stay open.
    EXPECT_EQ(copyStreamToFile(source, path("tail.bin").c_str(), source, 100), 6);
    EXPECT_TRUE(source.isOpen());
    EXPECT_EQ(readFile("tail.bin"), bytesOf("456789"));
    // A negative count copies nothing and is no error.
    EXPECT_EQ(copyStream(source, source, -5), 0);
}

TEST_F(StreamCopyTest, ReadNamedFileReadsASliceOrTheWholeFile) {
    writeFile("data.bin", "0123456789");
    FileStream stream;
    char buffer[16] = {};
    // Starts at offset 3 and takes 4 bytes; a count of -1, as below, means everything from the
    // offset to the end. The zeroed buffers supply the terminator for the string comparisons.
    EXPECT_EQ(readNamedFile(stream, path("data.bin").c_str(), 3, buffer, sizeof buffer, 4), 4);
    EXPECT_STREQ(buffer, "3456");
    EXPECT_FALSE(stream.isOpen());
    char whole[16] = {};
    EXPECT_EQ(readNamedFile(stream, path("data.bin").c_str(), 0, whole, sizeof whole, -1), 10);
    EXPECT_STREQ(whole, "0123456789");
    EXPECT_EQ(readNamedFile(stream, path("missing.bin").c_str(), 0, whole, sizeof whole, 4), -1);
}

TEST_F(StreamCopyTest, ReadNamedFileReadsAWholeGzipFileWhoseSizeIsUnknown) {
    {
        GzFileStream writer;
        ASSERT_TRUE(writer.open(path("data.gz").c_str(), OPEN_CREATE));
        writer.write("packed text", 11);
    }
    GzFileStream stream;
    char buffer[32] = {};
    // A gzip stream cannot tell its unpacked size beforehand, so the whole file has to be read
    // until the data ends.
    EXPECT_EQ(readNamedFile(stream, path("data.gz").c_str(), 0, buffer, sizeof buffer, -1), 11);
    EXPECT_STREQ(buffer, "packed text");
}

TEST_F(StreamCopyTest, ReadNamedFileNeverWritesPastItsCapacity) {
    writeFile("data.bin", "0123456789");
    {
        GzFileStream writer;
        ASSERT_TRUE(writer.open(path("big.gz").c_str(), OPEN_CREATE));
        Bytes content = patternBytes(100000); // a few hundred bytes on disk
        writer.write(content.data(), static_cast<uint32_t>(content.size()));
    }
    // The bytes past the capacity are a guard the reads must leave alone.
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    FileStream disk;
    // The whole file needs 10 bytes and the buffer is said to hold 8, so the call fails instead of
    // returning a part. Asking for 9 fails the same way.
    EXPECT_EQ(readNamedFile(disk, path("data.bin").c_str(), 0, buffer, 8, -1), -1);
    EXPECT_EQ(readNamedFile(disk, path("data.bin").c_str(), 0, buffer, 8, 9), -1);
    EXPECT_EQ(readNamedFile(disk, path("data.bin").c_str(), 4, buffer, 8, -1), 6); // the rest fits
    EXPECT_EQ(std::string(buffer, 6), "456789");
    GzFileStream gzip;
    // The size cannot refuse this one in advance; the content must be found too long without
    // touching the 16 guard bytes.
    EXPECT_EQ(readNamedFile(gzip, path("big.gz").c_str(), 0, buffer, 8, -1), -1);
    EXPECT_EQ(std::string(buffer + 8, 16), std::string(16, '#'));
    // An explicit count that fits is served, however much more the file holds.
    EXPECT_EQ(readNamedFile(gzip, path("big.gz").c_str(), 0, buffer, 8, 8), 8);
    EXPECT_EQ(Bytes(buffer, buffer + 8), patternBytes(8));
}

TEST_F(StreamCopyTest, ReadNamedFileFailsOnADamagedGzipFile) {
    {
        GzFileStream writer;
        ASSERT_TRUE(writer.open(path("data.gz").c_str(), OPEN_CREATE));
        writer.write("packed text", 11);
    }
    Bytes packed = readFile("data.gz");
    packed.resize(packed.size() - 4); // the length field is cut off
    writeFile("cut.gz", packed);
    GzFileStream stream;
    char buffer[32] = {};
    EXPECT_EQ(readNamedFile(stream, path("cut.gz").c_str(), 0, buffer, sizeof buffer, -1), -1);
    // The 11 content bytes are still in the file, but asking for exactly that many must not hide
    // that the gzip trailer is incomplete.
    EXPECT_EQ(readNamedFile(stream, path("cut.gz").c_str(), 0, buffer, sizeof buffer, 11), -1);
}

} // namespace
