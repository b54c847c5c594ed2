#pragma once
// Scrambled disk and gzip streams: the base stream with a Scrambler over its reads and writes.
// A scrambled stream cannot be positioned: seek always fails and does not move.
//
// Writing: open, set `state` and `enabled`, writeHeader, then write. Reading: open, readHeader, read.
#include "engine/file/file_stream.h"
#include "engine/file/gz_file_stream.h"
#include "engine/file/scrambler.h"

#include <algorithm>

template <class Base> class ScrambledStream : public Base, public Scrambler {
  public:
    // The base read, unscrambled in place; the keystream advances by the count asked for, also at
    // the end of the file, so reader and writer stay in step whatever the reads return.
    int32_t read(void* buffer, uint32_t count) override {
        int32_t got = Base::read(buffer, count);
        if (!enabled)
            return got;
        uint32_t done = got > 0 ? static_cast<uint32_t>(got) : 0;
        apply(buffer, buffer, done);
        skip(count - done);
        return got;
    }

    // Scrambles through a small buffer and writes that; the keystream advances by the whole count.
    int32_t write(const void* buffer, uint32_t count) override {
        if (!enabled)
            return Base::write(buffer, count);
        const auto* from = static_cast<const uint8_t*>(buffer);
        uint8_t piece[SCRAMBLE_PIECE_SIZE];
        uint32_t written = 0;
        uint32_t scrambled = 0;
        bool failed = false;
        while (scrambled < count) {
            uint32_t take = std::min<uint32_t>(count - scrambled, SCRAMBLE_PIECE_SIZE);
            apply(from + scrambled, piece, take);
            scrambled += take;
            if (failed)
                continue;
            int32_t put = Base::write(piece, take);
            if (put > 0)
                written += static_cast<uint32_t>(put);
            failed = put != static_cast<int32_t>(take);
        }
        return static_cast<int32_t>(written);
    }

    int32_t seek(int32_t, uint32_t) override { return -1; }

    bool writeHeader() override {
        uint8_t header[SCRAMBLE_HEADER_SIZE];
        encodeHeader(header);
        return Base::write(header, SCRAMBLE_HEADER_SIZE) == static_cast<int32_t>(SCRAMBLE_HEADER_SIZE);
    }

    bool readHeader() override {
        uint8_t header[SCRAMBLE_HEADER_SIZE];
        if (Base::read(header, SCRAMBLE_HEADER_SIZE) != static_cast<int32_t>(SCRAMBLE_HEADER_SIZE))
            return false;
        decodeHeader(header);
        return true;
    }

  private:
    static constexpr uint32_t SCRAMBLE_PIECE_SIZE = 4096;
};

class ScrambledFileStream final : public ScrambledStream<FileStream> {};
class ScrambledGzStream final : public ScrambledStream<GzFileStream> {};
