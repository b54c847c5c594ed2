/*
 * Checks the conversion of UTF-8 text to the ANSI code page and of ANSI characters back to code
 * points. The plain tests expect Windows-1252, one byte per character. The fixture tests hold a
 * DoubleByteCodePage in page_, under which a lead and a trail byte form one character. Much of the
 * attention goes to file names: input that cannot be converted must turn into "?" and not into a
 * separator or an early terminator.
 */
#include "engine/font/code_page.h"
#include "engine/font/utf8.h"
#include "tests/support/double_byte_code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiText, Utf8ToAnsiUsesWindows1252) {
    // Some literals are split because a hex escape takes all the hex digits after it: "\x9F"
    // followed directly by "e" would be read as one escape.
    const struct {
        const char* utf8;
        std::string ansi;
    } cases[] = {
        {"plain", "plain"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\xFC\xDF"
         "e"},
        {"\xE2\x82\xAC"
         "5",
         "\x80"
         "5"},
        {"\xE6\x97\xA5", "?"},     // a character the page lacks
        {"\xF0\x9F\x98\x80", "?"}, // above U+FFFF
        {"e\xCC\x81", "e"},        // the combining accent is dropped
        {"ab\x80"
         "cd",
         "ab?cd"},           // a stray byte must not end the name
        {"x\xE2\x82", "x?"}, // cut short at the end
    };
    for (const auto& c : cases) {
        char out[32];
        // A length of -1 means the source runs to its terminator. The result then counts the
        // terminator written, so "plain" gives 6.
        const int32_t written = utf8ToAnsi(out, sizeof out, c.utf8, -1);
        EXPECT_EQ(written, static_cast<int32_t>(c.ansi.size()) + 1) << c.utf8;
        EXPECT_EQ(std::string(out), c.ansi) << c.utf8;
    }
}

TEST(AnsiText, CharactersAboveTheBasicPlaneNeverBecomeSeparatorsOrTerminators) {
    // Their low 16 bits name '/', '\\', ':' and NUL, which would change what a file name means.
    const struct {
        const char* what;
        // For example 0x1002F & 0xFFFF is 0x2F, the slash, so cutting the code point to 16 bits
        // would split the name.
        int32_t codePoint;
    } cases[] = {
        {"slash", 0x1002F}, {"backslash", 0x1005C}, {"colon", 0x2003A},
        {"nul", 0x10000},   {"letter", 0x10041},    {"highest", UTF8_CODE_LIMIT - 1},
    };
    for (const auto& c : cases) {
        char utf8[8] = {};
        // The four encoded bytes fill places 1 to 4, leaving 0 for 'a' and 5 for 'b'. The zeroed
        // array supplies the terminator.
        ASSERT_EQ(utf8Encode(utf8 + 1, c.codePoint), 4) << c.what;
        utf8[0] = 'a';
        utf8[5] = 'b';
        char out[8] = {};
        EXPECT_EQ(utf8ToAnsi(out, sizeof out, utf8, -1), 4) << c.what;
        EXPECT_EQ(std::string(out), "a?b") << c.what;
    }
}

TEST(AnsiText, OverlongFormsNeverBecomeSeparators) {
    // Longer encodings than a character needs are no characters: each becomes one "?".
    const struct {
        // The payload bits of 0xC0 0xAF give (0 << 6) | 0x2F, again the slash, so a decoder that
        // skips the length check would let it through.
        const char* what;
        const char* utf8;
    } cases[] = {
        {"slash in two bytes", "a\xC0\xAF"
                               "b"},
        {"colon in three bytes", "a\xE0\x80\xBA"
                                 "b"},
        {"slash in four bytes", "a\xF0\x80\x80\xAF"
                                "b"},
        {"backslash in two bytes", "a\xC1\x9C"
                                   "b"},
        {"nul in two bytes", "a\xC0\x80"
                             "b"},
    };
    for (const auto& c : cases) {
        char out[8] = {};
        // The count is 4 for two, three and four byte forms alike: 'a', one "?", 'b' and the
        // terminator.
        EXPECT_EQ(utf8ToAnsi(out, sizeof out, c.utf8, -1), 4) << c.what;
        EXPECT_EQ(std::string(out), "a?b") << c.what;
    }
}

TEST(AnsiText, Utf8ToAnsiWithALengthConvertsOnlyThoseBytes) {
    // The '#' filling shows which bytes the call leaves alone.
    char out[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    // The length ends inside the euro sign: the bytes after it are not read.
    EXPECT_EQ(utf8ToAnsi(out, sizeof out, "ab\xE2\x82\xAC", 4), 3);
    // With an explicit length no terminator is added: three bytes are written and the fourth is
    // still '#'.
    EXPECT_EQ(std::string(out, 4), "ab?#");
}

TEST(AnsiText, Utf8ToAnsiReportsTheSizeNeededAndFailsWhenItDoesNotFit) {
    // A null buffer of size 0 asks for the size: five characters and the terminator, although the
    // letter with the umlaut takes two bytes in UTF-8.
    EXPECT_EQ(utf8ToAnsi(nullptr, 0, "h\xC3\xA4llo", -1), 6);
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(utf8ToAnsi(small, sizeof small, "hello", -1), 0);
    // The failed call still leaves an empty string, not half a name.
    EXPECT_EQ(small[0], 0);
    char exact[6];
    EXPECT_EQ(utf8ToAnsi(exact, sizeof exact, "hello", -1), 6);
    EXPECT_EQ(std::string(exact), "hello");
}

TEST(AnsiText, AnsiCharToCodeMapsSingleBytes) {
    EXPECT_EQ(ansiCharToCode('A'), 'A');
    EXPECT_EQ(ansiCharToCode(0xE4), 0xE4);
    // Between 0x80 and 0x9F the page differs from Unicode, so these need a table. 0x81 has no
    // character assigned and maps to itself.
    EXPECT_EQ(ansiCharToCode(0x80), 0x20AC);
    EXPECT_EQ(ansiCharToCode(0x9F), 0x178);
    EXPECT_EQ(ansiCharToCode(0x81), 0x81);
    EXPECT_EQ(ansiCharToCode(0x4241), '?'); // two characters in a single-byte page
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_FALSE(isDbcsLeadByte(static_cast<uint8_t>(byte))) << byte;
}

class DoubleBytePageTest : public ::testing::Test {
  protected:
    DoubleByteCodePage page_;
};

TEST_F(DoubleBytePageTest, LeadAndTrailByteMakeOneCharacter) {
    EXPECT_TRUE(isDbcsLeadByte(0x81));
    // The lead byte sits in the low byte and the trail byte above it: 0x81 | (0x41 << 8) is
    // 0x4181.
    EXPECT_EQ(ansiCharToCode(0x81 | (0x41 << 8)), 0x4E41);
    EXPECT_EQ(ansiCharToCode(0x81), '?'); // a lead byte alone
    // 0x20 is not a trail byte of this page, so the pair is no character.
    EXPECT_EQ(ansiCharToCode(0x81 | (0x20 << 8)), '?');
}

TEST_F(DoubleBytePageTest, Utf8ToAnsiWritesBothBytes) {
    char out[8];
    // Three UTF-8 bytes become the pair 0x81 0x41; with 'a' and the terminator that makes 4.
    EXPECT_EQ(utf8ToAnsi(out, sizeof out, "a\xE4\xB9\x81", -1), 4); // U+4E41
    EXPECT_EQ(std::string(out), "a\x81\x41");
}

} // namespace
