// Names taken from containers stay inside their folder.
#include "engine/file/plain_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    std::string name;
    bool plain;
};

// The refused names hold a separator, a colon, two dots in a row or a control byte, or are empty,
// while bytes above 0x7F pass, as the UTF-8 name shows. The embedded null needs the explicit
// length 5, since a plain literal would end at "nul".
TEST(PlainFileName, OnlyNamesWithoutAWayOutOfTheirFolderArePlain) {
    const NameCase cases[] = {
        {"bridge.lng", true},
        {"Mission 01.lng", true},
        {"a.b.c", true},
        {"", false},
        {"..", false},
        {"..\\game.lng", false},
        {"x..y", false},
        {"sub/file", false},
        {"sub\\file", false},
        {"c:file", false},
        {"tab\there", false},
        {std::string("nul\0x", 5), false},
        {"del\x7F", false},
        {"/etc/passwd", false},
        {"\xC3\xA9t\xC3\xA9.lng", true},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << '"' << c.name << '"';
}

// The limit is inclusive: four characters pass a limit of 4, five do not.
TEST(PlainFileName, ALengthLimitRefusesOnlyLongerNames) {
    EXPECT_TRUE(isPlainFileName("abcd", 4));
    EXPECT_FALSE(isPlainFileName("abcde", 4));
    EXPECT_TRUE(isPlainFileName(std::string(4096, 'x')));
    EXPECT_FALSE(isPlainFileName("", 4));
    EXPECT_FALSE(isPlainFileName("a/b", 4));
}

} // namespace
