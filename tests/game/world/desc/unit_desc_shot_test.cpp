#include "engine/text/tokenizer.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <string>

namespace {

class UnitDescShotTest : public DescTest {
  protected:
    void SetUp() override {
        loadMisc();
        writer_.writeList("animat", {{"animat", "flash"}});
        writer_.writeDesc("animat", "flash", {});
        writer_.writeList("shots", {{"invis", "bullet"}, {"rocket", "rkt"}});
        writer_.writeDesc("shots", "bullet", {});
        writer_.writeDesc("shots", "rkt", {});
        remount();
        ASSERT_TRUE(animatKind().loadList());
        ASSERT_TRUE(shotsKind().loadList());
        weapon_.init();
        log_.clear();
    }
    int parse(const std::string& line, int n = 0) {
        Tokenizer words = statement(line);
        return weapon_.parse(words, n);
    }
    // The value of a pair for a skill 0..32767.
    static int32_t at(const ValuePair& pair, int32_t skill) {
        return pair.base + ((pair.spread * skill) >> 15);
    }

    UnitDescShot weapon_{};
};

TEST_F(UnitDescShotTest, DefaultsUseNoAmmunition) {
    EXPECT_EQ(weapon_.shot, nullptr);
    EXPECT_EQ(weapon_.ammoSlot, 0);
    EXPECT_EQ(weapon_.ammoPerShot, AMMO_UNUSED);
    EXPECT_EQ(weapon_.range.spread, 0);
}

TEST_F(UnitDescShotTest, RangePairsGrowWithSkill) {
    ASSERT_EQ(parse("shot_range 100 200"), 1);
    EXPECT_EQ(at(weapon_.range, 0), 100);
    EXPECT_EQ(at(weapon_.range, 16384), 150);
    EXPECT_EQ(at(weapon_.range, 32768), 200);
    EXPECT_EQ(parse("shot_damage 5"), 0);
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (2) for shot_damage"));
}

TEST_F(UnitDescShotTest, UseAmmoForms) {
    struct Case {
        const char* line;
        int answer;
        int slot;
        int perShot;
    };
    const Case cases[] = {
        {"shot_useammo none", 1, 0, AMMO_UNUSED},
        {"shot_useammo 2 3", 1, 1, 3},
        {"shot_useammo 0 5", 1, 0, AMMO_UNUSED},
        {"shot_useammo 1 4", 1, 0, 4},
        {"shot_useammo 3 1", 0, 0, 4}, // a third counter does not exist: refused, unchanged
        {"shot_useammo -1 1", 0, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.line), c.answer) << c.line;
        EXPECT_EQ(weapon_.ammoSlot, c.slot) << c.line;
        EXPECT_EQ(weapon_.ammoPerShot, c.perShot) << c.line;
    }
}

TEST_F(UnitDescShotTest, KeysBelongToTheirWeaponNumber) {
    EXPECT_EQ(parse("shot1_delay 3 4", 1), 1);
    EXPECT_EQ(weapon_.delay.base, 3);
    EXPECT_EQ(parse("shot_delay 5 6", 1), 0);
    EXPECT_EQ(parse("shot2_delay 5 6", 1), 0);
    EXPECT_EQ(parse("health 5", 0), 0);
    EXPECT_EQ(parse("shot_unknownsuffix 1 2", 0), 0);
    EXPECT_EQ(weapon_.delay.base, 3);
    EXPECT_TRUE(log_.linesStartingWith("KZ_").empty());
}

TEST_F(UnitDescShotTest, ShotAnimationAndSoundNames) {
    ASSERT_EQ(parse("shot_id Bullet"), 1);
    EXPECT_STREQ(weapon_.shot->name, "bullet");
    EXPECT_EQ(parse("shot_id none"), 0); // "none" is no shot
    EXPECT_TRUE(reported("KZ_DESC", "Unknown shots desc none"));
    ASSERT_EQ(parse("shot_animation flash"), 1);
    EXPECT_STREQ(weapon_.animation->name, "flash");
    ASSERT_EQ(parse("shot_animation none"), 1);
    EXPECT_EQ(weapon_.animation, nullptr);
    ASSERT_EQ(parse("shot_sound bang"), 1);
    EXPECT_FLOAT_EQ(weapon_.sound.volume, 0.5f);
    ASSERT_EQ(parse("shot_endburstsound clack 0.1 ; 9"), 1);
    EXPECT_FLOAT_EQ(weapon_.endBurstSound.volume, 0.1f);
    EXPECT_EQ(weapon_.endBurstSound.delay, 0u);
}

} // namespace
