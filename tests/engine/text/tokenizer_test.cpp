/*
 * Splits short lines and checks what the Tokenizer then holds for each word: its text, a
 * lower-case copy, its offset in the line and its leading integer and float. Most tests copy the
 * first count texts out through words(), so that a whole line compares at once. Number parsing is
 * checked apart, straight through leadingInt and leadingFloat.
 */
#include "engine/text/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> words(const Tokenizer& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.count; ++i)
        out.emplace_back(t.text[i]);
    return out;
}

TEST(Tokenizer, KeyQuotedTextAndNumber) {
    Tokenizer t;
    EXPECT_EQ(t.split("tank = \"T 34\",12.5"), 3);
    ASSERT_EQ(words(t), (std::vector<std::string>{"tank", "T 34", "12.5"}));
    EXPECT_STREQ(t.lowerText[1], "t 34");
    EXPECT_EQ(t.offset[0], 0);
    EXPECT_EQ(t.offset[1], 7); // the opening quote
    // Counted from 0, the closing quote is at 12 and the comma at 13, so the number starts at 14.
    EXPECT_EQ(t.offset[2], 14);
    EXPECT_EQ(t.intValue[2], 12);
    EXPECT_FLOAT_EQ(t.floatValue[2], 12.5f);
    EXPECT_EQ(t.intValue[0], 0);
    EXPECT_EQ(t.compareWord(1, "t 34"), 0);
    // "tank" is a prefix of "tanks" and sorts before it; against "tam", n beats m, giving 1.
    EXPECT_EQ(t.compareWord(0, "tanks"), -1);
    EXPECT_EQ(t.compareWord(0, "tam"), 1);
}

TEST(Tokenizer, LinesAndTheirWords) {
    // Quotes and \xFF pairs do not end a word: ab"c d"e stays one word, and the text hidden
    // between two \xFF vanishes, joining "ab" to "cd".
    struct Case {
        std::string line;
        std::vector<std::string> expected;
    } cases[] = {
        {" \t,=,  ", {}},
        {"", {}},
        {"ab\"c d\"e", {"abc de"}},
        {"one\x1Atwo", {"one", "two"}},
        {std::string("ab\xFFhidden\xFF"
                     "cd x"),
         {"abcd", "x"}},
        {std::string("\xFF whole comment \xFF"), {}},
        {"a,,b", {"a", "b"}},
        {"\"\" x", {"x"}},
    };
    for (const Case& c : cases) {
        Tokenizer t;
        t.split(c.line.c_str());
        EXPECT_EQ(words(t), c.expected) << c.line;
    }
}

TEST(Tokenizer, ASecondSplitForgetsTheFirst) {
    Tokenizer t;
    t.split("a b c 7");
    t.split("x");
    EXPECT_EQ(t.count, 1);
    // Entries past count are emptied too, so nothing of "b" or 7 is left.
    EXPECT_STREQ(t.text[1], "");
    EXPECT_EQ(t.intValue[3], 0);
}

TEST(Tokenizer, LongLinesAreCutAtThirtyTwoWordsOfSixtyThreeCharacters) {
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "w" + std::to_string(i) + " ";
    line += std::string(100, 'z');
    Tokenizer t;
    t.split(line.c_str());
    EXPECT_EQ(t.count, TOKENIZER_MAX_WORDS);
    EXPECT_STREQ(t.text[31], "w31");

    // The 37 characters beyond the limit are dropped and start no new word, so "next" is word 1.
    t.split((std::string(100, 'q') + " next").c_str());
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(std::string(t.text[0]), std::string(63, 'q'));
    EXPECT_STREQ(t.text[1], "next");
}

TEST(Tokenizer, NumbersFromLeadingCharacters) {
    // The integer stops at the first character that cannot belong to it and clamps at the int32_t
    // limits; the float also takes an exponent, so "1.5e2" gives 1 and 150.
    struct Case {
        const char* text;
        int32_t integer;
        float real;
    } cases[] = {
        {"12", 12, 12.0f},
        {"-7x", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"1.5e2", 1, 150.0f},
        {".5", 0, 0.5f},
        {"abc", 0, 0.0f},
        {"0x1A", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"1e", 1, 1.0f},
        {"99999999999", INT32_MAX, 99999999999.0f},
        {"-99999999999", INT32_MIN, -99999999999.0f},
        {"2147483648", INT32_MAX, 2147483648.0f},
        {"-2147483648", INT32_MIN, -2147483648.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingInt(c.text), c.integer) << c.text;
        EXPECT_FLOAT_EQ(leadingFloat(c.text), c.real) << c.text;
    }
}

} // namespace
