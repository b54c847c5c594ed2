// The relocator maps saved identities to the objects made again while loading.
#include "game/flow/relocator.h"

#include <gtest/gtest.h>

namespace {

TEST(RelocatorTest, MapsSavedIdentitiesToTheirNewObjects) {
    int first = 0;
    int second = 0;
    int twin = 0;
    Relocator table;
    ASSERT_TRUE(table.init(3));
    table.set(0, 0x1000, &first);
    table.set(1, 0x2000, &second);
    table.set(2, 0x1000, &twin); // the same identity twice: the first entry wins
    table.set(3, 0x3000, &twin); // outside the table: ignored
    EXPECT_EQ(table.map(0x1000), &first);
    EXPECT_EQ(table.map(0x2000), &second);
    EXPECT_EQ(table.map(0x3000), nullptr); // not saved
    EXPECT_EQ(table.map(0), nullptr);      // a saved null stays null
}

TEST(RelocatorTest, EmptyAndRefusedTables) {
    Relocator table;
    EXPECT_TRUE(table.init(0));
    EXPECT_EQ(table.map(5), nullptr);
    EXPECT_FALSE(table.init(-1));
    EXPECT_EQ(table.count(), 0);
    ASSERT_TRUE(table.init(2));
    int object = 0;
    table.set(0, 7, &object);
    ASSERT_TRUE(table.init(1)); // a new init forgets the old entries
    EXPECT_EQ(table.map(7), nullptr);
}

} // namespace
