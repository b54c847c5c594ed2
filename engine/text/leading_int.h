#pragma once
// The integer reading of the description words and of integer settings. Header-only, so that the
// settings read numbers as the tokenizer does without linking the text library (which needs the
// settings for its search paths).
#include <cstdint>

// A signed decimal integer from the text's leading characters, saturated to 32 bits; 0 when the
// text does not begin with a number.
inline int32_t leadingInt(const char* text) {
    auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (isBlank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '+' || *text == '-')
        ++text;
    // Accumulate in 64 bits and stop growing once past the 32-bit range: numbers saturate.
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= int64_t{INT32_MAX} + 1)
            value = value * 10 + (*text - '0');
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
