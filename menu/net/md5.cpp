#include "menu/net/md5.h"

#include "engine/bytes/little_endian.h"
#include "engine/file/file_system.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace {

constexpr std::array<uint32_t, 4> INITIAL_STATE = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

// The sine table of RFC 1321: entry i is the integer part of 2^32 * |sin(i + 1)|.
constexpr std::array<uint32_t, 64> SINE_TABLE = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// The left rotations of each round, four per round, repeated over its sixteen steps.
constexpr std::array<std::array<int, 4>, 4> ROUND_SHIFTS = {{
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
}};

// Which of the block's sixteen words step `step` takes.
constexpr size_t messageWord(size_t step) {
    switch (step / 16) {
    case 0:
        return step;
    case 1:
        return (5 * step + 1) % 16;
    case 2:
        return (3 * step + 5) % 16;
    default:
        return (7 * step) % 16;
    }
}

// The round's auxiliary function F, G, H or I of three words.
constexpr uint32_t roundFunction(size_t round, uint32_t x, uint32_t y, uint32_t z) {
    switch (round) {
    case 0:
        return (x & y) | (~x & z);
    case 1:
        return (x & z) | (y & ~z);
    case 2:
        return x ^ y ^ z;
    default:
        return y ^ (x | ~z);
    }
}

// Reads are done in whole blocks; the buffer is a whole number of them.
constexpr size_t READ_BLOCKS = 1024;
constexpr size_t READ_BYTES = READ_BLOCKS * MD5_BLOCK_BYTES;

// Runs the transform over `size` bytes of a buffer whose capacity reaches the next whole block: the
// bytes after `size` up to that block's end are zeroed first.
void transformBytes(Md5& digest, uint8_t* bytes, size_t size) {
    const size_t blocks = (size + MD5_BLOCK_BYTES - 1) / MD5_BLOCK_BYTES;
    std::fill(bytes + size, bytes + blocks * MD5_BLOCK_BYTES, uint8_t{0});
    for (size_t block = 0; block < blocks; ++block)
        digest.transform(Md5Block(bytes + block * MD5_BLOCK_BYTES, MD5_BLOCK_BYTES));
}

} // namespace

void Md5::init() {
    state_ = INITIAL_STATE;
}

void Md5::transform(Md5Block block) {
    std::array<uint32_t, 16> words;
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = loadU32LE(block.data() + 4 * i);

    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (size_t step = 0; step < 64; ++step) {
        const size_t round = step / 16;
        const uint32_t mixed =
            a + roundFunction(round, b, c, d) + words[messageWord(step)] + SINE_TABLE[step];
        const uint32_t next = b + std::rotl(mixed, ROUND_SHIFTS[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

bool Md5::digestStream(const Stream& prototype, const char* name) {
    if (name == nullptr)
        return false;
    std::unique_ptr<Stream> stream = prototype.fileSystem().newStream();
    if (!stream || !stream->open(name, OPEN_READ))
        return false;
    // The file is read a buffer at a time rather than whole: the blocks come out the same, and a
    // gzip stream, which tells no size, needs no second pass. The digest is made aside and taken
    // only when the whole file was read.
    Md5 digest;
    std::vector<uint8_t> buffer(READ_BYTES);
    bool damaged = false;
    for (;;) {
        const uint32_t got = stream->readUpTo(buffer.data(), static_cast<uint32_t>(buffer.size()));
        if (stream->failed()) {
            damaged = true;
            break;
        }
        transformBytes(digest, buffer.data(), got);
        if (got < buffer.size())
            break;
    }
    stream->close();
    if (damaged)
        return false;
    *this = digest;
    return true;
}

Md5Bytes Md5::bytes() const {
    Md5Bytes bytes;
    for (size_t i = 0; i < state_.size(); ++i)
        storeU32LE(bytes.data() + 4 * i, state_[i]);
    return bytes;
}

Md5 Md5::fromBytes(const Md5Bytes& bytes) {
    Md5 digest;
    for (size_t i = 0; i < digest.state_.size(); ++i)
        digest.state_[i] = loadU32LE(bytes.data() + 4 * i);
    return digest;
}

void writeMd5(ByteWriter& out, const Md5& digest) {
    const Md5Bytes bytes = digest.bytes();
    out.writeBytes(bytes.data(), bytes.size());
}

bool readMd5(ByteReader& in, Md5& digest) {
    Md5Bytes bytes;
    if (!in.readBytes(bytes.data(), bytes.size()))
        return false;
    digest = Md5::fromBytes(bytes);
    return true;
}
