/*
 * Builds whole-buffer reads, line reads and formatted writes on the virtual read, write and seek,
 * so stream kinds inherit them.
 */
#include "engine/file/stream.h"

#include <cstdarg>
#include <cstdio>

uint32_t Stream::readUpTo(void* buffer, uint32_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t got = 0;
    while (got < count) {
        const int32_t read = this->read(bytes + got, count - got);
        if (read <= 0)
            break;
        got += static_cast<uint32_t>(read);
    }
    return got;
}

int32_t Stream::readLine(char* buffer, int32_t bufferSize) {
    if (buffer == nullptr || bufferSize <= 0)
        return -1;
    // One byte is held back for the terminator; a buffer of size 1 therefore reads nothing and
    // answers -1.
    int32_t got = bufferSize > 1 ? read(buffer, static_cast<uint32_t>(bufferSize - 1)) : 0;
    if (got <= 0) {
        buffer[0] = '\0';
        return -1;
    }
    int32_t end = 0;
    while (end < got && buffer[end] != '\r' && buffer[end] != '\n')
        ++end;
    if (end == got) { // no line end in what was read: a piece, or the file's last line
        buffer[got] = '\0';
        return got;
    }
    int32_t next = end + 1;
    if (next < got &&
        ((buffer[end] == '\r' && buffer[next] == '\n') || (buffer[end] == '\n' && buffer[next] == '\r')))
        ++next;
    buffer[end] = '\0';
    // The read usually runs past the line, so the surplus is given back. If 10 bytes came in and
    // CR LF sits at 3 and 4, next is 5 and the stream moves back by 5.
    if (next < got)
        seek(next - got, STREAM_SEEK_CURRENT);
    return end;
}

int32_t Stream::printf(const char* format, ...) {
    char text[STREAM_PRINTF_SIZE];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return 0;
    // vsnprintf answers the length the full text would have had: 1500 becomes 1023, the characters
    // really in the buffer.
    if (length >= STREAM_PRINTF_SIZE)
        length = STREAM_PRINTF_SIZE - 1;
    return write(text, static_cast<uint32_t>(length));
}
