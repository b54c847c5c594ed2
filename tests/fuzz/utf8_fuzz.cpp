// Fuzz target of the UTF-8 text functions and the conversion to the ANSI code page, on any bytes
// up to a terminator. No function may read past the terminator or before the text; walking forward
// and back must stay on the text; the conversion must fit what it says it needs, end in exactly one
// terminator, and never make a file name separator (':', '/', '\') of a character that was none.
#include "engine/font/code_page.h"
#include "engine/font/utf8.h"
#include "engine/frame/module_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr char NAME_SEPARATORS[] = {':', '/', '\\'};

void fuzzWalks(const char* text, size_t length) {
    const char* end = text + length;
    int32_t characters = 0;
    for (const char* at = text; *at != '\0'; at = utf8Next(at)) {
        if (at > end)
            std::abort();
        (void)utf8Decode(at);
        ++characters;
    }
    for (const char* at = end; at > text;) {
        const char* before = utf8Prev(at, text);
        if (before >= at || before < text)
            std::abort();
        at = before;
    }
    const char* last = utf8Move(text, characters, text);
    if (last != end || utf8Move(last, -characters, text) < text)
        std::abort();
}

void fuzzEncode(const char* text) {
    for (const char* at = text; *at != '\0'; at = utf8Next(at)) {
        char out[UTF8_MAX_LENGTH + 1] = {};
        const int32_t code = utf8Decode(at);
        const int32_t written = utf8Encode(out, code);
        if (written != utf8EncodedLength(code) || written < 0 || written > UTF8_MAX_LENGTH)
            std::abort();
    }
}

void fuzzToAnsi(const char* text, size_t length) {
    const int32_t needed = utf8ToAnsi(nullptr, 0, text, -1);
    if (needed < 1 || static_cast<size_t>(needed) > length + 1)
        std::abort();
    // Exactly the room it asked for, so that a byte more is caught.
    std::vector<char> out(static_cast<size_t>(needed));
    const int32_t written = utf8ToAnsi(out.data(), needed, text, -1);
    if (written != needed || out[static_cast<size_t>(written) - 1] != '\0' ||
        std::strlen(out.data()) != static_cast<size_t>(written) - 1)
        std::abort();
    for (char separator : NAME_SEPARATORS) {
        if (std::count(out.begin(), out.end(), separator) > std::count(text, text + length, separator))
            std::abort();
    }
    if (needed > 1) {
        std::vector<char> small(static_cast<size_t>(needed) - 1, 'x');
        if (utf8ToAnsi(small.data(), needed - 1, text, -1) != 0 || small[0] != '\0')
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A text of exactly its bytes and the terminator, which ends it at the first zero byte.
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');
    const char* text = bytes.data();
    const size_t length = std::strlen(text);
    fuzzWalks(text, length);
    fuzzEncode(text);
    fuzzToAnsi(text, length);
    for (size_t i = 0; i + 1 < size && i < 4; i += 2)
        (void)ansiCharToCode(static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8);
    return 0;
}
