// Windows-1252 text as UTF-8.
#include "menu/extras/ansi_to_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiToUtf8, ConvertsTheCodePageAndMeasuresWithoutWriting) {
    // "Grüße €5": ü and ß take two bytes, the euro sign (0x80) three.
    const char text[] = "Gr\xFC\xDF"
                        "e \x80"
                        "5";
    const std::string expected = "Gr\xC3\xBC\xC3\x9F"
                                 "e \xE2\x82\xAC"
                                 "5";
    EXPECT_EQ(ansiToUtf8(nullptr, 0, text, -1), static_cast<int32_t>(expected.size() + 1));
    char out[32];
    ASSERT_EQ(ansiToUtf8(out, sizeof out, text, -1), static_cast<int32_t>(expected.size() + 1));
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(ansiToUtf8(out, sizeof out, text, 2), 2);
    EXPECT_EQ(std::string(out, 2), "Gr");
}

TEST(AnsiToUtf8, StopsBeforeACharacterThatDoesNotFit) {
    const char text[] = "a\xFC"
                        "b";
    char out[8] = "xxxxxxx";
    EXPECT_EQ(ansiToUtf8(out, 2, text, 3), 1); // ü needs two bytes, one is left
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'x');
    EXPECT_EQ(ansiToUtf8(out, 3, text, 3), 3);
    EXPECT_EQ(ansiToUtf8(out, 3, text, 0), 0);
}

} // namespace
