/*
 * Converts text between ANSI bytes and UTF-16 units through one shared code page pointer, which
 * starts at the built-in Windows-1252 table. Both converters take the current page once per call
 * and let it translate one character at a time, while they handle pairing, substitutes and output
 * limits themselves. They go on counting once the output is full, so a call with a null out gives
 * the size for a second one.
 */
#include "engine/font/code_page.h"

namespace {

// Windows-1252: bytes 0x80 to 0x9F carry typographic characters; every other byte is its own
// code point (Latin-1). The five bytes the page leaves undefined map to their C1 controls.
constexpr uint16_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

class Windows1252 final : public AnsiCodePage {
  public:
    bool isLeadByte(uint8_t) const override { return false; }

    int32_t toWide(uint8_t lead, int32_t trail) const override {
        // A single-byte page has no pairs, so a trail byte of any value means no such character.
        if (trail >= 0)
            return -1;
        return lead >= 0x80 && lead < 0xA0 ? WINDOWS_1252_HIGH[lead - 0x80] : lead;
    }

    int32_t fromWide(uint16_t unit, uint8_t out[2]) const override {
        // Units 0x80 to 0x9F are left to the table search: U+0081 is found at index 1, but U+0080
        // is not there and gives 0. U+20AC, at index 0, becomes byte 0x80.
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            out[0] = static_cast<uint8_t>(unit);
            return 1;
        }
        for (int i = 0; i < 32; ++i) {
            if (WINDOWS_1252_HIGH[i] == unit) {
                out[0] = static_cast<uint8_t>(0x80 + i);
                return 1;
            }
        }
        return 0;
    }
};

const Windows1252 WINDOWS_1252;
const AnsiCodePage* g_codePage = &WINDOWS_1252;

// Combining diacritical marks: dropped on the way to ANSI, which has no way to place them.
bool isNonSpacing(uint16_t unit) {
    return unit >= 0x0300 && unit <= 0x036F;
}

} // namespace

const AnsiCodePage& ansiCodePage() {
    return *g_codePage;
}

void setAnsiCodePage(const AnsiCodePage* page) {
    // Only the pointer is kept, so an installed page must outlive its use here.
    g_codePage = page != nullptr ? page : &WINDOWS_1252;
}

int32_t ansiToWide(const uint8_t* bytes, int32_t count, uint16_t* out, int32_t outMax) {
    const AnsiCodePage& page = ansiCodePage();
    int32_t units = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t unit = -1;
        if (page.isLeadByte(bytes[i])) {
            if (i + 1 < count) {
                unit = page.toWide(bytes[i], bytes[i + 1]);
                // The trail byte is consumed even when the page lacks the pair, so both bytes give
                // one "?".
                ++i;
            }
        } else {
            unit = page.toWide(bytes[i], -1);
        }
        if (out != nullptr && units < outMax)
            out[units] = static_cast<uint16_t>(unit >= 0 ? unit : ANSI_DEFAULT_CHAR);
        ++units;
    }
    return units;
}

int32_t wideToAnsi(const uint16_t* units, int32_t count, uint8_t* out, int32_t outMax) {
    const AnsiCodePage& page = ansiCodePage();
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Marks go before the lookup, or they could become "?": "e" followed by U+0301 gives just
        // "e".
        if (isNonSpacing(units[i]))
            continue;
        uint8_t bytes[2] = {static_cast<uint8_t>(ANSI_DEFAULT_CHAR), 0};
        int32_t length = page.fromWide(units[i], bytes);
        if (length == 0) {
            // Set again because a page may have written to bytes before answering 0.
            bytes[0] = static_cast<uint8_t>(ANSI_DEFAULT_CHAR);
            length = 1;
        }
        for (int32_t b = 0; b < length; ++b) {
            if (out != nullptr && written < outMax)
                out[written] = bytes[b];
            ++written;
        }
    }
    return written;
}
