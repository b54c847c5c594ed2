#pragma once
// The file digest that tells peers whether they hold the same map or savegame: the MD5 compression
// function of RFC 1321 run over the file's 64-byte blocks, the last one filled up with zero bytes.
// It is not the MD5 message digest: no padding bit, no length and no extra block, so an empty file
// leaves the initial state and files that differ only by zeros in their last block digest alike (the
// size, sent beside the digest, tells those apart). Every peer computes it this way; changing it would
// make rooms disagree about every map.
//
// The state is four u32 words A, B, C, D; stored, sent and compared as 16 bytes, each word
// little-endian.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/stream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t MD5_BLOCK_BYTES = 64;
constexpr size_t MD5_DIGEST_BYTES = 16;

using Md5Block = std::span<const uint8_t, MD5_BLOCK_BYTES>;
using Md5Bytes = std::array<uint8_t, MD5_DIGEST_BYTES>;

class Md5 {
  public:
    // A new digest holds the initial state.
    Md5() { init(); }

    // The initial state of RFC 1321.
    void init();
    // One application of the compression function to a block (sixteen little-endian u32), added into
    // the state.
    void transform(Md5Block block);
    // Opens the named file on a new stream of the prototype's kind (disk, gzip, mounted data) and
    // sets the state to the digest of all its bytes. False, with the state unchanged, when the file
    // cannot be opened or its stream reports damaged data: the caller never takes a previous file's
    // digest for this one's.
    [[nodiscard]] bool digestStream(const Stream& prototype, const char* name);

    // The state as stored and sent, and back.
    Md5Bytes bytes() const;
    static Md5 fromBytes(const Md5Bytes& bytes);
    uint32_t word(size_t index) const { return state_[index]; }

    bool operator==(const Md5&) const = default;

  private:
    std::array<uint32_t, 4> state_;
};

// The 16 bytes of a digest in a record.
void writeMd5(ByteWriter& out, const Md5& digest);
// Reads 16 bytes into the digest; false, with the digest unchanged, when the reader runs out.
[[nodiscard]] bool readMd5(ByteReader& in, Md5& digest);
