/*
 * Copies between streams of any kind and reads whole files into memory. copyFile opens the source
 * and hands over to copyStreamToFile, which opens the destination and lets copyStream move the
 * bytes in blocks. The readers lean on the stream's failed state, because a read of 0 alone does
 * not tell damage from the end.
 */
#include "engine/file/stream_copy.h"

#include "engine/file/file_local.h"
#include "engine/file/file_stream.h"
#include "engine/file/file_system.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// What readNamedFile reads once the stream is open and placed; -1 when it does not fit or is damaged.
int32_t readOpenFile(Stream& stream, void* buffer, int32_t capacity, int32_t count) {
    // A count of -1 asks for everything from the position to the end; other negative counts are
    // refused below.
    if (count == -1) {
        const int32_t size = stream.size();
        const int32_t position = stream.tell();
        if (size > 0 && position >= 0) {
            // With a size of 100 and the position at 40, 60 bytes remain; at or past the end it is
            // 0.
            count = position < size ? size - position : 0;
        } else {
            // A gzip stream reports 0: its length shows only by reading it, and only up to the buffer's
            // end; a byte beyond that means the file does not fit.
            const int32_t got = capacity > 0 ? stream.read(buffer, static_cast<uint32_t>(capacity)) : 0;
            uint8_t probe = 0;
            // Only a full buffer needs the probe, which also covers a capacity of 0 with an empty
            // file. The state is asked again afterwards because a probe that meets damage gives 0,
            // just like the end.
            if (stream.failed() || (got == capacity && stream.read(&probe, 1) != 0) || stream.failed())
                return -1;
            return got;
        }
    }
    if (count < 0 || count > capacity)
        return -1;
    const int32_t got = count > 0 ? stream.read(buffer, static_cast<uint32_t>(count)) : 0;
    // A file that ends early still answers the smaller count; only damage turns the result into
    // -1.
    return stream.failed() ? -1 : got;
}
} // namespace

int32_t readNamedFile(Stream& stream, const char* name, int32_t offset, void* buffer, int32_t capacity,
                      int32_t count) {
    if (capacity < 0 || (buffer == nullptr && capacity > 0) || !stream.open(name, OPEN_READ))
        return -1;
    if (offset > 0 && stream.seek(offset, STREAM_SEEK_START) < 0) {
        stream.close();
        return -1;
    }
    const int32_t got = readOpenFile(stream, buffer, capacity, count);
    stream.close();
    return got;
}

int32_t copyStream(Stream& source, Stream& destination, int32_t count) {
    if (count <= 0)
        return 0;
    std::vector<uint8_t> buffer(COPY_BUFFER_SIZE);
    int32_t copied = 0;
    while (copied < count) {
        uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(count - copied), COPY_BUFFER_SIZE);
        int32_t got = source.read(buffer.data(), want);
        if (got <= 0)
            break;
        // A short write ends the copy with the error code, though earlier blocks are already in
        // the destination.
        if (destination.write(buffer.data(), static_cast<uint32_t>(got)) != got)
            return COPY_WRITE_FAILED;
        copied += got;
        // A read shorter than asked is taken as the end of the source, which saves one more read.
        if (static_cast<uint32_t>(got) < want)
            break;
    }
    return copied;
}

int32_t copyStreamToFile(Stream& source, const char* destinationName, const Stream& destinationPrototype,
                         int32_t count) {
    // The prototype only supplies its file system, so it need not be open and its own file is left
    // alone.
    std::unique_ptr<Stream> destination = destinationPrototype.fileSystem().newStream();
    if (!destination || !destination->open(destinationName, OPEN_CREATE))
        return COPY_DESTINATION_FAILED;
    int32_t copied = copyStream(source, *destination, count);
    destination->close();
    return copied;
}

int32_t copyFile(const char* sourceName, const Stream& sourcePrototype, const char* destinationName,
                 const Stream& destinationPrototype, int32_t count) {
    std::unique_ptr<Stream> source = sourcePrototype.fileSystem().newStream();
    if (!source || !source->open(sourceName, OPEN_READ))
        return COPY_SOURCE_FAILED;
    // Codes for a failed destination or write pass through unchanged, so the caller can tell them
    // from a source that did not open.
    int32_t copied = copyStreamToFile(*source, destinationName, destinationPrototype, count);
    source->close();
    return copied;
}

bool readStreamToEnd(Stream& stream, std::vector<uint8_t>& bytes) {
    constexpr uint32_t CHUNK_BYTES = 4096;
    bytes.clear();
    uint8_t chunk[CHUNK_BYTES];
    for (;;) {
        const int32_t got = stream.read(chunk, sizeof chunk);
        // Here a short read does not end the loop, only 0 or less does. The bytes read before a
        // failure stay in the vector even when the answer is false.
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return !stream.failed();
}

bool readDiskFile(const char* name, std::vector<uint8_t>& bytes) {
    FileStream file;
    // When the open fails, the caller's vector keeps its old contents.
    if (!file.open(name, OPEN_READ))
        return false;
    bytes.clear();
    return readStreamToEnd(file, bytes);
}
