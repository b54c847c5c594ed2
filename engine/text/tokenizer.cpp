/*
 * Splits a line into words and reads each word as text, lower-case text, integer and float.
 * split() drives the work: it asks charClass() about one character after another, and charClass()
 * carries the quote and comment state from call to call. The end of a line closes an open quote
 * but not an open comment, so a comment can run on into the next line given to the same tokenizer.
 */
#include "engine/text/tokenizer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr char DEFAULT_SEPARATORS[] = {' ', '\t', ',', '=', 0x1A, 0};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Examples: "-1.5e2kg" gives -150, ".5" gives 0.5, and "." or "abc" gives 0. An exponent without
// digits is left out, so "1e+" reads as 1.
float leadingFloat(const char* text) {
    // Only the plain decimal form counts (no hexadecimal, no "inf" or "nan"): take the longest
    // prefix of that form and let the library round it.
    while (isBlank(*text))
        ++text;
    const char* p = text;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digitsStart = p;
    while (isDigit(*p))
        ++p;
    bool anyDigits = p != digitsStart;
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        while (isDigit(*p))
            ++p;
        anyDigits = anyDigits || p != fraction;
    }
    if (!anyDigits)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (isDigit(*exponent)) {
            p = exponent;
            while (isDigit(*p))
                ++p;
        }
    }
    std::string number(text, p);
    return std::strtof(number.c_str(), nullptr);
}

Tokenizer::Tokenizer() : count(0), commentChar(0xFF), inQuotes(false), inComment(false) {
    std::memset(intValue, 0, sizeof intValue);
    std::memset(floatValue, 0, sizeof floatValue);
    std::memset(text, 0, sizeof text);
    std::memset(lowerText, 0, sizeof lowerText);
    std::memset(offset, 0, sizeof offset);
    std::memset(separators, 0, sizeof separators);
    std::memcpy(separators, DEFAULT_SEPARATORS, sizeof DEFAULT_SEPARATORS);
}

// Call it once per character in line order, since quote and comment characters switch the state.
// Only a word character may be classified twice, as it changes nothing.
uint32_t Tokenizer::charClass(char c) {
    if (c == '\0') {
        inQuotes = false;
        return 3;
    }
    if (inComment) {
        if (static_cast<uint8_t>(c) == commentChar)
            inComment = false;
        return 1;
    }
    if (!inQuotes) {
        if (static_cast<uint8_t>(c) == commentChar) {
            inComment = true;
            return 1;
        }
        if (c == '"') {
            inQuotes = true;
            return 1;
        }
        // The zero byte was handled above; strchr() would otherwise find the list's own terminator
        // and call it a separator.
        return std::strchr(separators, c) != nullptr ? 0 : 2;
    }
    if (c == '"') {
        inQuotes = false;
        return 1;
    }
    return 2;
}

// Example: a="b c",5 gives the words a, b c and 5 at offsets 0, 2 and 8; the second offset is that
// of the quote. An empty pair of quotes makes no word.
int32_t Tokenizer::split(const char* line) {
    count = 0;
    std::memset(intValue, 0, sizeof intValue);
    std::memset(floatValue, 0, sizeof floatValue);
    std::memset(text, 0, sizeof text);
    std::memset(lowerText, 0, sizeof lowerText);
    std::memset(offset, 0, sizeof offset);

    bool afterQuote = false;
    int32_t pos = 0;
    for (;;) {
        char c = line[pos];
        uint32_t cls = charClass(c);
        if (cls == 3)
            return 3;
        if (cls != 2) {
            afterQuote = cls == 1 && c == '"' && inQuotes;
            ++pos;
            continue;
        }
        // A word starts. Words past the last slot are read over but not kept.
        bool kept = count < TOKENIZER_MAX_WORDS;
        int32_t length = 0;
        if (kept)
            offset[count] = afterQuote ? pos - 1 : pos;
        afterQuote = false;
        for (;; ++pos) {
            c = line[pos];
            cls = charClass(c);
            if (cls == 0 || cls == 3)
                break;
            // Quote and comment characters are left out without ending the word, so ab"c d"e is
            // the single word "abc de". Characters that are not kept still pass through
            // charClass(), which keeps its state right for the rest of the line.
            if (cls == 1 || !kept || length >= TOKENIZER_WORD_SIZE - 1)
                continue;
            text[count][length] = c;
            lowerText[count][length] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            ++length;
        }
        if (kept) {
            intValue[count] = leadingInt(text[count]);
            floatValue[count] = leadingFloat(text[count]);
            ++count;
        }
        if (cls == 3)
            return 3;
        ++pos; // the separator that ended the word
    }
}

// The word must be given in lower case to match. An index outside the slots counts as an empty
// word, just as the unused slots read after split() has cleared them.
int32_t Tokenizer::compareWord(int32_t index, const char* word) const {
    if (index < 0 || index >= TOKENIZER_MAX_WORDS)
        return word[0] == '\0' ? 0 : -1;
    int result = std::strcmp(lowerText[index], word);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}
