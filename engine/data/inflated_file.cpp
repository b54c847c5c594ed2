#include "engine/data/inflated_file.h"

#include "engine/file/resource_stream.h"

#include <algorithm>
#include <cstring>

namespace {
// The piece each read of the source asks for: the buffer never runs ahead of the bytes by more.
constexpr uint32_t INFLATE_PIECE = 65536;
} // namespace

InflateResult InflatedFile::fill(Stream& source, uint32_t limit) {
    close();
    limit = std::min(limit, STREAM_MAX_TRANSFER);
    for (;;) {
        const size_t have = bytes_.size();
        // One byte past the limit tells a file of exactly `limit` bytes from a larger one.
        const uint32_t want =
            static_cast<uint32_t>(std::min<uint64_t>(INFLATE_PIECE, uint64_t{limit} + 1 - have));
        bytes_.resize(have + want);
        const int32_t got = source.read(bytes_.data() + have, want);
        bytes_.resize(have + (got > 0 ? static_cast<size_t>(got) : 0));
        if (source.failed()) {
            close();
            return InflateResult::DAMAGED;
        }
        filled_ = true;
        if (bytes_.size() > limit) {
            bytes_.resize(limit);
            return InflateResult::PAST_LIMIT;
        }
        if (got <= 0)
            return InflateResult::WHOLE;
    }
}

void InflatedFile::close() {
    std::vector<uint8_t>().swap(bytes_);
    position_ = 0;
    filled_ = false;
}

int32_t InflatedFile::read(void* buffer, uint32_t count) {
    if (!isOpen() || buffer == nullptr || position_ >= bytes_.size())
        return 0;
    const uint32_t take =
        std::min({count, static_cast<uint32_t>(bytes_.size() - position_), STREAM_MAX_TRANSFER});
    std::memcpy(buffer, bytes_.data() + position_, take);
    position_ += take;
    return static_cast<int32_t>(take);
}

int32_t InflatedFile::seek(int32_t offset, uint32_t whence) {
    if (!isOpen() || whence > STREAM_SEEK_END)
        return -1;
    const int64_t base = whence == STREAM_SEEK_START     ? 0
                         : whence == STREAM_SEEK_CURRENT ? int64_t{position_}
                                                         : static_cast<int64_t>(bytes_.size());
    const int64_t position = base + offset;
    if (position < 0 || position > INT32_MAX)
        return -1;
    position_ = static_cast<uint32_t>(position);
    return static_cast<int32_t>(position);
}

const FileSystem& InflatedFile::fileSystem() const {
    // The bytes came through the file index; more streams of the kind are resource streams.
    return resourceFileSystem;
}
