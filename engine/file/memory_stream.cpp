/*
 * Reads and writes a byte vector through the stream interface, with one position shared by read,
 * write, seek and tell. Writing and seeking leave that position at or below the vector's size,
 * which the subtraction in read relies on. Opening by name is refused, and every transfer first
 * looks at the open flag that close clears.
 */
#include "engine/file/memory_stream.h"

#include <algorithm>
#include <cstring>

const MemoryFileSystem memoryFileSystem;

std::unique_ptr<Stream> MemoryFileSystem::newStream() const {
    return std::make_unique<MemoryStream>();
}

uint32_t MemoryStream::open(const char*, uint32_t) {
    return 0;
}

int32_t MemoryStream::read(void* buffer, uint32_t count) {
    if (!open_ || buffer == nullptr)
        return 0;
    // The smallest of three limits wins: with 10 bytes held and the position at 7, asking for 8
    // gives 3. At the end it gives 0.
    const size_t take = std::min<size_t>({count, STREAM_MAX_TRANSFER, bytes_.size() - position_});
    if (take != 0)
        std::memcpy(buffer, bytes_.data() + position_, take);
    position_ += take;
    return static_cast<int32_t>(take);
}

int32_t MemoryStream::write(const void* buffer, uint32_t count) {
    if (!open_ || (buffer == nullptr && count != 0))
        return 0;
    // Positions and sizes are answered as signed 32-bit values: the stream never grows past them.
    if (position_ + count > STREAM_MAX_TRANSFER)
        return 0;
    const size_t put = count;
    // Overwriting inside the vector keeps its size; only the part reaching past the end grows it.
    // With 10 bytes and the position at 8, writing 5 makes 13.
    if (position_ + put > bytes_.size())
        bytes_.resize(position_ + put);
    if (put != 0)
        std::memcpy(bytes_.data() + position_, buffer, put);
    position_ += put;
    return static_cast<int32_t>(put);
}

int32_t MemoryStream::seek(int32_t offset, uint32_t whence) {
    if (!open_)
        return -1;
    int64_t base = 0;
    if (whence == STREAM_SEEK_CURRENT)
        base = static_cast<int64_t>(position_);
    else if (whence == STREAM_SEEK_END)
        base = static_cast<int64_t>(bytes_.size());
    else if (whence != STREAM_SEEK_START)
        return -1;
    // Summed in 64 bits so that the range check sees the true target. With 10 bytes, -4 from the
    // end gives 6, while 1 from the end is refused and the position stays.
    const int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(bytes_.size()) || to > INT32_MAX)
        return -1;
    position_ = static_cast<size_t>(to);
    return static_cast<int32_t>(to);
}

int32_t MemoryStream::tell() const {
    return open_ ? static_cast<int32_t>(std::min<size_t>(position_, INT32_MAX)) : -1;
}

int32_t MemoryStream::size() const {
    return open_ ? static_cast<int32_t>(std::min<size_t>(bytes_.size(), INT32_MAX)) : -1;
}

const FileSystem& MemoryStream::fileSystem() const {
    return memoryFileSystem;
}
