// Reading a run of bytes of a length from outside: a length the stream's size bears out comes in one
// read, a length past a known size is refused before anything is read, and a stream that cannot tell
// its size is read in pieces, so that a damaged length is never taken in one go.
#include "engine/file/memory_stream.h"
#include "engine/file/stream_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A stream over bytes in memory that records the count of every read, and that can hide its size as a
// gzip stream does.
class RecordingStream final : public Stream {
  public:
    RecordingStream(std::vector<uint8_t> bytes, bool tellsSize)
        : inner_(std::move(bytes)), tellsSize_(tellsSize) {}

    uint32_t isOpen() const override { return inner_.isOpen(); }
    uint32_t open(const char* name, uint32_t mode) override { return inner_.open(name, mode); }
    void close() override { inner_.close(); }
    int32_t read(void* buffer, uint32_t count) override {
        reads.push_back(count);
        return inner_.read(buffer, count);
    }
    int32_t write(const void* buffer, uint32_t count) override { return inner_.write(buffer, count); }
    int32_t flush() override { return inner_.flush(); }
    int32_t seek(int32_t offset, uint32_t whence) override { return inner_.seek(offset, whence); }
    int32_t tell() const override { return inner_.tell(); }
    int32_t size() const override { return tellsSize_ ? inner_.size() : 0; }
    const FileSystem& fileSystem() const override { return inner_.fileSystem(); }

    std::vector<uint32_t> reads; // the count asked for by each read, in order

  private:
    MemoryStream inner_;
    bool tellsSize_;
};

std::vector<uint8_t> countingBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

constexpr size_t LARGE = 300 * 1024;

TEST(StreamFieldsTest, LengthTheKnownSizeBearsOutComesInOneRead) {
    const std::vector<uint8_t> source = countingBytes(LARGE + 10);
    RecordingStream stream(source, true);
    ASSERT_EQ(stream.seek(10, STREAM_SEEK_START), 10);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readStreamBytes(stream, LARGE, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(source.begin() + 10, source.end()));
    EXPECT_EQ(stream.reads, std::vector<uint32_t>{LARGE});
}

TEST(StreamFieldsTest, LengthPastAKnownSizeIsRefusedBeforeAnyRead) {
    RecordingStream stream(countingBytes(LARGE), true);
    ASSERT_EQ(stream.seek(1, STREAM_SEEK_START), 1);
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(readStreamBytes(stream, LARGE, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(stream.reads.empty());
}

TEST(StreamFieldsTest, StreamWithoutASizeIsReadInPieces) {
    const std::vector<uint8_t> source = countingBytes(LARGE);
    RecordingStream stream(source, false);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readStreamBytes(stream, LARGE, bytes));
    EXPECT_EQ(bytes, source);
    ASSERT_GT(stream.reads.size(), 1u);
    EXPECT_LT(*std::max_element(stream.reads.begin(), stream.reads.end()), LARGE);
}

TEST(StreamFieldsTest, DamagedLengthOfAStreamWithoutASizeFailsWithoutTakingItInOneGo) {
    RecordingStream stream(countingBytes(1000), false);
    constexpr uint32_t DAMAGED = 0x40000000;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(readStreamBytes(stream, DAMAGED, bytes));
    EXPECT_TRUE(bytes.empty());
    ASSERT_FALSE(stream.reads.empty());
    EXPECT_LT(*std::max_element(stream.reads.begin(), stream.reads.end()), DAMAGED);
}

} // namespace
