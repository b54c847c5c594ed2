#include "engine/file/gz_file_stream.h"
#include "tests/engine/file/file_fixture.h"

#include <zlib.h>

namespace {

class GzFileStreamTest : public FileTest {};

TEST_F(GzFileStreamTest, WrittenFileIsGzipAndReadsBackAsItsContent) {
    Bytes content = patternBytes(100000);
    GzFileStream stream;
    ASSERT_TRUE(stream.open((root_ + "\\Saves\\game.sav").c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER));
    EXPECT_EQ(stream.write(content.data(), static_cast<uint32_t>(content.size())), 100000);
    EXPECT_EQ(stream.flush(), 1);
    stream.close();

    Bytes onDisk = readFile("Saves/game.sav");
    ASSERT_GE(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0], 0x1F);
    EXPECT_EQ(onDisk[1], 0x8B);

    ASSERT_TRUE(stream.open((root_ + "\\SAVES\\GAME.SAV").c_str(), OPEN_READ));
    EXPECT_EQ(stream.size(), 0); // not known in advance
    Bytes back(content.size() + 10);
    EXPECT_EQ(stream.read(back.data(), static_cast<uint32_t>(back.size())), 100000);
    back.resize(content.size());
    EXPECT_EQ(back, content);
    EXPECT_EQ(stream.seek(10, STREAM_SEEK_START), 10);
    EXPECT_EQ(stream.tell(), 10);
    uint8_t byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), 1);
    EXPECT_EQ(byte, content[10]);
    EXPECT_EQ(stream.seek(0, STREAM_SEEK_END), -1); // zlib cannot seek from the end
}

TEST_F(GzFileStreamTest, OnlyReadAndCreateModesOpen) {
    writeFile("plain.txt", "abc");
    GzFileStream stream;
    EXPECT_FALSE(stream.open(path("plain.txt").c_str(), OPEN_READ_WRITE));
    EXPECT_FALSE(stream.open(path("plain.txt").c_str(), OPEN_WRITE));
    EXPECT_FALSE(stream.open(path("missing.gz").c_str(), OPEN_READ));
    EXPECT_FALSE(stream.open(path("").c_str(), OPEN_READ)); // a folder
    EXPECT_FALSE(stream.open((root_ + "\\A\\B\\c.gz").c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER));
    EXPECT_FALSE(exists("A"));
}

TEST_F(GzFileStreamTest, ClosedStreamFailsHarmlessly) {
    GzFileStream stream;
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, 4), 0);
    EXPECT_EQ(stream.write("ab", 2), 0);
    EXPECT_EQ(stream.flush(), -1);
    EXPECT_EQ(stream.seek(0, STREAM_SEEK_START), -1);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.size(), -1);
}

TEST_F(GzFileStreamTest, DamagedGzipReadsAsAnEndNotAsANegativeCount) {
    Bytes packed;
    {
        GzFileStream writer;
        ASSERT_TRUE(writer.open(path("good.gz").c_str(), OPEN_CREATE));
        Bytes content = patternBytes(5000);
        writer.write(content.data(), 5000);
    }
    packed = readFile("good.gz");
    for (size_t i = 12; i < packed.size() - 8; ++i)
        packed[i] = static_cast<uint8_t>(packed[i] ^ 0x5A);
    writeFile("bad.gz", packed);
    GzFileStream stream;
    ASSERT_TRUE(stream.open(path("bad.gz").c_str(), OPEN_READ));
    Bytes back(5000);
    int32_t total = 0;
    for (int i = 0; i < 10; ++i) {
        int32_t got = stream.read(back.data(), 500);
        EXPECT_GE(got, 0);
        total += got > 0 ? got : 0;
    }
    EXPECT_LT(total, 5000);
}

} // namespace
