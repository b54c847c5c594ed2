/*
 * Checks Md5, which digests a stream without MD5's padding and fills the last block with zeros
 * instead. ReferenceTransform is a second implementation of the same rule; it is first held
 * against published digests and then supplies the expected state for inputs that have none.
 * Md5Test writes pattern bytes to files and digests them through disk, gzip and pack streams,
 * comparing the four state words. Standard digests come out only when the test pads the message
 * itself. Failed reads must leave the earlier digest as it was.
 */
#include "menu/net/md5.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "tests/engine/file/pack_fixture.h"
#include "tools/pack/fzfs_pack_writer.h"
#include "tools/save/savegame_image.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// RFC 1321's compression function written out step by step as the RFC's reference code has it, the
// sine table computed here, so that the digest is checked against a second, separate transform.
class ReferenceTransform {
  public:
    ReferenceTransform() {
        // Entry i belongs to step i + 1 and is the whole part of |sin(i + 1)| times 2^32, the
        // angle in radians. For i = 0, sin(1) is about 0.84147, which gives 0xD76AA478.
        for (int i = 0; i < 64; ++i)
            sine_[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    }

    // The state after the blocks of the bytes, the last one filled up with zeros; no padding.
    std::array<uint32_t, 4> digest(const Bytes& bytes) const {
        // MD5's starting state. Input without bytes never enters the loop below, so it gives back
        // just these words.
        std::array<uint32_t, 4> state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
        for (size_t at = 0; at < bytes.size(); at += 64) {
            // Cleared anew for each block, so a short tail is followed by zeros and not by bytes
            // of the block before. 65 bytes make two blocks, the second with one byte of input and
            // 63 zeros.
            uint8_t block[64] = {};
            for (size_t i = 0; i < 64 && at + i < bytes.size(); ++i)
                block[i] = bytes[at + i];
            compress(state, block);
        }
        return state;
    }

    // Mixes one block into the state in place. The block must have 64 readable bytes; blocks have
    // to be given in file order, as each starts from the state the last one left.
    void compress(std::array<uint32_t, 4>& state, const uint8_t* block) const {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            // Words are read with the lowest byte first: 01 23 45 67 becomes 0x67452301. The casts
            // come before the shifts because a byte of 0x80 or more shifted by 24 as an int would
            // run into the sign bit.
            x[i] = static_cast<uint32_t>(block[4 * i]) | static_cast<uint32_t>(block[4 * i + 1]) << 8 |
                   static_cast<uint32_t>(block[4 * i + 2]) << 16 |
                   static_cast<uint32_t>(block[4 * i + 3]) << 24;
        }
        // The steps work on copies, since the state from before the block is needed again at the
        // end.
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        // The shifts used below run from 4 to 23, so neither s nor 32 - s reaches 0 or 32, where
        // the shift would be undefined.
        auto rotate = [](uint32_t v, int s) { return (v << s) | (v >> (32 - s)); };
        // Takes each bit from q where p has a 1 and from r where it has a 0.
        auto f = [](uint32_t p, uint32_t q, uint32_t r) { return (p & q) | (~p & r); };
        // The same choice with r as the selector: p where r has a 1, q where it has a 0.
        auto g = [](uint32_t p, uint32_t q, uint32_t r) { return (p & r) | (q & ~r); };
        auto h = [](uint32_t p, uint32_t q, uint32_t r) { return p ^ q ^ r; };
        auto i = [](uint32_t p, uint32_t q, uint32_t r) { return q ^ (p | ~r); };
        // Only p is taken by reference and overwritten; sums wrap modulo 2^32. t counts the steps
        // from 1 while the sine table starts at 0, hence t - 1. The first call computes a = b +
        // rotate(a + f(b, c, d) + x[0] + sine_[0], 7).
        auto step = [&](auto fn, uint32_t& p, uint32_t q, uint32_t r, uint32_t s, int k, int shift, int t) {
            p = q + rotate(p + fn(q, r, s) + x[k] + sine_[t - 1], shift);
        };
        // Round 1.
        step(f, a, b, c, d, 0, 7, 1);
        // The written word moves from a to d, c, b and round again, so each step's q is the word
        // the step before has just changed. The steps therefore cannot be reordered. This round
        // takes the block's words in order, 0 to 15.
        step(f, d, a, b, c, 1, 12, 2);
        step(f, c, d, a, b, 2, 17, 3);
        step(f, b, c, d, a, 3, 22, 4);
        step(f, a, b, c, d, 4, 7, 5);
        step(f, d, a, b, c, 5, 12, 6);
        step(f, c, d, a, b, 6, 17, 7);
        step(f, b, c, d, a, 7, 22, 8);
        step(f, a, b, c, d, 8, 7, 9);
        step(f, d, a, b, c, 9, 12, 10);
        step(f, c, d, a, b, 10, 17, 11);
        step(f, b, c, d, a, 11, 22, 12);
        step(f, a, b, c, d, 12, 7, 13);
        step(f, d, a, b, c, 13, 12, 14);
        step(f, c, d, a, b, 14, 17, 15);
        step(f, b, c, d, a, 15, 22, 16);
        // Round 2.
        step(g, a, b, c, d, 1, 5, 17);
        // The word index goes up by 5 modulo 16 here: 1, 6, 11, 0, 5 and so on, which uses each
        // word once. The shifts repeat as 5, 9, 14, 20.
        step(g, d, a, b, c, 6, 9, 18);
        step(g, c, d, a, b, 11, 14, 19);
        step(g, b, c, d, a, 0, 20, 20);
        step(g, a, b, c, d, 5, 5, 21);
        step(g, d, a, b, c, 10, 9, 22);
        step(g, c, d, a, b, 15, 14, 23);
        step(g, b, c, d, a, 4, 20, 24);
        step(g, a, b, c, d, 9, 5, 25);
        step(g, d, a, b, c, 14, 9, 26);
        step(g, c, d, a, b, 3, 14, 27);
        step(g, b, c, d, a, 8, 20, 28);
        step(g, a, b, c, d, 13, 5, 29);
        step(g, d, a, b, c, 2, 9, 30);
        step(g, c, d, a, b, 7, 14, 31);
        step(g, b, c, d, a, 12, 20, 32);
        // Round 3.
        step(h, a, b, c, d, 5, 4, 33);
        // The word index goes up by 3 modulo 16, starting at 5: 5, 8, 11, 14, 1. The shifts repeat
        // as 4, 11, 16, 23.
        step(h, d, a, b, c, 8, 11, 34);
        step(h, c, d, a, b, 11, 16, 35);
        step(h, b, c, d, a, 14, 23, 36);
        step(h, a, b, c, d, 1, 4, 37);
        step(h, d, a, b, c, 4, 11, 38);
        step(h, c, d, a, b, 7, 16, 39);
        step(h, b, c, d, a, 10, 23, 40);
        step(h, a, b, c, d, 13, 4, 41);
        step(h, d, a, b, c, 0, 11, 42);
        step(h, c, d, a, b, 3, 16, 43);
        step(h, b, c, d, a, 6, 23, 44);
        step(h, a, b, c, d, 9, 4, 45);
        step(h, d, a, b, c, 12, 11, 46);
        step(h, c, d, a, b, 15, 16, 47);
        step(h, b, c, d, a, 2, 23, 48);
        // Round 4.
        step(i, a, b, c, d, 0, 6, 49);
        // The word index goes up by 7 modulo 16, starting at 0: 0, 7, 14, 5, 12. The shifts repeat
        // as 6, 10, 15, 21.
        step(i, d, a, b, c, 7, 10, 50);
        step(i, c, d, a, b, 14, 15, 51);
        step(i, b, c, d, a, 5, 21, 52);
        step(i, a, b, c, d, 12, 6, 53);
        step(i, d, a, b, c, 3, 10, 54);
        step(i, c, d, a, b, 10, 15, 55);
        step(i, b, c, d, a, 1, 21, 56);
        step(i, a, b, c, d, 8, 6, 57);
        step(i, d, a, b, c, 15, 10, 58);
        step(i, c, d, a, b, 6, 15, 59);
        step(i, b, c, d, a, 13, 21, 60);
        step(i, a, b, c, d, 4, 6, 61);
        step(i, d, a, b, c, 11, 10, 62);
        step(i, c, d, a, b, 2, 15, 63);
        step(i, b, c, d, a, 9, 21, 64);
        // Adding to the old state, not replacing it, is what chains the blocks; the sums wrap
        // modulo 2^32.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }

  private:
    uint32_t sine_[64];
};

// The state's words of a digest.
std::array<uint32_t, 4> wordsOf(const Md5& digest) {
    return {digest.word(0), digest.word(1), digest.word(2), digest.word(3)};
}

// Needs 32 hex digits, two to a byte: "d41d" at the front gives 0xD4, 0x1D. With only 30 digits
// the last pair is empty and stoul throws.
Md5Bytes hexBytes(const std::string& hex) {
    Md5Bytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

// The message padded as MD5 pads it: 0x80, zeros, the bit length as a little-endian u64. Digesting
// these bytes without padding gives the standard MD5 of the message.
Bytes paddedMessage(const std::string& message) {
    Bytes bytes = bytesOf(message);
    // Taken from the message alone, before the padding makes the bytes longer.
    const uint64_t bits = static_cast<uint64_t>(message.size()) * 8;
    bytes.push_back(0x80);
    // Stops 8 bytes short of a block's end to leave room for the length. "abc" has 4 bytes after
    // the 0x80, gets 52 zeros and ends at 64 with a bit length of 24. An 80-byte message has 81,
    // runs on to 120 and ends at 128, two blocks.
    while (bytes.size() % 64 != 56)
        bytes.push_back(0);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return bytes;
}

class Md5Test : public PackTest {
  protected:
    // Writes a disk file through the pack tool's writer; its absolute name.
    std::string diskFile(const std::string& name, const Bytes& bytes) const {
        const std::string file = path(name);
        // EXPECT and not ASSERT, here and in digestOfDisk: a fatal assertion returns without a
        // value and so does not compile in a function that returns one. After a failure the test
        // goes on.
        EXPECT_TRUE(writeBytesToFile(file, bytes));
        return file;
    }
    // The digest of a disk file read through a disk stream; fails the test when it cannot be made.
    Md5 digestOfDisk(const std::string& name, const Bytes& bytes) const {
        const std::string file = diskFile(name, bytes);
        Md5 digest;
        EXPECT_TRUE(digest.digestStream(disk_, file.c_str()));
        return digest;
    }

    // Tells digestStream which kind of stream to read with; the file comes from the name passed
    // beside it, so one object serves several files in a test.
    FileStream disk_;
    ReferenceTransform reference_;
};

// Ties the reference to known digests first; the other tests lean on it for their expected values.
// No file is read here.
TEST_F(Md5Test, ReferenceTransformGivesTheStandardDigestOfPaddedMessages) {
    // RFC 1321's own test values: a digest of the padded message equals MD5 of the message.
    Md5 expectedEmpty = Md5::fromBytes(hexBytes("d41d8cd98f00b204e9800998ecf8427e"));
    Md5 expectedAbc = Md5::fromBytes(hexBytes("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(reference_.digest(paddedMessage("")), wordsOf(expectedEmpty));
    EXPECT_EQ(reference_.digest(paddedMessage("abc")), wordsOf(expectedAbc));
}

// The same check through digestStream. The first three messages pad to one block, the 80 digits to
// two.
TEST_F(Md5Test, PaddedMessagesGiveTheStandardDigest) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    const std::string digits =
        "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    EXPECT_EQ(digestOfDisk("empty.pad", paddedMessage("")).bytes(),
              hexBytes("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(digestOfDisk("abc.pad", paddedMessage("abc")).bytes(),
              hexBytes("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(digestOfDisk("alphabet.pad", paddedMessage(alphabet)).bytes(),
              hexBytes("c3fcd3d76192e4007dfb496cca67e13b"));
    EXPECT_EQ(digestOfDisk("digits.pad", paddedMessage(digits)).bytes(),
              hexBytes("57edf4a22be3c955ac49da2e2107b67a"));
}

TEST_F(Md5Test, EmptyFileLeavesTheInitialState) {
    // The digest holds another file's state first, so the comparison below also shows that
    // digestStream starts over instead of carrying on.
    Md5 digest = digestOfDisk("some.bin", patternBytes(100));
    const std::string empty = diskFile("empty.bin", Bytes{});
    ASSERT_TRUE(digest.digestStream(disk_, empty.c_str()));
    // The starting words with the lowest byte first: 0x67452301 is written 01 23 45 67.
    const Md5Bytes expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                               0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(digest.bytes(), expected);
    EXPECT_EQ(digest, Md5());
}

// A file that ends exactly on a block gets no further block: neither padding nor one of zeros.
TEST_F(Md5Test, SixtyFourByteFileIsOneTransformOfItsBytes) {
    const Bytes bytes = patternBytes(64, 7);
    const Md5 digest = digestOfDisk("64.bin", bytes);
    EXPECT_EQ(wordsOf(digest), reference_.digest(bytes));

    std::array<uint32_t, 4> once = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    reference_.compress(once, bytes.data());
    EXPECT_EQ(wordsOf(digest), once);
    EXPECT_NE(digest, Md5());
}

TEST_F(Md5Test, SixtyFiveByteFileIsASecondTransformOfOneByteAndZeros) {
    const Bytes bytes = patternBytes(65, 9);
    const Md5 digest = digestOfDisk("65.bin", bytes);

    std::array<uint32_t, 4> twice = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    reference_.compress(twice, bytes.data());
    // Byte 64 comes first and the initializer sets the other 63 to zero, which is the fill
    // digestStream has to produce.
    uint8_t last[64] = {bytes[64]};
    reference_.compress(twice, last);
    EXPECT_EQ(wordsOf(digest), twice);
    EXPECT_NE(digest, digestOfDisk("64.bin", Bytes(bytes.begin(), bytes.begin() + 64)));
}

// transform takes whole blocks and carries the state from call to call, so two calls equal a
// digest of all 128 bytes. init brings back the state of a new Md5.
TEST_F(Md5Test, TransformAddsOneBlockIntoTheState) {
    const Bytes bytes = patternBytes(128, 11);
    Md5 digest;
    digest.transform(Md5Block(bytes.data(), 64));
    digest.transform(Md5Block(bytes.data() + 64, 64));
    EXPECT_EQ(wordsOf(digest), reference_.digest(bytes));
    digest.init();
    EXPECT_EQ(digest, Md5());
}

TEST_F(Md5Test, FilesAcrossTheReadBufferMatchTheReference) {
    // Sizes around whole blocks and around 64 KiB, where a file may be read in more than one piece.
    for (size_t size : {1u, 63u, 127u, 128u, 129u, 65535u, 65536u, 65537u, 200000u}) {
        SCOPED_TRACE(size);
        // 200000 bytes are 3125 whole blocks and more than three times 64 KiB, while 65537 leaves
        // a single byte for the last block.
        const Bytes bytes = patternBytes(size, static_cast<uint32_t>(size));
        EXPECT_EQ(wordsOf(digestOfDisk("file.bin", bytes)), reference_.digest(bytes));
    }
}

TEST_F(Md5Test, ZerosAppendedWithinTheLastBlockChangeNothing) {
    const Bytes bytes = patternBytes(100, 13);
    const Md5 digest = digestOfDisk("100.bin", bytes);
    // 100 bytes fill one block and 36 bytes of the next, whose other 28 count as zeros. Lengths of
    // 120 and 128 spell out the same two blocks, so the file's length does not enter the digest.
    Bytes padded = bytes;
    padded.resize(120, 0);
    EXPECT_EQ(digestOfDisk("120.bin", padded), digest);
    padded.resize(128, 0);
    EXPECT_EQ(digestOfDisk("128.bin", padded), digest);
    // One zero more starts a block of its own, which the transform does change the state for.
    padded.resize(129, 0);
    EXPECT_NE(digestOfDisk("129.bin", padded), digest);
    // A non-zero byte within the last block does change it.
    Bytes marked = bytes;
    marked.resize(120, 0);
    marked[119] = 1;
    EXPECT_NE(digestOfDisk("marked.bin", marked), digest);
}

TEST_F(Md5Test, FileThatCannotBeOpenedFailsAndKeepsThePreviousDigest) {
    const Md5 before = digestOfDisk("map.bin", patternBytes(300, 17));
    // Starts from a real digest, so a reset before the failed open would show up in the
    // comparison.
    Md5 digest = before;
    EXPECT_FALSE(digest.digestStream(disk_, path("missing.bin").c_str()));
    EXPECT_EQ(digest, before);
    // A null name counts as a file that cannot be opened.
    EXPECT_FALSE(digest.digestStream(disk_, nullptr));
    EXPECT_EQ(digest, before);
    Md5 fresh;
    EXPECT_FALSE(fresh.digestStream(disk_, path("missing.bin").c_str()));
    EXPECT_EQ(fresh, Md5());
}

TEST_F(Md5Test, GzipPrototypeDigestsTheInflatedBytes) {
    const Bytes bytes = patternBytes(5000, 19);
    const std::string packed = path("map.gz");
    ASSERT_TRUE(writeSavegameImage(packed, bytes));
    GzFileStream gzip;
    Md5 digest;
    ASSERT_TRUE(digest.digestStream(gzip, packed.c_str()));
    EXPECT_EQ(wordsOf(digest), reference_.digest(bytes));

    // The disk kind reads the same file as it lies, compressed.
    Md5 raw;
    ASSERT_TRUE(raw.digestStream(disk_, packed.c_str()));
    EXPECT_EQ(wordsOf(raw), reference_.digest(readFile("map.gz")));
    // Guards against both kinds of stream reading alike, in which case the checks above would say
    // nothing about inflating.
    EXPECT_NE(raw, digest);
}

TEST_F(Md5Test, DamagedGzipFileFailsAndKeepsThePreviousDigest) {
    const Bytes bytes = patternBytes(70000, 23);
    ASSERT_TRUE(writeSavegameImage(path("whole.gz"), bytes));
    Bytes cut = readFile("whole.gz");
    // At least 50 bytes are left after halving, so the cut falls behind the start of the file and
    // not within the first few bytes.
    ASSERT_GT(cut.size(), 100u);
    cut.resize(cut.size() / 2);
    const std::string damaged = diskFile("cut.gz", cut);

    const Md5 before = digestOfDisk("map.bin", patternBytes(300, 29));
    Md5 digest = before;
    GzFileStream gzip;
    // The front half is still there to be read; a digest of just that part must be neither
    // reported as a success nor stored over the old one.
    EXPECT_FALSE(digest.digestStream(gzip, damaged.c_str()));
    EXPECT_EQ(digest, before);
}

TEST_F(Md5Test, ResourcePrototypeDigestsAPackMember) {
    const Bytes stored = patternBytes(3000, 31);
    const Bytes chunked = patternBytes(10000, 37);
    FzfsPackWriter writer;
    writer.addStored("maps\\stored.map", stored);
    writer.addChunked("maps\\chunked.map", chunked, 1000);
    ASSERT_TRUE(mountPack(writePack("maps.pak", writer).c_str(), ""));

    ResourceStream resource;
    Md5 digest;
    ASSERT_TRUE(digest.digestStream(resource, "maps\\stored.map"));
    EXPECT_EQ(wordsOf(digest), reference_.digest(stored));
    // The same Md5 and stream are used again without init, so the second digest must not depend on
    // the first. Stored and chunked members both have to give the bytes that were added.
    ASSERT_TRUE(digest.digestStream(resource, "maps\\chunked.map"));
    EXPECT_EQ(wordsOf(digest), reference_.digest(chunked));

    const Md5 before = digest;
    EXPECT_FALSE(digest.digestStream(resource, "maps\\absent.map"));
    EXPECT_EQ(digest, before);
    unmountAll();
}

TEST_F(Md5Test, DigestIsWrittenAndReadAsSixteenLittleEndianBytes) {
    const Md5 digest = digestOfDisk("map.bin", patternBytes(777, 41));
    ByteWriter out;
    writeMd5(out, digest);
    ASSERT_EQ(out.bytes().size(), MD5_DIGEST_BYTES);
    for (size_t word = 0; word < 4; ++word) {
        // Word n takes bytes 4n to 4n + 3 of the record, lowest byte first, so the layout does not
        // hang on the machine's byte order.
        const uint32_t value = digest.word(word);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(out.bytes()[4 * word + i], static_cast<uint8_t>(value >> (8 * i)));
    }

    Md5 back;
    ByteReader in(out.bytes().data(), out.bytes().size());
    ASSERT_TRUE(readMd5(in, back));
    EXPECT_EQ(back, digest);

    Md5 kept = digest;
    // One byte short of a digest: the read has to fail and leave the target whole, not overwrite
    // its first words.
    ByteReader shortRecord(out.bytes().data(), MD5_DIGEST_BYTES - 1);
    EXPECT_FALSE(readMd5(shortRecord, kept));
    EXPECT_EQ(kept, digest);
}

} // namespace
