#include "game/world/land/land_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(LandTypes, NamesFindTheirIndexExactly) {
    const char* names[] = {"unit",  "fre", "trop", "tree", "stand", "vor",
                           "cliff", "dom", "most", "lay",  "zabor", "ponton"};
    for (int32_t index = 0; index < 12; ++index)
        EXPECT_EQ(landTypeIndexByName(names[index], LAND_NAME_FIELD_SIZE), index) << names[index];
    for (const char* other : {"", "Tree", "TREE", "tre", "trees", "pont", "ponton ", " dom", "palm"})
        EXPECT_EQ(landTypeIndexByName(other, LAND_NAME_FIELD_SIZE), LAND_TYPE_NONE) << other;
    EXPECT_EQ(landTypeIndexByName(nullptr, LAND_NAME_FIELD_SIZE), LAND_TYPE_NONE);
}

TEST(LandTypes, AFieldWithoutATerminatorIsReadOnlyToItsEnd) {
    // Exactly the field on the heap, so that a read past it would be caught.
    const char full[] = "pontonXXXXXXXXXX";
    std::vector<char> field(full, full + 16);
    EXPECT_EQ(landTypeIndexByName(field.data(), field.size()), LAND_TYPE_NONE);
    // A field cut to a name's length is that name.
    std::vector<char> cut = {'z', 'a', 'b', 'o', 'r'};
    EXPECT_EQ(landTypeIndexByName(cut.data(), cut.size()), LAND_ZABOR);
    // Bytes after the terminator are never looked at.
    std::vector<char> padded = {'v', 'o', 'r', '\0', 'x', 'y', 'z'};
    EXPECT_EQ(landTypeIndexByName(padded.data(), padded.size()), LAND_VOR);
}

} // namespace
