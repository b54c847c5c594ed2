/*
 * Steps the generator once per byte and XORs the result in, so the same call both scrambles and
 * unscrambles when started from the same state. The header carries that state, so it has to be
 * encoded before the first byte is applied.
 */
#include "engine/file/scrambler.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstring>

int32_t Scrambler::nextByte() {
    state = state * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    // The signed cast makes the shift keep the sign: state 0x80010000 gives -32767, whose low
    // byte, 0x01, is the keystream byte.
    return static_cast<int32_t>(state) >> 16;
}

void Scrambler::apply(const void* source, void* destination, uint32_t count) {
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    if (!enabled) {
        if (count > 0 && from != to)
            std::memmove(to, from, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        to[i] = static_cast<uint8_t>(from[i] ^ static_cast<uint8_t>(nextByte()));
}

void Scrambler::skip(uint32_t count) {
    if (!enabled)
        return;
    // Each skipped byte costs one step, exactly as in apply, or the bytes after the gap would meet
    // the wrong keystream.
    for (uint32_t i = 0; i < count; ++i)
        nextByte();
}

void Scrambler::encodeHeader(uint8_t header[SCRAMBLE_HEADER_SIZE]) const {
    ByteWriter writer;
    writer.writeU32(enabled ? 1 : 0);
    writer.writeU32(state);
    std::memcpy(header, writer.bytes().data(), SCRAMBLE_HEADER_SIZE);
}

void Scrambler::decodeHeader(const uint8_t header[SCRAMBLE_HEADER_SIZE]) {
    ByteReader reader(header, SCRAMBLE_HEADER_SIZE);
    uint32_t flag = reader.readU32();
    uint32_t start = reader.readU32();
    enabled = flag != 0;
    state = start;
}
