/*
 * Keeps one argument list for the module and answers lookups from it. parseCommandLine runs the
 * same splitter twice, first to count and then to fill a block sized from those counts, so both
 * passes must take identical decisions. Pointers handed out by commandLineArgument lead into that
 * block and end with the next parse or free.
 */
#include "menu/extras/command_line.h"

#include "engine/frame/module_frame.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The argument list: a table of pointers into the characters behind it, in one block.
struct ArgumentList {
    std::unique_ptr<char[]> block;
    const char** arguments = nullptr;
    int32_t count = 0;
};

ArgumentList g_arguments;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One pass of the splitter: counts the arguments and their characters (terminators included), and,
// when `table` is given, writes every argument into `chars` and points the table at it.
void split(const char* text, int32_t& count, size_t& characters, const char** table, char* chars) {
    count = 0;
    characters = 0;
    const char* at = text;
    // Counting goes on without a buffer, which is how the first pass learns the size.
    auto put = [&](char c) {
        if (chars != nullptr)
            chars[characters] = c;
        ++characters;
    };
    for (;;) {
        while (isBlank(*at))
            ++at;
        if (*at == '\0')
            return;
        if (table != nullptr)
            table[count] = chars + characters;
        ++count;
        bool quoted = false;
        // A quote left open takes in the blanks up to the end of the text; a lone pair of quotes
        // gives an empty argument.
        while (*at != '\0' && (quoted || !isBlank(*at))) {
            if (*at == '\\') {
                size_t slashes = 0;
                while (*at == '\\') {
                    ++slashes;
                    ++at;
                }
                if (*at != '"') {
                    for (size_t i = 0; i < slashes; ++i)
                        put('\\');
                    continue;
                }
                // Three backslashes and a quote give one backslash here and then the literal
                // quote.
                for (size_t i = 0; i < slashes / 2; ++i)
                    put('\\');
                if (slashes % 2 == 1) {
                    put('"');
                    ++at;
                }
                continue; // an even count leaves the quote to act as one
            }
            if (*at == '"') {
                // Quoting stays on after the pair, so "a""b c" is the single argument a"b c.
                if (quoted && at[1] == '"') {
                    put('"');
                    at += 2;
                    continue;
                }
                quoted = !quoted;
                ++at;
                continue;
            }
            put(*at++);
        }
        put('\0');
    }
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value behind "key=" when the argument's key is `key` in any letter case, else null.
const char* valueOf(const char* argument, const char* key) {
    const char* equals = std::strchr(argument, '=');
    if (equals == nullptr)
        return nullptr;
    const size_t length = static_cast<size_t>(equals - argument);
    // Equal lengths keep the loop inside both strings and stop "ip" from matching "ipx=1".
    if (std::strlen(key) != length)
        return nullptr;
    for (size_t i = 0; i < length; ++i) {
        if (lower(argument[i]) != lower(key[i]))
            return nullptr;
    }
    return equals + 1;
}

} // namespace

void parseCommandLine(const char* text) {
    // The old block goes before the text is read, so text must not point into the current list.
    freeCommandLine();
    if (text == nullptr)
        text = currentWindow != nullptr && currentWindow->commandLine != nullptr ? currentWindow->commandLine
                                                                                 : "";
    int32_t count = 0;
    size_t characters = 0;
    split(text, count, characters, nullptr, nullptr);
    const size_t tableBytes = sizeof(const char*) * static_cast<size_t>(count);
    // The table comes first so that its pointers are aligned. For "a b=1" there are 2 arguments
    // and 6 characters, so with 8-byte pointers the block takes 16 + 6 + 1 bytes.
    g_arguments.block = std::make_unique<char[]>(tableBytes + characters + 1);
    auto** table = reinterpret_cast<const char**>(g_arguments.block.get());
    split(text, count, characters, table, g_arguments.block.get() + tableBytes);
    g_arguments.arguments = table;
    g_arguments.count = count;
}

bool commandLineValue(const char* key, char* out, int32_t size) {
    if (key == nullptr || out == nullptr || size < 1)
        return false;
    for (int32_t i = 0; i < g_arguments.count; ++i) {
        const char* value = valueOf(g_arguments.arguments[i], key);
        if (value == nullptr)
            continue;
        // A long value is cut and still counts as found: 12345 into size 4 gives 123.
        const size_t copied = std::min(std::strlen(value), static_cast<size_t>(size - 1));
        std::memcpy(out, value, copied);
        out[copied] = '\0';
        return true;
    }
    return false;
}

void freeCommandLine() {
    // This also sets the count to 0, so later lookups see an empty list.
    g_arguments = {};
}

int32_t commandLineCount() {
    return g_arguments.count;
}

const char* commandLineArgument(int32_t index) {
    if (index < 0 || index >= g_arguments.count)
        return nullptr;
    return g_arguments.arguments[index];
}
