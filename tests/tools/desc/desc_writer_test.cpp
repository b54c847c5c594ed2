// Lines added to descriptions the set has written, read back by the game's own readers: the added
// statements take effect behind those written before, which still count; a file that is not there gets
// nothing.
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_types.h"
#include "tests/tools/desc/basic_set_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int32_t FIXED_ONE = 256;

class DescWriterTest : public BasicSetTest {};

TEST_F(DescWriterTest, AddedStatementsTakeEffectBehindTheDescriptionsOwn) {
    writeBasicSet();
    ASSERT_TRUE(writer_.appendLines("shots\\shell", {"destroyland most"}));
    ASSERT_TRUE(writer_.appendLines("units\\tank", {"reload1 2 4"}));
    loadWrittenSet();

    Desc* found = nullptr;
    ASSERT_TRUE(shotsKind().find("shell", &found, DescNone::REFUSED));
    const ShotDesc* shell = asShotDesc(found);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->destroyLand, 1u << LAND_MOST);
    EXPECT_EQ(shell->hitId, hitIdByName("shell"));

    const UnitDesc* tank = findUnit<UnitDesc>("tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->reload1Cost, 2);
    EXPECT_EQ(tank->reload1Time, 4 * FIXED_ONE);
    EXPECT_GT(tank->ammo1, 0);
}

TEST_F(DescWriterTest, AFileThatIsNotThereGetsNothing) {
    EXPECT_FALSE(writer_.appendLines("shots\\nothing", {"destroyland most"}));
    EXPECT_FALSE(std::filesystem::exists(writer_.pathOf("shots\\nothing")));
}

} // namespace
