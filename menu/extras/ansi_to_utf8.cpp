/*
 * Goes from code page bytes to 16-bit units and then to UTF-8, with one loop for both measuring
 * and writing so that the two count alike.
 */
#include "menu/extras/ansi_to_utf8.h"

#include "engine/font/code_page.h"
#include "engine/font/utf8.h"

#include <cstring>
#include <vector>

int32_t ansiToUtf8(char* out, int32_t outSize, const char* text, int32_t length) {
    if (text == nullptr)
        return 0;
    // A negative length counts the terminator, so "ab" is taken as 3 bytes and its zero is
    // converted too.
    const size_t whole = length < 0 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    if (whole > static_cast<size_t>(INT32_MAX))
        return 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    const auto count = static_cast<int32_t>(whole);
    const int32_t units = ansiToWide(bytes, count, nullptr, 0);
    std::vector<uint16_t> wide(static_cast<size_t>(units > 0 ? units : 0));
    ansiToWide(bytes, count, wide.data(), units);
    const bool measuring = out == nullptr || outSize <= 0;
    int32_t written = 0;
    for (uint16_t unit : wide) {
        const int32_t needed = utf8EncodedLength(unit);
        // Stops on a whole character: with 1 byte left, a two-byte one is not begun.
        if (!measuring && needed > outSize - written)
            break;
        if (!measuring)
            utf8Encode(out + written, unit);
        written += needed;
    }
    return written;
}
