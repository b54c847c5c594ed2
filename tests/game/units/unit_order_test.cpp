/*
 * Pins the numeric order codes, the table telling which codes take a unit as target, and the
 * packing of a map point into one 32-bit argument. The order count is one past the last code, so
 * the table test can use it as the first invalid code.
 */
#include "game/units/unit_order.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitOrderTest, NamedCodesHaveTheirValues) {
    EXPECT_EQ(ORDER_STOP, 1u);
    EXPECT_EQ(ORDER_ATTACK_UNIT, 3u);
    EXPECT_EQ(ORDER_PRICEP, 9u);
    EXPECT_EQ(ORDER_MOVE_FORMATION, 12u);
    // Laying mines takes one code per mode, so its codes must fill the gap up to ORDER_GET_MINE
    // exactly.
    EXPECT_EQ(ORDER_LAY_MINE + LAY_MINE_MODE_COUNT, ORDER_GET_MINE);
    EXPECT_EQ(ORDER_BUILD4, 22u);
    EXPECT_EQ(ORDER_ROTATE, 23u);
    EXPECT_EQ(ORDER_UNLOAD_ONE, 26u);
    EXPECT_EQ(ORDER_EXIT_MAP, 40u);
    EXPECT_EQ(UNIT_ORDER_COUNT, 41u);
}

TEST(UnitOrderTest, TableSaysWhichCodesTargetAUnit) {
    struct Case {
        uint32_t order;
        bool targetsUnit;
    };
    const Case cases[] = {
        {0, false},
        {ORDER_STOP, false},
        {ORDER_MOVE, false},
        {ORDER_ATTACK_UNIT, true},
        {ORDER_ATTACK_GROUND, false},
        {ORDER_UNLOAD, true},
        {ORDER_GOIN, true},
        {ORDER_WAIT_ENTRY, true},
        {ORDER_PICKUP, true},
        {ORDER_PRICEP, true},
        {ORDER_ATTACK_MOVE, false},
        {ORDER_COUNTERATTACK, true},
        {ORDER_MOVE_FORMATION, false},
        {ORDER_RELOAD, true},
        {ORDER_LAY_MINE + 1, false},
        {ORDER_GET_MINE, true},
        {ORDER_BUILD2, false},
        {ORDER_ROTATE, false},
        {ORDER_UNLOAD_ONE, false}, // a record id
        {27, true},
        {29, true},
        {30, false},
        {31, false},
        {35, true},
        {37, false},
        {ORDER_EXIT_MAP, true},
        {UNIT_ORDER_COUNT, false},
        {0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orderTargetsUnit(c.order), c.targetsUnit) << "order " << c.order;
}

TEST(UnitOrderTest, PointPacksXLowAndYHigh) {
    // 65000 does not fit a signed 16-bit value, so reading it back shows that the high half is not
    // sign-extended.
    const uint32_t packed = packOrderPoint(300, 65000);
    EXPECT_EQ(packed, 65000u << 16 | 300u);
    EXPECT_EQ(orderPointX(packed), 300);
    EXPECT_EQ(orderPointY(packed), 65000);
}

} // namespace
