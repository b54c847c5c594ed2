/*
 * Loads a small set of animation and shot descriptions from written files, then feeds single
 * statements to a weapon's parser and checks the fields, the answer and the log. An answer of 1
 * means the statement was taken, 0 that it was refused or is not this weapon's key. One weapon
 * object serves a whole test, so later checks can rely on what earlier statements left behind. The
 * last test also runs movement smoke through an armour description, which reads the same kind of
 * animation reference.
 */
#include "engine/text/tokenizer.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <string>

namespace {

class UnitDescShotTest : public DescTest {
  protected:
    // The files must be written before the remount and the lists loaded after it, because
    // statements such as shot_id look their names up in the loaded kinds. Clearing the log last
    // keeps messages from loading out of the tests' own log checks.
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
        // The spread is the distance from base to the upper value, scaled by skill / 32768. For
        // "100 200" at skill 16384 this gives 100 + ((100 * 16384) >> 15) = 150.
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
    // Skill 32767 would give only 199, because the shift cuts 99.99 down to 99; 32768 is needed to
    // reach the written upper value exactly.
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
    // The rows share one weapon, so their order matters: the refused rows expect the slot and
    // amount left by "1 4". Counters are written from 1 and stored from 0, and counter 0 means no
    // ammunition, whatever amount follows it.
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
    // With number 1 only the prefix "shot1_" matches. A key with another prefix or an unknown
    // suffix is answered with 0 but not logged, as the last check of this test confirms.
    EXPECT_EQ(parse("shot_delay 5 6", 1), 0);
    EXPECT_EQ(parse("shot2_delay 5 6", 1), 0);
    EXPECT_EQ(parse("health 5", 0), 0);
    EXPECT_EQ(parse("shot_unknownsuffix 1 2", 0), 0);
    EXPECT_EQ(weapon_.delay.base, 3);
    EXPECT_TRUE(log_.linesStartingWith("KZ_").empty());
}

TEST_F(UnitDescShotTest, ShotAnimationAndSoundNames) {
    // Names are matched without regard to case, so "Bullet" finds the description listed as
    // "bullet".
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
    // The 9 after the semicolon is not read as a delay, which therefore stays 0.
    ASSERT_EQ(parse("shot_endburstsound clack 0.1 ; 9"), 1);
    EXPECT_FLOAT_EQ(weapon_.endBurstSound.volume, 0.1f);
    EXPECT_EQ(weapon_.endBurstSound.delay, 0u);
}

// The muzzle flash and the movement smoke are animation references: a default layer (3 for the flash,
// 6 for the smoke) unless the statement names one, then the offsets and the standalone byte.
TEST_F(UnitDescShotTest, MuzzleFlashAndMoveSmokeAreAnimationReferences) {
    ASSERT_EQ(parse("shot_animat flash"), 1);
    ASSERT_NE(weapon_.animat.animation, nullptr);
    EXPECT_STREQ(weapon_.animat.animation->name, "flash");
    EXPECT_EQ(weapon_.animat.layer, 3);
    // Naming fl_smoke replaces the flash's default layer 3 with 6; the numbers after it are dx,
    // dy, dz and the standalone byte, in that order.
    ASSERT_EQ(parse("shot_animat flash fl_smoke 4 -2 7 1"), 1);
    EXPECT_EQ(weapon_.animat.layer, 6);
    EXPECT_EQ(weapon_.animat.dx, 4);
    EXPECT_EQ(weapon_.animat.dy, -2);
    EXPECT_EQ(weapon_.animat.dz, 7);
    EXPECT_EQ(weapon_.animat.standalone, 1);
    EXPECT_EQ(parse("shot_animat smoke"), 0); // no such animation
    // A known animation is not enough: an unknown layer name refuses the statement too.
    EXPECT_EQ(parse("shot_animat flash fl_nowhere"), 0);

    ArmourDesc armour("t");
    EXPECT_EQ(armour.moveSmoke.animation, nullptr);
    Tokenizer words = statement("movesmoke flash");
    ASSERT_TRUE(armour.parseLine(words));
    ASSERT_NE(armour.moveSmoke.animation, nullptr);
    EXPECT_EQ(armour.moveSmoke.layer, 6);
    words = statement("movesmoke flash fl_tank 0 0 3");
    ASSERT_TRUE(armour.parseLine(words));
    EXPECT_EQ(armour.moveSmoke.layer, 2);
    EXPECT_EQ(armour.moveSmoke.dz, 3);
    // Here "none" is accepted and clears the reference set before, while an unknown name is
    // refused.
    words = statement("movesmoke none");
    ASSERT_TRUE(armour.parseLine(words));
    EXPECT_EQ(armour.moveSmoke.animation, nullptr);
    words = statement("movesmoke nothing");
    EXPECT_FALSE(armour.parseLine(words));
}

} // namespace
