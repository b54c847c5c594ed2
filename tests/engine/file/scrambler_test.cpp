/*
 * Checks the keystream that scrambles save data and the file and gzip streams that apply it. A
 * writer sets enabled and state, writes the header and then the data; a reader takes both values
 * back from the header before it reads. The state moves on with the bytes, so both sides must go
 * through the data in the same order, and seeking is refused.
 */
#include "engine/file/scrambled_stream.h"
#include "tests/engine/file/file_fixture.h"

namespace {

class ScramblerTest : public FileTest {};

// The keystream byte from a state, computed independently: bits 16 to 23 of the next state.
uint8_t expectedKeyByte(uint32_t state) {
    // The 64-bit product is cut to 32 bits, which gives the wraparound of an unsigned 32-bit
    // state. From state 1 the next is 0x41C67EA6, so the key byte is 0xC6.
    uint64_t next = (uint64_t{state} * 1103515245u + 12345u) & 0xFFFFFFFFu;
    return static_cast<uint8_t>(next >> 16);
}

TEST_F(ScramblerTest, NewScramblerIsPlainAndStartsFromTheSessionSeed) {
    ScrambledFileStream stream;
    EXPECT_EQ(stream.enabled, 0);
    EXPECT_EQ(stream.state, START_SEED);
}

TEST_F(ScramblerTest, FirstKeyByteIsBitsSixteenToTwentyThreeOfTheNextState) {
    // The large starts make the multiplication wrap and, with 0, cover both ends of the range.
    for (uint32_t start : {0u, 1u, START_SEED, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        ScrambledFileStream scrambler;
        scrambler.state = start;
        scrambler.enabled = 1;
        // The key is combined by exclusive or, so a zero input byte comes out as the key byte
        // itself.
        uint8_t zero = 0, out = 0;
        scrambler.apply(&zero, &out, 1);
        EXPECT_EQ(out, expectedKeyByte(start)) << start;
        // nextByte keeps the sign of the state's top bit.
        scrambler.state = start;
        // nextByte stores the new state before it returns, so the comparison below uses the state
        // after the step.
        int32_t key = scrambler.nextByte();
        EXPECT_EQ(key, static_cast<int32_t>(scrambler.state) >> 16);
    }
}

TEST_F(ScramblerTest, ScramblingTwiceFromTheSameStateRestores) {
    Bytes plain = patternBytes(1000);
    ScrambledFileStream scrambler;
    scrambler.enabled = 1;
    scrambler.state = 0x12345678;
    Bytes scrambled(plain.size()), restored(plain.size());
    scrambler.apply(plain.data(), scrambled.data(), 1000);
    EXPECT_NE(scrambled, plain);
    // Applying the same key twice cancels out, but only from the same start; without this reset
    // the second pass would go on with key bytes after the first 1000.
    scrambler.state = 0x12345678;
    scrambler.apply(scrambled.data(), restored.data(), 1000);
    EXPECT_EQ(restored, plain);
}

TEST_F(ScramblerTest, ScrambledFileCarriesItsHeaderAndReadsBackPlain) {
    Bytes plain = patternBytes(10000);
    {
        ScrambledFileStream writer;
        ASSERT_TRUE(writer.open(path("game.sav").c_str(), OPEN_CREATE));
        writer.enabled = 1;
        writer.state = 0xCAFEF00D;
        ASSERT_TRUE(writer.writeHeader());
        EXPECT_EQ(writer.write(plain.data(), 10000), 10000);
    }
    Bytes onDisk = readFile("game.sav");
    // 8 bytes of header and 10000 of data.
    ASSERT_EQ(onDisk.size(), 10008u);
    // The header itself is not scrambled: a 32-bit flag, then the 32-bit starting state, both with
    // the low byte first.
    EXPECT_EQ(Bytes(onDisk.begin(), onDisk.begin() + 8), (Bytes{1, 0, 0, 0, 0x0D, 0xF0, 0xFE, 0xCA}));
    EXPECT_NE(Bytes(onDisk.begin() + 8, onDisk.end()), plain);

    ScrambledFileStream reader;
    ASSERT_TRUE(reader.open(path("game.sav").c_str(), OPEN_READ));
    ASSERT_TRUE(reader.readHeader());
    EXPECT_EQ(reader.enabled, 1);
    Bytes back(10000);
    // Written in one call but read in two, so the state has to carry over from the first read to
    // the second.
    EXPECT_EQ(reader.read(back.data(), 4000), 4000);
    EXPECT_EQ(reader.read(back.data() + 4000, 6000), 6000);
    EXPECT_EQ(back, plain);
}

// The test writes the flag as a single byte followed by three zeros, so its value must stay below
// 256.
struct HeaderFlagCase {
    uint32_t flag;
    bool scrambled;
};

class ScramblerHeaderTest : public ScramblerTest, public ::testing::WithParamInterface<HeaderFlagCase> {};

TEST_P(ScramblerHeaderTest, FlagZeroIsPlainAnyOtherIsScrambled) {
    Bytes file = {static_cast<uint8_t>(GetParam().flag), 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 'd', 'a', 't', 'a'};
    writeFile("save.bin", file);
    ScrambledFileStream reader;
    ASSERT_TRUE(reader.open(path("save.bin").c_str(), OPEN_READ));
    ASSERT_TRUE(reader.readHeader());
    EXPECT_EQ(reader.enabled != 0, GetParam().scrambled);
    // The state is taken from the header even when the flag says the data is plain.
    EXPECT_EQ(reader.state, 0x12345678u);
    Bytes back(4);
    EXPECT_EQ(reader.read(back.data(), 4), 4);
    if (GetParam().scrambled)
        EXPECT_EQ(back[0], 'd' ^ expectedKeyByte(0x12345678));
    else
        EXPECT_EQ(back, bytesOf("data"));
}

// Flag 2 shows that the check is for not zero, rather than for exactly 1.
INSTANTIATE_TEST_SUITE_P(Flags, ScramblerHeaderTest,
                         ::testing::Values(HeaderFlagCase{0, false}, HeaderFlagCase{1, true},
                                           HeaderFlagCase{2, true}));

TEST_F(ScramblerTest, ShortHeaderChangesNothing) {
    writeFile("short.bin", Bytes{1, 0, 0});
    ScrambledFileStream reader;
    ASSERT_TRUE(reader.open(path("short.bin").c_str(), OPEN_READ));
    // Three of the eight header bytes are not enough, and neither field may be set from a part of
    // them.
    EXPECT_FALSE(reader.readHeader());
    EXPECT_EQ(reader.enabled, 0);
    EXPECT_EQ(reader.state, START_SEED);
}

TEST_F(ScramblerTest, SeekFailsAndDoesNotMove) {
    writeFile("data.bin", "0123456789");
    ScrambledFileStream stream;
    ASSERT_TRUE(stream.open(path("data.bin").c_str(), OPEN_READ));
    char byte = 0;
    stream.read(&byte, 1);
    // Refused even with scrambling off, as it is here. The position stays at 1, after the byte
    // just read.
    EXPECT_EQ(stream.seek(0, STREAM_SEEK_START), -1);
    EXPECT_EQ(stream.seek(3, STREAM_SEEK_CURRENT), -1);
    EXPECT_EQ(stream.tell(), 1);
}

TEST_F(ScramblerTest, KeystreamAdvancesByTheCountAskedForAtTheEndOfTheFile) {
    writeFile("tail.bin", Bytes(10, 0));
    ScrambledFileStream reader;
    ASSERT_TRUE(reader.open(path("tail.bin").c_str(), OPEN_READ));
    reader.enabled = 1;
    reader.state = 99;
    Bytes buffer(20);
    // The file gives 10 bytes, but the key moves on by the 20 asked for, which the reference
    // stream repeats step by step. Code that relies on the state after a short read must count
    // this way.
    EXPECT_EQ(reader.read(buffer.data(), 20), 10);
    ScrambledFileStream reference;
    reference.enabled = 1;
    reference.state = 99;
    for (int i = 0; i < 20; ++i)
        reference.nextByte();
    EXPECT_EQ(reader.state, reference.state);
    EXPECT_EQ(buffer[0], expectedKeyByte(99)); // zero bytes unscramble to the key itself
}

// The header and keystream work the same over a gzip stream, which also refuses to seek.
TEST_F(ScramblerTest, ScrambledGzipStreamRoundTrips) {
    Bytes plain = patternBytes(30000, 7);
    {
        ScrambledGzStream writer;
        ASSERT_TRUE(writer.open(path("net.sav").c_str(), OPEN_CREATE));
        writer.enabled = 1;
        writer.state = 4242;
        ASSERT_TRUE(writer.writeHeader());
        EXPECT_EQ(writer.write(plain.data(), 30000), 30000);
    }
    ScrambledGzStream reader;
    ASSERT_TRUE(reader.open(path("net.sav").c_str(), OPEN_READ));
    ASSERT_TRUE(reader.readHeader());
    EXPECT_EQ(reader.state, 4242u);
    Bytes back(30000);
    EXPECT_EQ(reader.read(back.data(), 30000), 30000);
    EXPECT_EQ(back, plain);
    EXPECT_EQ(reader.seek(0, STREAM_SEEK_START), -1);
}

TEST_F(ScramblerTest, FailedWriteReportsWhatWentThrough) {
    writeFile("readonly.bin", "x");
    ScrambledFileStream stream;
    ASSERT_TRUE(stream.open(path("readonly.bin").c_str(), OPEN_READ));
    stream.enabled = 1;
    // The file is open for reading only, so no byte goes through and the count is 0, not the 3
    // asked for.
    EXPECT_EQ(stream.write("abc", 3), 0);
}

} // namespace
