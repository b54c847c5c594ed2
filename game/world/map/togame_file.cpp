/*
 * Reads a fixed-size block from the start of a map file and reports a failure both to the debug
 * log and to the start notes.
 */
#include "game/world/map/togame_file.h"

#include "engine/file/file_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/start_notes.h"
#include "game/world/map/map_exchange.h"

#include <cstdarg>
#include <cstdio>

uint32_t readUpTo(Stream& stream, uint8_t* buffer, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        // One read may bring only part: after 60 of 100 bytes the next asks for 40.
        const int32_t got = stream.read(buffer + done, count - done);
        // An error ends the loop just as the end of the stream does; callers see only a short
        // count.
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void noteMapFile(const char* format, ...) {
    char text[START_NOTE_TEXT_MAX + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    StartNotes::add(text);
}

TogameRead readTogameFile(const char* path, uint32_t needed, std::vector<uint8_t>& bytes) {
    FileStream file;
    if (!file.open(path, OPEN_READ)) {
        logf(MAP_FILE_MISSING, exchangeFileName(path));
        noteMapFile(MAP_FILE_MISSING, exchangeFileName(path));
        return TogameRead::MISSING;
    }
    // Past this point the caller's old bytes are gone, even on SHORT; MISSING leaves them
    // untouched.
    bytes.assign(needed, 0);
    const uint32_t got = readUpTo(file, bytes.data(), needed);
    if (got < needed) {
        logf(MAP_FILE_SHORT, exchangeFileName(path), got, needed);
        noteMapFile(MAP_FILE_SHORT, exchangeFileName(path), got, needed);
        return TogameRead::SHORT;
    }
    return TogameRead::WHOLE;
}
