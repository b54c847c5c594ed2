/*
 * Checks decoding, encoding and stepping through UTF-8 text by pointer. Decoding is lenient: the
 * lead byte alone decides the length, and an unusable byte gives 0 but is still stepped over, so a
 * loop over the text moves on. The terminator bounds forward steps, and the start pointer passed
 * by the caller bounds backward ones.
 */
#include "engine/font/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct DecodeCase {
    const char* bytes;
    int32_t code;
    // Bytes to step over, which is at least 1 even where the code is 0.
    int32_t length;
};

TEST(Utf8, DecodeTakesContinuationBytesByTheLeadByte) {
    // In the last case the 'A' is used for its low six bits: (0x03 << 6) | 0x01 = 0xC1.
    const DecodeCase cases[] = {
        {"A", 0x41, 1},
        {"\xC3\xA4", 0xE4, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x80", 0, 1},                 // a lone continuation byte
        {"\xF8\x88\x80\x80\x80", 0, 1}, // no 5-byte sequences
        {"\xC3"
         "A",
         0xC1, 2}, // continuation bytes are not checked
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(utf8Decode(c.bytes), c.code) << c.bytes;
        EXPECT_EQ(utf8CharLength(c.bytes), c.length) << c.bytes;
        EXPECT_EQ(utf8Next(c.bytes), c.bytes + c.length);
    }
}

TEST(Utf8, SequenceCutShortByTheTerminatorStopsThere) {
    // The bytes after the terminator would complete the sequence: they must not be read.
    const char cut3[] = {'\xE2', '\x82', 0, '\xAC', 0};
    EXPECT_EQ(utf8Decode(cut3), 0);
    // The length covers the two bytes before the terminator, so the next step lands on the
    // terminator itself.
    EXPECT_EQ(utf8CharLength(cut3), 2);
    EXPECT_EQ(*utf8Next(cut3), 0);
    const char cut4[] = {'\xF0', 0, '\x9F', '\x98', '\x80', 0};
    EXPECT_EQ(utf8Decode(cut4), 0);
    EXPECT_EQ(utf8CharLength(cut4), 1);
    // Five steps are asked for, but the first one reaches the terminator and the rest do nothing.
    EXPECT_EQ(utf8Move(cut4, 5, cut4), cut4 + 1);
}

TEST(Utf8, EncodeWritesOneToFourBytesBelow0x200000) {
    // The values sit on both sides of each change in length, such as 0x7FF with two bytes and
    // 0x800 with three.
    const struct {
        int32_t code;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // The extra zero byte ends the string even after a four-byte sequence.
        char out[UTF8_MAX_LENGTH + 1] = {};
        const auto length = static_cast<int32_t>(std::strlen(c.bytes));
        EXPECT_EQ(utf8Encode(out, c.code), length) << c.code;
        EXPECT_EQ(utf8EncodedLength(c.code), length) << c.code;
        EXPECT_EQ(std::string(out), c.bytes) << c.code;
        EXPECT_EQ(utf8Decode(out), c.code);
    }
}

TEST(Utf8, EncodeOfTooLargeOrNegativeCodePointsWritesNothing) {
    for (int32_t code : {0x200000, 0x7FFFFFFF, -1}) {
        // The filling shows that a refused code point leaves the buffer untouched.
        char out[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(utf8Encode(out, code), 0);
        EXPECT_EQ(utf8EncodedLength(code), 0);
        EXPECT_EQ(std::string(out, 4), "xxxx");
    }
}

TEST(Utf8, PrevLandsOnTheLeadByteOfTheLastCharacter) {
    const char text[] = "a\xE2\x82\xAC";
    const char* end = text + std::strlen(text);
    EXPECT_EQ(utf8Prev(end, text), text + 1);
    EXPECT_EQ(utf8Prev(text + 1, text), text);
    EXPECT_EQ(utf8Prev(text, text), text); // never before the start
}

TEST(Utf8, PrevStepsOverAtMostThreeContinuationBytesAndStopsAtZero) {
    const char run[] = "a\x80\x80\x80\x80";
    // One step back reaches place 4, and three more continuation bytes lead to place 1. The search
    // ends there although that is a continuation byte too.
    EXPECT_EQ(utf8Prev(run + 5, run), run + 1);
    const char zero[] = {'a', 0, '\x80', '\x80', 0};
    // The zero is no continuation byte, so the search ends on it and does not go on to the 'a'.
    EXPECT_EQ(utf8Prev(zero + 4, zero), zero + 1);
    const char atStart[] = "\x80\x80";
    EXPECT_EQ(utf8Prev(atStart + 2, atStart), atStart);
}

TEST(Utf8, MoveGoesByCharactersAndStopsAtBothEnds) {
    // The characters start at bytes 0, 2, 3 and 6, and the terminator is at 7.
    const char text[] = "\xC3\xA4"
                        "b\xE2\x82\xAC"
                        "d";
    EXPECT_EQ(utf8Move(text, 1, text), text + 2);
    EXPECT_EQ(utf8Move(text, 3, text), text + 6);
    EXPECT_EQ(utf8Move(text, 99, text), text + 7);
    EXPECT_EQ(utf8Move(text + 7, -2, text), text + 3);
    EXPECT_EQ(utf8Move(text + 7, -99, text), text);
    char editable[] = "xy";
    EXPECT_EQ(utf8Move(editable, 1, editable), editable + 1);
}

} // namespace
