/*
 * Feeds text statements to unit descriptions and checks the stored values, the answers and the
 * logged errors. The first tests work on descriptions built in place and need only the misc name
 * lists. The lookup tests write description folders, remount and load them, because explosions,
 * borrowed graphics and crew units refer to other descriptions by name. Explosions and borrowed
 * graphics resolve while a line is parsed, so their targets must already be loaded, whereas crew
 * units wait for the link step. Linking also settles values that depend on several keys, such as
 * the final walk mask and the backward speed.
 */
#include "engine/text/tokenizer.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

class UnitDescTest : public DescTest {
  protected:
    void SetUp() override { loadMisc(); }
    // Feeds the statements in order; the answer of the last.
    static int parse(UnitDesc& desc, const std::vector<std::string>& lines) {
        int answer = 0;
        for (const std::string& line : lines) {
            Tokenizer words = statement(line);
            answer = desc.parseLine(words);
        }
        return answer;
    }
};

TEST_F(UnitDescTest, DefaultsOfTheBaseClass) {
    UnitDesc desc("plain");
    EXPECT_TRUE(desc.hasFlag(UDF_UNIT));
    EXPECT_FALSE(desc.hasFlag(UDF_MOVING));
    EXPECT_EQ(desc.sight.base, 1);
    EXPECT_EQ(desc.alarmRange.spread, 1);
    EXPECT_EQ(desc.walkMask, WALK_MASK_DEFAULT);
    // Armour is kept as the amount that passes through, out of 256, so 256 means that nothing is
    // blocked.
    EXPECT_EQ(desc.armor[5][2].base, 256);
    EXPECT_EQ(desc.scoreType, 100);
    EXPECT_EQ(desc.moraleNoAttack, -10922);
    EXPECT_FLOAT_EQ(desc.hellTimeFactor, 1.0f);
    EXPECT_EQ(desc.isMobile(), 0);
}

TEST_F(UnitDescTest, ValuePairsAndClampedValues) {
    UnitDesc desc("t");
    // The lower value 0 is raised to 1 and the spread comes out as 30, so sight tops out at 31
    // instead of the written 40.
    ASSERT_EQ(parse(desc, {"sight 0 40"}), 1);
    EXPECT_EQ(desc.sight.base, 1);
    EXPECT_EQ(desc.sight.spread, 30);
    // Times are stored in 1/256 steps: 1.5 becomes 384 and 0.25 becomes 64. The costs in front of
    // them stay plain integers.
    ASSERT_EQ(parse(desc, {"reload1 2 1.5", "repair 7 0.25"}), 1);
    EXPECT_EQ(desc.reload1Cost, 2);
    EXPECT_EQ(desc.reload1Time, 384);
    EXPECT_EQ(desc.repairCost, 7);
    EXPECT_EQ(desc.repairTime, 64);
    // Each of these three values lies above its limit and is cut to it rather than refused.
    ASSERT_EQ(parse(desc, {"moralemax 40000", "kamikazepctg 150", "permanentanimask 999"}), 1);
    EXPECT_EQ(desc.moraleMax, 32767);
    EXPECT_EQ(desc.kamikazePctg, 100);
    EXPECT_EQ(desc.permanentAniMask, 255);
    // A pair is written as lower and upper value but stored as base and spread, so "4 9" gives 4
    // and 5. The fractional keys scale by 256 as well: 0.5 and 1.5 give base 128 and spread 256.
    ASSERT_EQ(parse(desc, {"alarmrange 4 9", "expa_loosehp 0.5 1.5", "crew_ver 0.75"}), 1);
    EXPECT_EQ(desc.alarmRange.base, 4);
    EXPECT_EQ(desc.alarmRange.spread, 5);
    EXPECT_EQ(desc.expaLoseHp.base, 128);
    EXPECT_EQ(desc.expaLoseHp.spread, 256);
    EXPECT_EQ(desc.crewVer.base, 192);
    ASSERT_EQ(parse(desc, {"health 50", "health 80", "radius", "mech 5"}), 1);
    EXPECT_EQ(desc.health, 80); // the last value wins
    EXPECT_EQ(desc.radius, 0);  // a missing word reads 0
    EXPECT_EQ(desc.mech, 1);
}

// Each key on a fresh description, so that every other value keeps its default.
TEST_F(UnitDescTest, HugeTimesSaturateAndPairsTooFarApartAreRefused) {
    ArmourDesc desc("t");
    // 1e30 * 256 is far outside int32_t. The result has to be limited before the conversion, since
    // converting an out-of-range floating value to an integer is undefined behaviour in C++.
    ASSERT_EQ(parse(desc, {"reload1 1 1e30"}), 1);
    EXPECT_EQ(desc.reload1Time, INT32_MAX);
    ASSERT_EQ(parse(desc, {"repair 1 -1e30"}), 1);
    EXPECT_EQ(desc.repairTime, INT32_MIN);
    ASSERT_EQ(parse(desc, {"alarmrange 4 9"}), 1);
    // The spread would be 4294967295, which does not fit int32_t. The statement is refused as a
    // whole and the pair from the line before stays in place.
    EXPECT_EQ(parse(desc, {"alarmrange -2147483648 2147483647"}), 0);
    EXPECT_EQ(desc.alarmRange.base, 4);
    EXPECT_EQ(desc.alarmRange.spread, 5);
}

TEST_F(UnitDescTest, EveryValueKeyFillsItsValueWithItsScale) {
    using Value = int32_t (*)(const ArmourDesc&);
    // Each row pairs a statement with a captureless lambda that reads one field, so keys that fill
    // two fields, such as sight or reload1, appear in two rows. Narrower fields are widened to
    // int32_t to fit the common signature.
    struct Case {
        const char* line;
        Value value;
        int32_t expected;
    };
    // The rows pin down scaling and limits side by side. On/off keys turn other non-zero numbers
    // into 1, as in "mech 3", while keys such as canattackpoint keep the number. The upper limit
    // of moralemax has no matching lower one at -40000. Times are rounded but movespeed is cut, so
    // 0.999 gives 256 in repair and 255 in movespeed. A numeric camouflage is stored 4 higher than
    // written, so 3 becomes 7.
    const Case cases[] = {
        {"selector 3", [](const ArmourDesc& d) { return d.selector; }, 3},
        {"health 250", [](const ArmourDesc& d) { return d.health; }, 250},
        {"ammo1 40", [](const ArmourDesc& d) { return d.ammo1; }, 40},
        {"ammo2 12", [](const ArmourDesc& d) { return d.ammo2; }, 12},
        {"scandelay 6", [](const ArmourDesc& d) { return d.scanDelay; }, 6},
        {"canattackpoint 2", [](const ArmourDesc& d) { return d.canAttackPoint; }, 2},
        {"radius 14", [](const ArmourDesc& d) { return d.radius; }, 14},
        {"paraani 5", [](const ArmourDesc& d) { return d.paraAni; }, 5},
        {"icon 21", [](const ArmourDesc& d) { return d.icon; }, 21},
        {"scorevalue 300", [](const ArmourDesc& d) { return d.scoreValue; }, 300},
        {"marad 4", [](const ArmourDesc& d) { return d.marad; }, 4},
        {"moraleresist 1000", [](const ArmourDesc& d) { return d.moraleResist; }, 1000},
        {"moralenoattack -5000", [](const ArmourDesc& d) { return d.moraleNoAttack; }, -5000},
        {"moralerndmove -20000", [](const ArmourDesc& d) { return d.moraleRndMove; }, -20000},
        {"moralerage 20000", [](const ArmourDesc& d) { return d.moraleRage; }, 20000},
        {"stock 6", [](const ArmourDesc& d) { return d.stock; }, 6},
        {"movecrew 1", [](const ArmourDesc& d) { return d.moveCrew; }, 1},
        {"attackcrew 2", [](const ArmourDesc& d) { return d.attackCrew; }, 2},
        {"crew_number 4", [](const ArmourDesc& d) { return d.crewNumber; }, 4},
        {"moralemax 50000", [](const ArmourDesc& d) { return d.moraleMax; }, 32767},
        {"moralemax -40000", [](const ArmourDesc& d) { return d.moraleMax; }, -40000},
        {"kamikazepctg 35", [](const ArmourDesc& d) { return int32_t{d.kamikazePctg}; }, 35},
        {"kamikazepctg -2", [](const ArmourDesc& d) { return int32_t{d.kamikazePctg}; }, 0},
        {"permanentanimask 300", [](const ArmourDesc& d) { return int32_t{d.permanentAniMask}; }, 255},
        {"mech 3", [](const ArmourDesc& d) { return d.mech; }, 1},
        {"canbecrushed 1", [](const ArmourDesc& d) { return d.canBeCrushed; }, 1},
        {"crewcanbehealed 2", [](const ArmourDesc& d) { return int32_t{d.crewCanBeHealed}; }, 1},
        {"passcanfire 1", [](const ArmourDesc& d) { return int32_t{d.passCanFire}; }, 1},
        {"canbepara 5", [](const ArmourDesc& d) { return int32_t{d.canBePara}; }, 1},
        {"cannotmove 1", [](const ArmourDesc& d) { return int32_t{d.cannotMove}; }, 1},
        {"sight 3 8", [](const ArmourDesc& d) { return d.sight.base; }, 3},
        {"sight 3 8", [](const ArmourDesc& d) { return d.sight.spread; }, 5},
        {"alarmrange 2 6", [](const ArmourDesc& d) { return d.alarmRange.spread; }, 4},
        {"expa_loosehp 0.25 0.75", [](const ArmourDesc& d) { return d.expaLoseHp.base; }, 64},
        {"expa_loosehp 0.25 0.75", [](const ArmourDesc& d) { return d.expaLoseHp.spread; }, 128},
        {"crew_ver 0.5", [](const ArmourDesc& d) { return d.crewVer.base; }, 128},
        {"helltimefactor 1.5",
         [](const ArmourDesc& d) { return static_cast<int32_t>(d.hellTimeFactor * 100); }, 150},
        {"walkonground 0", [](const ArmourDesc& d) { return int32_t{d.walkMask}; }, 0x00FF},
        {"walkonwater 1", [](const ArmourDesc& d) { return int32_t{d.walkMask}; }, 0x0000},
        {"walkonshallows 0", [](const ArmourDesc& d) { return int32_t{d.walkMask}; }, 0x0FF0},
        {"targettype car", [](const ArmourDesc& d) { return d.targetType; }, 3},
        {"camouflage russian", [](const ArmourDesc& d) { return d.camouflage; }, NATION_RUSSIAN},
        {"camouflage 3", [](const ArmourDesc& d) { return d.camouflage; }, 7},
        {"dirboomtype small", [](const ArmourDesc& d) { return d.dirBoomType; }, 3},
        {"radboomtype big", [](const ArmourDesc& d) { return d.radBoomType; }, 4},
        {"seltype single", [](const ArmourDesc& d) { return d.selType; }, 0},
        {"scoretype aa", [](const ArmourDesc& d) { return d.scoreType; }, 6},
        {"native american", [](const ArmourDesc& d) { return d.native; }, NATION_AMERICAN},
        {"soundtype tanker", [](const ArmourDesc& d) { return int32_t{d.soundType}; }, 1},
        {"attackpref car 9", [](const ArmourDesc& d) { return d.attackPref[3]; }, 9},
        {"reload1 3 0.5", [](const ArmourDesc& d) { return d.reload1Cost; }, 3},
        {"reload1 3 0.5", [](const ArmourDesc& d) { return d.reload1Time; }, 128},
        {"reload2 4 2", [](const ArmourDesc& d) { return d.reload2Cost; }, 4},
        {"reload2 4 2", [](const ArmourDesc& d) { return d.reload2Time; }, 512},
        {"repair 1 0.999", [](const ArmourDesc& d) { return d.repairTime; }, 256}, // 255.74 rounded
        {"turndelay 2 7", [](const ArmourDesc& d) { return d.turnDelay.spread; }, 5},
        {"longunit 4", [](const ArmourDesc& d) { return int32_t{d.longUnit}; }, 1},
        {"engine whell", [](const ArmourDesc& d) { return d.engine; }, 1},
        {"movespeed 2 3", [](const ArmourDesc& d) { return d.moveSpeed.base; }, 512},
        {"movespeed 2 3", [](const ArmourDesc& d) { return d.moveSpeed.spread; }, 256},
        {"movespeed 0.999 0", [](const ArmourDesc& d) { return d.moveSpeed.base; }, 255}, // cut, not rounded
        {"expa_crush 10 30", [](const ArmourDesc& d) { return d.expaCrush.spread; }, 20},
        {"ignoremines 1", [](const ArmourDesc& d) { return d.ignoreMines; }, 1},
        {"press_possibility 80", [](const ArmourDesc& d) { return d.pressPossibility; }, 80},
        {"doubletrace 9", [](const ArmourDesc& d) { return int32_t{d.doubleTrace}; }, 1},
        {"movedamagehp 30", [](const ArmourDesc& d) { return d.moveDamageHp; }, 30},
        {"canmovebackward 1", [](const ArmourDesc& d) { return d.canMoveBackward; }, 1},
        {"backmovespeed 0.5 1", [](const ArmourDesc& d) { return d.backMoveSpeed.base; }, 128},
        {"backmovespeed 0.5 1", [](const ArmourDesc& d) { return d.backMoveSpeed.spread; }, 128},
        {"bonus_shotrange 2", [](const ArmourDesc& d) { return d.bonusShotRange; }, 2},
        {"bonus_shotdeadzone 1", [](const ArmourDesc& d) { return d.bonusShotDeadzone; }, 1},
        {"bonus_sight 3", [](const ArmourDesc& d) { return d.bonusSight; }, 3},
    };
    for (const Case& c : cases) {
        // A new description for each row keeps rows from affecting each other: the three walkon
        // keys all change the same mask, and their expected values start from its default. An
        // armour description is used because it takes the vehicle keys as well as the basic ones.
        ArmourDesc desc("a");
        EXPECT_EQ(parse(desc, {c.line}), 1) << c.line;
        EXPECT_EQ(c.value(desc), c.expected) << c.line;
    }
    EXPECT_TRUE(log_.linesStartingWith("KZ_").empty());
}

// A set bit in the mask forbids terrain. The default 0x00F0 forbids water, so "walkonwater 1"
// clears it to 0; "walkonground 0" then adds 0x000F and "walkonshallows 0" adds 0x0F00, which
// makes 0x0F0F.
TEST_F(UnitDescTest, WalkMasks) {
    UnitDesc desc("t");
    ASSERT_EQ(parse(desc, {"walkonwater 1"}), 1);
    EXPECT_EQ(desc.walkMask, 0x0000);
    ASSERT_EQ(parse(desc, {"walkonground 0"}), 1);
    EXPECT_EQ(desc.walkMask, 0x000F);
    ASSERT_EQ(parse(desc, {"walkonshallows 0", "cannotmove 1"}), 1);
    EXPECT_EQ(desc.walkMask, 0x0F0F);
    // Parsing cannotmove leaves the mask alone; linking then replaces it as a whole, so the walkon
    // keys have no effect on such a unit, wherever they stand in the file.
    ASSERT_EQ(desc.link(), 1);
    EXPECT_EQ(desc.walkMask, WALK_MASK_NOWHERE);
}

TEST_F(UnitDescTest, ArmorRowsTakeBlockedAmountsAsPassThroughPairs) {
    UnitDesc desc("t");
    // The words give blocked amounts, and the stored pair is 256 minus each. Blocking 56 to 200
    // passes 200 down to 56, hence base 200 and spread 56 - 200 = -144. Columns without words hold
    // 256 and 0, which blocks nothing.
    ASSERT_EQ(parse(desc, {"armor shell 56 200"}), 1);
    EXPECT_EQ(desc.armor[1][0].base, 200);
    EXPECT_EQ(desc.armor[1][0].spread, -144);
    EXPECT_EQ(desc.armor[1][1].base, 256);
    EXPECT_EQ(desc.armor[1][1].spread, 0);
    EXPECT_EQ(desc.armor[1][2].base, 256);
    ASSERT_EQ(parse(desc, {"protection bullet 10 20 30 40 50 60"}), 1);
    // The third pair, 50 and 60, lands in the third column: 256 - 50 = 206, and the spread is 196
    // - 206 = -10.
    EXPECT_EQ(desc.protection[0][2].base, 206);
    EXPECT_EQ(desc.protection[0][2].spread, -10);
    EXPECT_EQ(parse(desc, {"armor laser 1 2"}), 0);
    EXPECT_TRUE(reported("KZ_DESC_MISC", "Invalid HitID laser.\n"));
}

TEST_F(UnitDescTest, NamesAreKeptAsWrittenAndShortNamesStayTerminated) {
    UnitDesc desc("t");
    // Quotes keep the three words of the name together as one. The short name holds 12 characters,
    // so the sixteen letters are cut after L.
    ASSERT_EQ(parse(desc, {"name \"Tiger Ausf E\"", "shortname ABCDEFGHIJKLMNOP"}), 1);
    EXPECT_STREQ(desc.displayName, "Tiger Ausf E");
    EXPECT_STREQ(desc.shortName, "ABCDEFGHIJKL");
    // A shorter name after a longer one must end at its own last letter, with nothing of the old
    // text showing behind it.
    ASSERT_EQ(parse(desc, {"shortname Tiger"}), 1);
    EXPECT_STREQ(desc.shortName, "Tiger");
}

TEST_F(UnitDescTest, NameListKeysStopOrGoOnAsTheirListsSay) {
    UnitDesc desc("t");
    struct Case {
        const char* line;
        int answer;
    };
    // An unknown name is handled in two ways. For targettype, seltype, scoretype and dirboomtype
    // it refuses the line, while native and soundtype take the line and store their "none" value.
    // Camouflage also takes the numbers 1 to 11; 0 and 12 fall outside and are refused.
    const Case cases[] = {
        {"targettype tank", 1},    {"targettype ufo", 0},      {"seltype group", 1},
        {"seltype ufo", 0},        {"seltype none", 1},        {"scoretype gun", 1},
        {"scoretype ufo", 0},      {"dirboomtype big", 1},     {"radboomtype none", 1},
        {"dirboomtype ufo", 0},    {"dirboomtype", 0},         {"native japanese", 1},
        {"native martian", 1},     {"soundtype robot", 1},     {"camouflage british", 1},
        {"camouflage 12", 0},      {"camouflage 0", 0},        {"camouflage 11", 1},
        {"attackpref air 5", 1},   {"attackpref bunker 5", 0}, {"attackpref ufo 5", 0},
        {"helltimefactor 2.5", 1}, {"nonsense 1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(desc, {c.line}), c.answer) << c.line;
    // All rows ran on one description, so these checks also show that refused lines changed
    // nothing: targetType is still that of tank although "ufo" came later, and dirBoomType still
    // that of big.
    EXPECT_EQ(desc.targetType, 1);
    EXPECT_EQ(desc.selType, SEL_TYPE_NONE);
    EXPECT_EQ(desc.scoreType, 1);
    EXPECT_EQ(desc.dirBoomType, 4);
    EXPECT_EQ(desc.radBoomType, MISC_TYPE_NONE);
    // The unknown "martian" was accepted and so overwrote the value set by "japanese".
    EXPECT_EQ(desc.native, -1);
    EXPECT_EQ(desc.soundType, SOUND_TYPE_NONE);
    // The last accepted camouflage was 11, stored as 11 + 4 = 15.
    EXPECT_EQ(desc.camouflage, 15);
    EXPECT_EQ(desc.attackPref[4], 5);
    EXPECT_FLOAT_EQ(desc.hellTimeFactor, 2.5f);
}

TEST_F(UnitDescTest, TooFewWordsAreReported) {
    UnitDesc desc("t");
    for (const char* line : {"sight 5", "health", "reload2 1", "walkonwater", "name"})
        EXPECT_EQ(parse(desc, {line}), 0) << line;
    // The reported count includes the key itself, so "sight 5" counts as 2 words and a bare
    // "health" as 1.
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (2) for sight"));
    EXPECT_TRUE(reported("KZ_UNITS_DESC", "to few params (1) for health"));
    // One error for each of the five lines, so none is refused silently or reported twice.
    EXPECT_EQ(errors("KZ_UNITS_DESC").size(), 5u);
}

TEST_F(UnitDescTest, IdleSoundsTakeTheirDefaultVolumes) {
    UnitDesc desc("t");
    // Without a number the idle sound falls back to volume 0.03. In the second statement 0.9 is
    // the volume, the 0.5 after "load" becomes a delay of 500, and the final 1 sets the forced
    // flag.
    ASSERT_EQ(parse(desc, {"idlesnd_idle hum", "idlesnd_move roar 0.9 load 0.5 1"}), 1);
    EXPECT_FLOAT_EQ(desc.idleSoundIdle.volume, 0.03f);
    EXPECT_FLOAT_EQ(desc.idleSoundMove.volume, 0.9f);
    EXPECT_EQ(desc.idleSoundMove.delay, 500u);
    EXPECT_EQ(desc.idleSoundMove.forced, 1);
    EXPECT_EQ(parse(desc, {"idlesnd_idle"}), 0);
}

TEST_F(UnitDescTest, IntermediateClassesAddTheirKeysAndFlags) {
    ArmourDesc armour("a");
    // A description carries the flag of each class it derives from as well as its own, so code can
    // ask for a broad type such as UDF_MOVING without knowing the exact one.
    EXPECT_TRUE(armour.hasFlag(UDF_UNIT) && armour.hasFlag(UDF_MOVING) && armour.hasFlag(UDF_VEHICLE) &&
                armour.hasFlag(UDF_ARMOUR));
    EXPECT_EQ(armour.isMobile(), 1);
    EXPECT_EQ(armour.isSelfPropelled(), 1);
    // The last statement names an unknown track type but still answers 1: the error is logged and
    // engine becomes -1, replacing the value set by "whell". Since only that last answer is
    // returned, the checks below confirm the earlier statements.
    ASSERT_EQ(parse(armour, {"movespeed 1.5 2", "turndelay 3 5", "engine whell", "press_possibility 300",
                             "movedamagehp 4", "bonus_sight 2", "health 9", "engine hover"}),
              1);
    EXPECT_TRUE(reported("KZ_DESC_MISC", "Invalid TrackType hover.\n"));
    EXPECT_EQ(armour.engine, -1);
    EXPECT_EQ(armour.moveSpeed.base, 384);
    EXPECT_EQ(armour.moveSpeed.spread, 128);
    EXPECT_EQ(armour.turnDelay.spread, 2);
    EXPECT_EQ(armour.pressPossibility, 100);
    EXPECT_EQ(armour.moveDamageHp, 4);
    EXPECT_EQ(armour.health, 9);
    // The copy has to wait for linking, because only after all lines are read is it known that
    // backmovespeed was not given.
    ASSERT_EQ(armour.link(), 1);
    EXPECT_EQ(armour.backMoveSpeed.base, 384); // copied from movespeed when not given
    EXPECT_EQ(armour.backMoveSpeed.spread, 128);

    UnitDesc soldier("s");
    // UDF_ constants are bit numbers, not masks, so the flag must be shifted into place, in 64
    // bits to match classFlags. Setting it by hand makes a plain description pass as a soldier,
    // which is enough for acceptsPassenger.
    soldier.classFlags |= uint64_t{1} << UDF_SOLDIER;
    EXPECT_EQ(armour.acceptsPassenger(soldier), 1);
    EXPECT_EQ(armour.acceptsPassenger(armour), 0);

    StaticUnitDesc fixed("f");
    EXPECT_TRUE(fixed.hasFlag(UDF_STATIC));
    // A static unit does not know the movement keys, so movespeed is answered like any unknown
    // key.
    EXPECT_EQ(parse(fixed, {"movespeed 1 2"}), 0);
}

// Keys that name other descriptions, through a loaded folder.
class UnitDescLookupTest : public UnitDescTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because it loads the misc lists. The explosions must then be
        // loaded before a test parses a unit line that names one, since those names resolve at
        // once.
        UnitDescTest::SetUp();
        writer_.writeList("explosions", {{"standart", "boom"}, {"standart", "smoke"}});
        writer_.writeDesc("explosions", "boom", {});
        writer_.writeDesc("explosions", "smoke", {});
        remount();
        ASSERT_TRUE(explosionsKind().loadList());
        log_.clear();
    }
};

TEST_F(UnitDescLookupTest, ExplosionNamesResolveWhileParsing) {
    UnitDesc desc("t");
    // The statements cover a name in different case, a key that takes two names, and "none", which
    // is accepted and leaves a null pointer.
    ASSERT_EQ(parse(desc, {"dieexplosion Boom", "paraexplosions smoke none", "groundtrace none"}), 1);
    Desc* boom = nullptr;
    ASSERT_TRUE(explosionsKind().find("boom", &boom, DescNone::REFUSED));
    // Comparing pointers shows that the unit refers to the loaded description itself and not to a
    // copy of it.
    EXPECT_EQ(desc.dieExplosion, boom);
    EXPECT_STREQ(desc.paraExplosion1->name, "smoke");
    EXPECT_EQ(desc.paraExplosion2, nullptr);
    EXPECT_EQ(parse(desc, {"removeexplosion fizzle"}), 0);
    EXPECT_TRUE(reported("KZ_DESC", "Unknown explosions desc fizzle"));
}

TEST_F(UnitDescLookupTest, GraphicsAreBorrowedOnlyFromDescriptionsListedEarlier) {
    writer_.writeList("units", {{"tank", "base"}, {"tank", "copy"}, {"tank", "later"}});
    writer_.writeDesc("units", "base", {"file TankGfx"});
    // A leading "!" means that the rest is the name of a description to borrow graphics from, not
    // a file. The name is matched without regard to case.
    writer_.writeDesc("units", "copy", {"file !BASE"});
    writer_.writeDesc("units", "later", {"file !later"});
    remount();
    // One bad line makes the whole load answer false, yet the entries stay in the list, which is
    // why the others can still be examined below.
    EXPECT_FALSE(unitsKind().loadList());
    // A description borrowing from itself is refused.
    EXPECT_TRUE(reported("KZ_DESC", "Error in units \"later\" desc line: file !later\n"));
    // New descriptions are put at the head, so the list runs backwards from the file: later, copy,
    // base.
    auto* copy = static_cast<UnitDesc*>(unitsKind().head->next);
    auto* base = static_cast<UnitDesc*>(copy->next);
    EXPECT_STREQ(base->fileName, "TankGfx");
    // Borrowing sets only the pointer and leaves the file name empty, so a description has either
    // its own file or a source.
    EXPECT_EQ(copy->borrowFrom, base);
    EXPECT_STREQ(copy->fileName, "");
}

TEST_F(UnitDescLookupTest, BorrowingFromADescriptionListedLaterFails) {
    writer_.writeList("units", {{"tank", "copy"}, {"tank", "base"}});
    // The copy is parsed before base exists, and the name is looked up at that moment, so the same
    // line that works in the opposite order fails here.
    writer_.writeDesc("units", "copy", {"file !base"});
    writer_.writeDesc("units", "base", {"file TankGfx"});
    remount();
    EXPECT_FALSE(unitsKind().loadList());
    EXPECT_TRUE(reported("KZ_DESC", "Unknown units desc base"));
}

TEST_F(UnitDescLookupTest, CrewUnitsResolveWhenLinkedAndTheLastNameCounts) {
    writer_.writeList("units", {{"guner", "rifle"}, {"atg", "pak"}});
    writer_.writeDesc("units", "rifle", {"health 3"});
    // The unknown "nobody" causes no error, because the second crew_unit replaces the stored name
    // before anything is looked up.
    writer_.writeDesc("units", "pak", {"crew_unit nobody", "crew_unit RIFLE", "crew_number 3"});
    remount();
    ASSERT_TRUE(unitsKind().loadList());
    auto* pak = static_cast<UnitDesc*>(unitsKind().head);
    // Until linking, the crew unit exists only as a name, kept in lower case. This lets a crew be
    // listed after the unit that uses it.
    ASSERT_NE(pak->crewUnitName, nullptr);
    EXPECT_STREQ(pak->crewUnitName, "rifle");
    ASSERT_TRUE(unitsKind().linkAll());
    // Linking turns the name into a pointer and clears the name. The next entry is rifle, since
    // pak was loaded last and stands at the head.
    EXPECT_EQ(pak->crewUnit, pak->next);
    EXPECT_EQ(pak->crewUnitName, nullptr);
    EXPECT_EQ(pak->crewNumber, 3);
}

// Records the descriptions whose graphics it was told about.
class BorrowingDesc final : public UnitDesc {
  public:
    using UnitDesc::UnitDesc;
    void graphicsLoaded(UnitDesc& source) override { told.push_back(source.name); }
    std::vector<std::string> told;
};

TEST_F(UnitDescTest, GraphicsLoadedReachesEveryUnitDescriptionOfTheUnitsKind) {
    BorrowingDesc first("first");
    BorrowingDesc second("second");
    UnitDesc source("source");
    // The list is built by hand as second, then first, with objects on the stack. The source
    // itself stays outside the list.
    second.next = &first;
    unitsKind().head = &second;
    unitsKind().notifyGraphicsLoaded(source);
    // The head must be reset before the test ends, or the kind would keep a pointer to stack
    // objects that no longer exist.
    unitsKind().head = nullptr;
    // Other kinds hold no unit descriptions, whatever their lists look like.
    shotsKind().head = &second;
    shotsKind().notifyGraphicsLoaded(source);
    shotsKind().head = nullptr;
    // Exactly one entry each: a second "source" would mean that the call through the shots kind
    // had reached them too.
    EXPECT_EQ(first.told, std::vector<std::string>{"source"});
    EXPECT_EQ(second.told, std::vector<std::string>{"source"});
}

} // namespace
