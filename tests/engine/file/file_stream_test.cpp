/*
 * Tests FileStream on real files in a test folder: splitting into lines, open modes, positions and
 * formatted output. Failures show in the results alone, as 0 for bytes moved and -1 for positions,
 * sizes and lines. Where writing is tested, the stream is closed first and the file is then read
 * back whole, so the checks see what reached the disk.
 */
#include "engine/file/file_stream.h"
#include "tests/engine/file/file_fixture.h"

#include <cstring>

namespace {

class FileStreamTest : public FileTest {};

struct ReadLineCase {
    const char* name;
    std::string bytes;
    // The size includes the terminator, so 4 leaves room for three characters and abcdefghij comes
    // as 3, 3, 3 and 1. With ab, CR, LF, cd the first read takes ab and the CR; the LF then starts
    // the next read and counts as an empty line.
    int32_t bufferSize;
    std::vector<std::string> lines;
};

class ReadLineTest : public FileTest, public ::testing::WithParamInterface<ReadLineCase> {};

TEST_P(ReadLineTest, SplitsTheFileIntoItsLinesThenAnswersMinusOne) {
    const ReadLineCase& c = GetParam();
    writeFile("lines.txt", c.bytes);
    FileStream stream;
    ASSERT_TRUE(stream.open(path("lines.txt").c_str(), OPEN_READ));
    std::vector<char> buffer(static_cast<size_t>(c.bufferSize));
    for (const std::string& line : c.lines) {
        // The length leaves out the line end and the terminator. An empty line answers 0 and so
        // stays distinct from the -1 at the end of the file.
        ASSERT_EQ(stream.readLine(buffer.data(), c.bufferSize), static_cast<int32_t>(line.size())) << line;
        EXPECT_EQ(std::string(buffer.data()), line);
    }
    // A buffer of one byte has room for the terminator alone, so that case gets -1 at once
    // although the file has content.
    EXPECT_EQ(stream.readLine(buffer.data(), c.bufferSize), -1);
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadLineTest,
    ::testing::Values(ReadLineCase{"CrLf", "ab\r\ncd", 256, {"ab", "cd"}},
                      ReadLineCase{"LfCr", "ab\n\rcd", 256, {"ab", "cd"}},
                      ReadLineCase{"LoneCr", "ab\rcd", 256, {"ab", "cd"}},
                      ReadLineCase{"LoneLf", "ab\ncd", 256, {"ab", "cd"}},
                      ReadLineCase{"EmptyLineBetween", "a\n\nb", 256, {"a", "", "b"}},
                      ReadLineCase{"EndAtEndOfFile", "ab\r\n", 256, {"ab"}},
                      ReadLineCase{"EmptyFile", "", 256, {}},
                      ReadLineCase{"LongLineInPieces", "abcdefghij", 4, {"abc", "def", "ghi", "j"}},
                      // The LF is not among the bytes of the read that found the CR: two line ends.
                      ReadLineCase{"PairSplitByShortBuffer", "ab\r\ncd", 4, {"ab", "", "cd"}},
                      ReadLineCase{"BufferOfOneReadsNothing", "ab", 1, {}}),
    [](const ::testing::TestParamInfo<ReadLineCase>& info) { return std::string(info.param.name); });

TEST_F(FileStreamTest, ClosedStreamFailsHarmlessly) {
    FileStream stream;
    char buffer[4] = {};
    EXPECT_EQ(stream.isOpen(), 0u);
    EXPECT_EQ(stream.read(buffer, 4), 0);
    EXPECT_EQ(stream.write("abcd", 4), 0);
    EXPECT_EQ(stream.flush(), -1);
    EXPECT_EQ(stream.seek(0, STREAM_SEEK_START), -1);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.size(), -1);
    EXPECT_EQ(stream.readLine(buffer, 4), -1);
}

TEST_F(FileStreamTest, CreateWritesAndReadReadsBack) {
    FileStream stream;
    ASSERT_TRUE(stream.open(path("out.bin").c_str(), OPEN_CREATE));
    EXPECT_EQ(stream.write("hello world", 11), 11);
    EXPECT_EQ(stream.flush(), 1);
    EXPECT_EQ(stream.tell(), 11);
    stream.close();
    EXPECT_EQ(readFile("out.bin"), bytesOf("hello world"));

    ASSERT_TRUE(stream.open(path("out.bin").c_str(), OPEN_READ));
    EXPECT_EQ(stream.size(), 11);
    // 11 - 5 gives position 6, and the read of 8 gets the 5 bytes left from there. The zeroed
    // buffer supplies the terminator for the comparison.
    EXPECT_EQ(stream.seek(-5, STREAM_SEEK_END), 6);
    char buffer[8] = {};
    EXPECT_EQ(stream.read(buffer, 8), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(stream.seek(-20, STREAM_SEEK_CURRENT), -1); // before the start
    // The refused seek, to 11 - 20 = -9, leaves the position where it was.
    EXPECT_EQ(stream.tell(), 11);
}

TEST_F(FileStreamTest, OpenModesTreatExistingFilesAsTheirNamesSay) {
    writeFile("data.bin", "0123456789");
    FileStream stream;
    ASSERT_TRUE(stream.open(path("data.bin").c_str(), OPEN_WRITE));
    EXPECT_EQ(stream.write("ab", 2), 2);
    stream.close();
    EXPECT_EQ(readFile("data.bin"), bytesOf("ab23456789")); // written over, not truncated

    ASSERT_TRUE(stream.open(path("data.bin").c_str(), OPEN_READ_WRITE));
    char buffer[3] = {};
    EXPECT_EQ(stream.read(buffer, 2), 2);
    // Reading and writing share one position, so after two bytes read the write lands at offset 2
    // with no seek between.
    EXPECT_EQ(stream.write("XY", 2), 2);
    stream.close();
    EXPECT_EQ(readFile("data.bin"), bytesOf("abXY456789"));

    ASSERT_TRUE(stream.open(path("data.bin").c_str(), OPEN_CREATE));
    stream.close();
    EXPECT_TRUE(readFile("data.bin").empty());

    for (uint32_t mode : {OPEN_READ, OPEN_READ_WRITE, OPEN_WRITE})
        EXPECT_FALSE(stream.open(path("missing.bin").c_str(), mode)) << mode;
    // The file exists here, so it is the mode value 4 that is refused.
    EXPECT_FALSE(stream.open(path("data.bin").c_str(), 4));
    EXPECT_FALSE(stream.open(path("").c_str(), OPEN_READ)); // a folder is no file
    EXPECT_FALSE(exists("missing.bin"));
}

TEST_F(FileStreamTest, MakeFolderCreatesOneMissingLevelButNotTwo) {
    FileStream stream;
    // The name is given with a backslash, yet the file must turn up as Save/game.sav on the host.
    std::string oneLevel = path("") + "Save\\game.sav";
    EXPECT_FALSE(stream.open(oneLevel.c_str(), OPEN_CREATE));
    ASSERT_TRUE(stream.open(oneLevel.c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER));
    stream.close();
    EXPECT_TRUE(exists("Save/game.sav"));

    std::string twoLevels = path("") + "Outer\\Inner\\game.sav";
    // With two levels missing the open fails as a whole and does not leave the outer folder
    // behind.
    EXPECT_FALSE(stream.open(twoLevels.c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER));
    EXPECT_FALSE(exists("Outer"));
    // The flag belongs to mode 2 only.
    EXPECT_FALSE(stream.open((path("") + "Other\\game.sav").c_str(), OPEN_WRITE | OPEN_MAKE_FOLDER));
    EXPECT_FALSE(exists("Other"));
}

TEST_F(FileStreamTest, PrintfWritesTheExpandedTextWithoutTerminator) {
    FileStream stream;
    ASSERT_TRUE(stream.open(path("text.txt").c_str(), OPEN_CREATE));
    EXPECT_EQ(stream.printf("%s=%d\n", "units", 12), 9);
    std::string longText(2000, 'x');
    // Text longer than the format buffer is cut, not refused. One place in the buffer goes to the
    // terminator, which does not reach the file, as the size check below shows.
    EXPECT_EQ(stream.printf("%s", longText.c_str()), STREAM_PRINTF_SIZE - 1);
    stream.close();
    Bytes written = readFile("text.txt");
    ASSERT_EQ(written.size(), 9u + STREAM_PRINTF_SIZE - 1);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 9), "units=12\n");
}

TEST_F(FileStreamTest, EachStreamHasItsOwnPosition) {
    writeFile("shared.txt", "abcdefgh");
    FileStream first, second;
    ASSERT_TRUE(first.open(path("shared.txt").c_str(), OPEN_READ));
    ASSERT_TRUE(second.open(path("shared.txt").c_str(), OPEN_READ));
    char a[4] = {}, b[4] = {};
    EXPECT_EQ(first.read(a, 3), 3);
    EXPECT_EQ(second.read(b, 2), 2);
    // With a shared position the two bytes read by the second stream would move this read to
    // offset 5 and give fgh instead of def.
    EXPECT_EQ(first.read(a, 3), 3);
    EXPECT_STREQ(a, "def");
    // A stream made by an open stream's file system starts out closed.
    EXPECT_EQ(first.fileSystem().newStream()->isOpen(), 0u);
}

} // namespace
