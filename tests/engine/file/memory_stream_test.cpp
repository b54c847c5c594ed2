// The memory stream: what is written reads back, positions stay inside the bytes, and a closed stream
// does nothing.
#include "engine/file/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MemoryStreamTest, WritesReadBackAndOverwriteAtThePosition) {
    MemoryStream stream;
    ASSERT_EQ(stream.write("abcdef", 6), 6);
    ASSERT_EQ(stream.seek(2, STREAM_SEEK_START), 2);
    ASSERT_EQ(stream.write("XY", 2), 2);
    EXPECT_EQ(stream.size(), 6);
    EXPECT_EQ(stream.seek(0, STREAM_SEEK_START), 0);
    char read[8] = {};
    EXPECT_EQ(stream.read(read, sizeof read), 6); // a read past the end gives what is there
    EXPECT_STREQ(read, "abXYef");
    EXPECT_EQ(stream.read(read, 1), 0);
}

TEST(MemoryStreamTest, SeeksStayInsideTheBytes) {
    MemoryStream stream(std::vector<uint8_t>{1, 2, 3, 4});
    EXPECT_EQ(stream.seek(-1, STREAM_SEEK_END), 3);
    EXPECT_EQ(stream.seek(-4, STREAM_SEEK_CURRENT), -1); // before the start
    EXPECT_EQ(stream.tell(), 3);                         // a refused seek does not move
    EXPECT_EQ(stream.seek(5, STREAM_SEEK_START), -1);    // past the end
    EXPECT_EQ(stream.seek(1, 7), -1);                    // no such origin
    uint8_t byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), 1);
    EXPECT_EQ(byte, 4);
}

TEST(MemoryStreamTest, AClosedStreamDoesNothing) {
    MemoryStream stream(std::vector<uint8_t>{1, 2});
    EXPECT_EQ(stream.open("name", OPEN_READ), 0u); // no names
    stream.close();
    uint8_t byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), 0);
    EXPECT_EQ(stream.write(&byte, 1), 0);
    EXPECT_EQ(stream.seek(0, STREAM_SEEK_START), -1);
    EXPECT_EQ(stream.size(), -1);
    EXPECT_EQ(stream.bytes().size(), 2u);
}

} // namespace
