/*
 * Tests GzFileStream from both sides: files it writes must be gzip, and files made by the system's
 * gzip must read back exactly. A read that meets damage ends like one at the end of the file, so
 * failed() has to be asked afterwards to tell them apart. The tests with the system's gzip are
 * skipped where it is not installed, and they use its own check to confirm that a test file is as
 * sound or as damaged as intended.
 */
#include "engine/file/gz_file_stream.h"
#include "tests/engine/file/file_fixture.h"

#include <zlib.h>

#include <cstdlib>
#include <string>

namespace {

class GzFileStreamTest : public FileTest {};

TEST_F(GzFileStreamTest, WrittenFileIsGzipAndReadsBackAsItsContent) {
    Bytes content = patternBytes(100000);
    GzFileStream stream;
    ASSERT_TRUE(stream.open((root_ + "\\Saves\\game.sav").c_str(), OPEN_CREATE | OPEN_MAKE_FOLDER));
    EXPECT_EQ(stream.write(content.data(), static_cast<uint32_t>(content.size())), 100000);
    EXPECT_EQ(stream.flush(), 1);
    // Closing finishes the gzip data and its trailer, so the file is complete on disk only after
    // this.
    stream.close();

    Bytes onDisk = readFile("Saves/game.sav");
    ASSERT_GE(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0], 0x1F);
    EXPECT_EQ(onDisk[1], 0x8B);

    // The file was created as Saves\game.sav, so this open also checks that letter case does not
    // matter.
    ASSERT_TRUE(stream.open((root_ + "\\SAVES\\GAME.SAV").c_str(), OPEN_READ));
    EXPECT_EQ(stream.size(), 0); // not known in advance
    // The ten spare bytes would show content that runs on past the expected end.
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
    // The file exists and could be read, so these two opens fail because of the mode.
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

TEST_F(GzFileStreamTest, DamagedGzipFailsTheReadInsteadOfEndingIt) {
    Bytes packed;
    {
        // The writer is not closed by hand: leaving this block destroys it, which must complete
        // the file before it is read below.
        GzFileStream writer;
        ASSERT_TRUE(writer.open(path("good.gz").c_str(), OPEN_CREATE));
        Bytes content = patternBytes(5000);
        writer.write(content.data(), 5000);
    }
    packed = readFile("good.gz");
    // The gzip header takes 10 bytes and the trailer 8. Both stay whole, so the file is still
    // recognised as gzip and the fault lies in the packed data.
    for (size_t i = 12; i < packed.size() - 8; ++i)
        packed[i] = static_cast<uint8_t>(packed[i] ^ 0x5A);
    writeFile("bad.gz", packed);
    GzFileStream stream;
    ASSERT_TRUE(stream.open(path("bad.gz").c_str(), OPEN_READ));
    Bytes back(5000);
    int32_t total = 0;
    for (int i = 0; i < 10; ++i) {
        int32_t got = stream.read(back.data(), 500);
        // Ten reads of 500 would cover all 5000 bytes of a sound file. Here they fall short
        // without a negative result, which leaves failed() as the sign of damage.
        EXPECT_GE(got, 0);
        total += got > 0 ? got : 0;
    }
    EXPECT_LT(total, 5000);
    EXPECT_TRUE(stream.failed());
    stream.close();
    // Closing clears the mark, so the same stream object can be used for another file.
    EXPECT_FALSE(stream.failed());
}

// Files made by the system's gzip at test time, and what the system's own check says of them.
class SystemGzipTest : public GzFileStreamTest {
  protected:
    void SetUp() override {
        if (std::system("gzip --version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "no gzip on this system";
    }
    // Runs the system's gzip with the options on a file of the test folder (quoted, no shell words).
    int gzip(const std::string& options, const std::string& relative) const {
        // The result is 0 when gzip succeeds, and its output is thrown away so that expected
        // refusals do not clutter the test log.
        return std::system(("gzip " + options + " '" + path(relative) + "' > /dev/null 2>&1").c_str());
    }
    // The content written to `relative`, packed by gzip with the options into `relative`.gz.
    Bytes packWithGzip(const std::string& relative, const Bytes& content, const std::string& options) {
        // gzip replaces the file with its .gz, so the content is written anew for each call, and
        // -f lets it overwrite the .gz left by an earlier case.
        writeFile(relative, content);
        EXPECT_EQ(gzip(options + " -f", relative), 0);
        return readFile(relative + ".gz");
    }
    // Everything the stream reads, in pieces of an odd size; false when it reported damage.
    static bool readAll(const std::string& name, Bytes& out) {
        GzFileStream stream;
        out.clear();
        if (!stream.open(name.c_str(), OPEN_READ))
            return false;
        // 777 divides neither the test sizes nor the usual buffer sizes, so the pieces straddle
        // buffer and member borders.
        uint8_t piece[777];
        for (;;) {
            int32_t got = stream.read(piece, sizeof piece);
            if (got <= 0)
                break;
            out.insert(out.end(), piece, piece + got);
        }
        // The bytes read before the damage stay in out, so a caller can still compare them.
        return !stream.failed();
    }
};

TEST_F(SystemGzipTest, FilesWrittenByGzipReadBackExactly) {
    const Bytes text = patternBytes(300000, 7);
    Bytes repetitive;
    for (int i = 0; i < 20000; ++i)
        for (char c : std::string("line of a data file\n"))
            repetitive.push_back(static_cast<uint8_t>(c));
    struct Case {
        const char* name;
        Bytes content;
        std::string options;
    } cases[] = {
        {"fastest level", text, "-1"},
        {"best level", text, "-9"},
        {"repetitive text at the best level", repetitive, "-9"},
        {"empty content", {}, ""},
        {"name field kept", bytesOf("named member"), "-N"},
        {"no name field", bytesOf("unnamed member"), "-n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes packed = packWithGzip("member", c.content, c.options);
        // 18 bytes are the least a gzip file needs: 10 for the header and 8 for the trailer.
        ASSERT_GE(packed.size(), 18u);
        Bytes back;
        EXPECT_TRUE(readAll(path("member.gz"), back));
        EXPECT_EQ(back, c.content);
    }
}

TEST_F(SystemGzipTest, SeveralMembersReadAsOneStream) {
    Bytes first = packWithGzip("one", bytesOf("first member, "), "-9");
    Bytes second = packWithGzip("two", patternBytes(70000, 3), "-1");
    // Gzip files joined end to end are again a valid gzip file, whose content is both contents in
    // order. Here that is 14 + 70000 bytes, and a reader that stopped at the first trailer would
    // return 14.
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    writeFile("both.gz", both);
    EXPECT_EQ(gzip("-t", "both.gz"), 0);
    Bytes expected = bytesOf("first member, ");
    Bytes rest = patternBytes(70000, 3);
    expected.insert(expected.end(), rest.begin(), rest.end());
    Bytes back;
    EXPECT_TRUE(readAll(path("both.gz"), back));
    EXPECT_EQ(back, expected);
}

// Each damaged file is refused by the system's `gzip -t` and fails the stream, whatever the pieces.
TEST_F(SystemGzipTest, FilesThatGzipRefusesFailTheStream) {
    const Bytes content = patternBytes(100000, 9);
    const Bytes good = packWithGzip("data", content, "-6");
    ASSERT_GT(good.size(), 40u);
    // The last 8 bytes are the check value at n - 8 and the content length at n - 4, each of 4
    // bytes. The cuts and flipped bits below aim at these places, and 6 falls inside the 10-byte
    // header.
    const size_t n = good.size();
    auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(size)); };
    auto flipped = [&](size_t at) {
        Bytes bytes = good;
        bytes[at] ^= 0x01;
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"cut inside the header", cut(6)},          {"cut inside the data", cut(n / 2)},
        {"cut before the check value", cut(n - 8)}, {"cut inside the length", cut(n - 2)},
        {"wrong check value", flipped(n - 8)},      {"wrong length", flipped(n - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("damaged.gz", c.bytes);
        // This guards the test itself: a file that gzip accepted would prove nothing about the
        // stream.
        EXPECT_NE(gzip("-t", "damaged.gz"), 0);
        Bytes back;
        EXPECT_FALSE(readAll(path("damaged.gz"), back));
        // This holds even where just the trailer is wrong and the packed data is whole: the stream
        // must not hand over the full content.
        EXPECT_NE(back, content);
    }
}

} // namespace
