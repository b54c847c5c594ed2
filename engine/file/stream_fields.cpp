#include "engine/file/stream_fields.h"

#include "engine/bytes/byte_reader.h"

#include <algorithm>

namespace {
// The most one read takes while the stream's size is not known.
constexpr uint32_t PIECE_BYTES = 64 * 1024;
} // namespace

int64_t streamRemaining(const Stream& stream) {
    const int32_t size = stream.size();
    const int32_t position = stream.tell();
    // A gzip stream answers 0 for its size: only a positive size is a size.
    if (size <= 0 || position < 0)
        return -1;
    return position < size ? int64_t{size} - position : 0;
}

uint32_t streamLengthBound(const Stream& stream, uint32_t most) {
    const int64_t left = streamRemaining(stream);
    return left >= 0 && left < int64_t{most} ? static_cast<uint32_t>(left) : most;
}

bool readStreamU32(Stream& stream, uint32_t& value) {
    uint8_t bytes[4];
    if (stream.read(bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes) || stream.failed())
        return false;
    ByteReader in(bytes, sizeof bytes);
    value = in.readU32();
    return true;
}

bool readStreamBytes(Stream& stream, uint32_t length, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int64_t remaining = streamRemaining(stream);
    if (remaining >= 0 && length > remaining)
        return false;
    // A length checked against the stream's size is read at once; otherwise a damaged length costs no
    // more memory than the stream really holds, a piece at a time.
    const uint32_t piece = remaining >= 0 ? length : PIECE_BYTES;
    while (bytes.size() < length) {
        const uint32_t take = std::min<uint32_t>(static_cast<uint32_t>(length - bytes.size()), piece);
        const size_t at = bytes.size();
        bytes.resize(at + take);
        if (stream.read(bytes.data() + at, take) != static_cast<int32_t>(take) || stream.failed()) {
            bytes.clear();
            return false;
        }
    }
    return true;
}

bool writeStreamBytes(Stream& stream, const std::vector<uint8_t>& bytes) {
    if (bytes.size() > STREAM_MAX_TRANSFER)
        return false;
    const auto count = static_cast<uint32_t>(bytes.size());
    return stream.write(bytes.data(), count) == static_cast<int32_t>(count);
}
