#include "engine/font/code_page.h"
#include "engine/font/utf8.h"
#include "tests/support/double_byte_code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiText, Utf8ToAnsiUsesWindows1252) {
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
        {"\xF0\x9F\x98\x80", "?"}, // cut to 16 bits: 0xF600, also missing
        {"e\xCC\x81", "e"},        // the combining accent is dropped
        {"ab\x80"
         "cd",
         "ab?cd"},           // a stray byte must not end the name
        {"x\xE2\x82", "x?"}, // cut short at the end
    };
    for (const auto& c : cases) {
        char out[32];
        const int32_t written = utf8ToAnsi(out, sizeof out, c.utf8, -1);
        EXPECT_EQ(written, static_cast<int32_t>(c.ansi.size()) + 1) << c.utf8;
        EXPECT_EQ(std::string(out), c.ansi) << c.utf8;
    }
}

TEST(AnsiText, Utf8ToAnsiWithALengthConvertsOnlyThoseBytes) {
    char out[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    // The length ends inside the euro sign: the bytes after it are not read.
    EXPECT_EQ(utf8ToAnsi(out, sizeof out, "ab\xE2\x82\xAC", 4), 3);
    EXPECT_EQ(std::string(out, 4), "ab?#");
}

TEST(AnsiText, Utf8ToAnsiReportsTheSizeNeededAndFailsWhenItDoesNotFit) {
    EXPECT_EQ(utf8ToAnsi(nullptr, 0, "h\xC3\xA4llo", -1), 6);
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(utf8ToAnsi(small, sizeof small, "hello", -1), 0);
    EXPECT_EQ(small[0], 0);
    char exact[6];
    EXPECT_EQ(utf8ToAnsi(exact, sizeof exact, "hello", -1), 6);
    EXPECT_EQ(std::string(exact), "hello");
}

TEST(AnsiText, AnsiCharToCodeMapsSingleBytes) {
    EXPECT_EQ(ansiCharToCode('A'), 'A');
    EXPECT_EQ(ansiCharToCode(0xE4), 0xE4);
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
    EXPECT_EQ(ansiCharToCode(0x81 | (0x41 << 8)), 0x4E41);
    EXPECT_EQ(ansiCharToCode(0x81), '?'); // a lead byte alone
    EXPECT_EQ(ansiCharToCode(0x81 | (0x20 << 8)), '?');
}

TEST_F(DoubleBytePageTest, Utf8ToAnsiWritesBothBytes) {
    char out[8];
    EXPECT_EQ(utf8ToAnsi(out, sizeof out, "a\xE4\xB9\x81", -1), 4); // U+4E41
    EXPECT_EQ(std::string(out), "a\x81\x41");
}

} // namespace
