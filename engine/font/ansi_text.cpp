// Conversions between UTF-8 texts and the ANSI code page.
#include "engine/font/code_page.h"
#include "engine/font/utf8.h"
#include "engine/font/utf8_local.h"

#include <cstring>
#include <vector>

namespace {
constexpr int32_t UTF16_UNIT_MAX = 0xFFFF;
} // namespace

int32_t utf8ToAnsi(char* out, int32_t outSize, const char* text, int32_t length) {
    // With -1 the terminator is converted too, so the result is a zero-terminated text.
    const char* end = length < 0 ? text + std::strlen(text) + 1 : text + length;
    std::vector<uint16_t> wide;
    wide.reserve(static_cast<size_t>(end - text));
    for (const char* position = text; position < end;) {
        int32_t charLength = 0;
        const int32_t code = utf8DecodeBounded(position, end, &charLength);
        // A byte that starts no character would otherwise end the name right there. A character
        // beyond 16 bits has no ANSI form, and its low bits could name a separator or a terminator.
        // An overlong form ("C0 AF" for '/') is no character either: it would smuggle a separator
        // past whoever checked the text.
        const bool unknown = (code == 0 && *position != 0) || code > UTF16_UNIT_MAX ||
                             (code != 0 && utf8EncodedLength(code) != charLength);
        wide.push_back(unknown ? ANSI_DEFAULT_CHAR : static_cast<uint16_t>(code));
        position += charLength;
    }
    const auto units = static_cast<int32_t>(wide.size());
    const int32_t needed = wideToAnsi(wide.data(), units, nullptr, 0);
    if (out == nullptr || outSize <= 0)
        return needed;
    if (needed > outSize) {
        out[0] = 0;
        return 0;
    }
    return wideToAnsi(wide.data(), units, reinterpret_cast<uint8_t*>(out), outSize);
}

int32_t ansiCharToCode(uint32_t bytes) {
    const uint8_t text[2] = {static_cast<uint8_t>(bytes), static_cast<uint8_t>(bytes >> 8)};
    const int32_t count = bytes > 0xFF ? 2 : 1;
    uint16_t units[2] = {};
    if (ansiToWide(text, count, units, 2) != 1)
        return ANSI_DEFAULT_CHAR;
    return units[0];
}

bool isDbcsLeadByte(uint8_t byte) {
    return ansiCodePage().isLeadByte(byte);
}
