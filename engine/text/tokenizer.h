#pragma once
// Cuts one line of a text data file into at most 32 words. Each word keeps its text, a lower-case
// copy for keyword tests, and its values read as an integer and as a float, so parsers take
// whichever form they need without converting again.
#include "engine/text/leading_int.h"

#include <cstdint>

constexpr int TOKENIZER_MAX_WORDS = 32;
constexpr int TOKENIZER_WORD_SIZE = 64; // 63 characters and the terminator

struct Tokenizer {
    int32_t count;
    int32_t intValue[TOKENIZER_MAX_WORDS];
    float floatValue[TOKENIZER_MAX_WORDS];
    char text[TOKENIZER_MAX_WORDS][TOKENIZER_WORD_SIZE];
    char lowerText[TOKENIZER_MAX_WORDS][TOKENIZER_WORD_SIZE];
    int32_t offset[TOKENIZER_MAX_WORDS]; // of the word's first character, or of its opening quote
    char separators[256];
    uint8_t commentChar; // a byte equal to it starts a comment and the next one ends it
    bool inQuotes;
    bool inComment;

    Tokenizer();
    // Clears every word and splits the zero-terminated line; words past the 32nd are dropped and
    // characters past the 63rd of a word are cut. Returns 3.
    int32_t split(const char* line);
    // Compares word `index`'s lower-case copy with the text: -1, 0 or 1.
    int32_t compareWord(int32_t index, const char* word) const;
    // 0 separator, 1 quote or comment character (or inside a comment), 2 word character, 3 end of line.
    uint32_t charClass(char c);
};

// The value of a hexadecimal digit (either letter case), -1 for any other character.
int hexDigit(char c);
// A signed decimal real from the text's leading characters (digits, point, exponent); 0 when none.
float leadingFloat(const char* text);
