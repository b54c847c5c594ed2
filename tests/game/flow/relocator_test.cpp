// The relocator maps saved identities to the objects made again while loading.
#include "engine/frame/module_frame.h"
#include "game/flow/relocator.h"

#include <gtest/gtest.h>

const char MODULE_LOG_PREFIX[] = "TestModule: ";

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

// A slot that holds a reference or a plain value: a saved reference becomes its object's new key, a
// value that no entry has stays as it was, and 0 stays 0.
TEST(RelocatorTest, MapOrKeepKeepsPlainValues) {
    int object = 0;
    Relocator table;
    ASSERT_TRUE(table.init(1));
    table.set(0, 0x00010005, &object);
    auto keyOf = [](const void* entered) -> uint32_t { return entered != nullptr ? 0x00020009u : 0u; };
    EXPECT_EQ(table.mapOrKeep(0x00010005, keyOf), 0x00020009u);
    EXPECT_EQ(table.mapOrKeep(17, keyOf), 17u);
    EXPECT_EQ(table.mapOrKeep(0, keyOf), 0u);
}

// Entries filled after a look-up are found, and the first of equal identities still wins however the
// entries were filled.
TEST(RelocatorTest, EntriesFilledAfterALookUpAreFound) {
    int early = 0;
    int late = 0;
    int twin = 0;
    Relocator table;
    ASSERT_TRUE(table.init(3));
    table.set(1, 0x40, &twin);
    EXPECT_EQ(table.map(0x40), &twin);
    table.set(0, 0x40, &early);
    table.set(2, 0x50, &late);
    EXPECT_EQ(table.map(0x40), &early);
    EXPECT_EQ(table.map(0x50), &late);
}

} // namespace
