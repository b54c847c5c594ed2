/*
 * Decodes, encodes and steps through UTF-8 held in plain char buffers. Decoding and forward steps
 * share utf8DecodeBounded, so a character's value and its length always come from the same scan.
 * Backward steps and cutting look for a byte that is not a continuation byte instead. Malformed
 * input raises no error: it decodes to 0 but still has a length of at least 1, which keeps loops
 * moving.
 */
#include "engine/font/utf8.h"

#include "engine/font/utf8_local.h"

namespace {
// Sequence length by lead byte: 2 for 110xxxxx, 3 for 1110xxxx, 4 for 11110xxx, else 1.
int32_t nominalLength(uint8_t lead) {
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}
} // namespace

int32_t utf8DecodeBounded(const char* position, const char* end, int32_t* length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(position);
    // Without an end, only a zero byte can cut the sequence short.
    const int64_t available = end != nullptr ? end - position : UTF8_MAX_LENGTH;
    if (available <= 0) {
        *length = 0;
        return 0;
    }
    const uint8_t lead = bytes[0];
    const int32_t nominal = nominalLength(lead);
    // The sequence ends early at a zero byte or at the end of the text.
    int32_t have = 1;
    // Both bounds are tested before the byte is read, so nothing past the end or the terminator is
    // touched.
    while (have < nominal && have < available && bytes[have] != 0)
        ++have;
    *length = have;
    if (lead < 0x80)
        return lead;
    // A stray continuation byte has a nominal length of 1 and ends here, as does a truncated
    // sequence.
    if (nominal == 1 || have < nominal)
        return 0;
    // The shift leaves just the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2
    // 82 AC starts as 2, becomes 0x82, then 0x20AC. Overlong forms pass too, which is why
    // utf8ToAnsi compares the length with utf8EncodedLength.
    int32_t code = lead & (0x7F >> nominal);
    for (int32_t i = 1; i < nominal; ++i)
        code = (code << 6) | (bytes[i] & 0x3F);
    return code;
}

int32_t utf8Decode(const char* position) {
    int32_t length = 0;
    return utf8DecodeBounded(position, nullptr, &length);
}

int32_t utf8CharLength(const char* position) {
    int32_t length = 0;
    utf8DecodeBounded(position, nullptr, &length);
    return length;
}

size_t utf8CutLength(const char* text, size_t length, size_t limit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t end = length < limit ? length : limit;
    if (end == 0)
        return 0;
    // The lead byte of the last character before the end.
    size_t lead = end - 1;
    for (int steps = 0; lead > 0 && steps < 3 && (bytes[lead] & 0xC0) == 0x80; ++steps)
        --lead;
    // For 61 E2 82 AC and a limit of 3, lead stops at index 1; 1 + 3 exceeds 3, so the result is
    // 1. If no lead byte turns up within three steps back, the length stays as it was.
    if ((bytes[lead] & 0xC0) != 0x80 && lead + static_cast<size_t>(nominalLength(bytes[lead])) > end)
        end = lead;
    return end;
}

const char* utf8Prev(const char* position, const char* textStart) {
    if (position <= textStart)
        return position;
    --position;
    // In malformed text this may not mirror utf8Next, which passes stray continuation bytes one at
    // a time.
    for (int32_t steps = 0; steps < 3 && position > textStart; ++steps) {
        const auto byte = static_cast<uint8_t>(*position);
        if (byte == 0 || (byte & 0xC0) != 0x80)
            break;
        --position;
    }
    return position;
}

const char* utf8Move(const char* cursor, int32_t n, const char* textStart) {
    for (; n > 0 && *cursor != 0; --n)
        cursor = utf8Next(cursor);
    // Does not run after a forward move, since n is then still 0 or more.
    for (; n < 0 && cursor > textStart; ++n)
        cursor = utf8Prev(cursor, textStart);
    return cursor;
}

int32_t utf8EncodedLength(int32_t codePoint) {
    // As unsigned, a negative code point lands above the limit and gets length 0.
    const auto code = static_cast<uint32_t>(codePoint);
    if (code < 0x80)
        return 1;
    if (code < 0x800)
        return 2;
    if (code < 0x10000)
        return 3;
    if (code < static_cast<uint32_t>(UTF8_CODE_LIMIT))
        return 4;
    return 0;
}

int32_t utf8Encode(char* out, int32_t codePoint) {
    const auto code = static_cast<uint32_t>(codePoint);
    const int32_t length = utf8EncodedLength(codePoint);
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    switch (length) {
    case 1:
        bytes[0] = static_cast<uint8_t>(code);
        break;
    case 2:
        bytes[0] = static_cast<uint8_t>(0xC0 | (code >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        break;
    case 3:
        bytes[0] = static_cast<uint8_t>(0xE0 | (code >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        break;
    case 4:
        // Codes below 0x200000 leave at most 7 after the shift, so the lead stays within F0 to F7.
        bytes[0] = static_cast<uint8_t>(0xF0 | (code >> 18));
        bytes[1] = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
        bytes[3] = static_cast<uint8_t>(0x80 | (code & 0x3F));
        break;
    default:
        break;
    }
    return length;
}
