/*
 * Checks that a unit handle packs the slot into the low 16 bits and the generation into the high
 * 16.
 */
#include "game/units/unit_handle.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitHandleTest, SlotIsTheLowHalfAndGenerationTheHighHalf) {
    const UnitHandle handle = makeUnitHandle(0x1234, 0xABCD);
    EXPECT_EQ(handle.value, 0xABCD1234u);
    EXPECT_EQ(handle.slot(), 0x1234);
    EXPECT_EQ(handle.generation(), 0xABCD);
    EXPECT_FALSE(handle.isNone());
}

TEST(UnitHandleTest, NoneIsZeroAndDiffersFromEveryUnit) {
    EXPECT_EQ(UNIT_HANDLE_NONE.value, 0u);
    EXPECT_TRUE(UNIT_HANDLE_NONE.isNone());
    EXPECT_EQ(makeUnitHandle(0, 0), UNIT_HANDLE_NONE);
    EXPECT_NE(makeUnitHandle(1, 0), UNIT_HANDLE_NONE);
    // The same slot under another generation must not compare equal.
    EXPECT_NE(makeUnitHandle(7, 1), makeUnitHandle(7, 2));
}

} // namespace
