/*
 * Checks how the misc text files become the global miscTables: name lists turn into numbered
 * tables, and the lines of misc\misc fill the settings. A typical test writes a full set of files,
 * replaces some, remounts, loads, and then compares the tables and the exact error log. Later
 * tests use the loaded settings to work out damage through applyHitArmor. Several expected numbers
 * depend on order, since a name's number is its place in its list and boom types are numbered
 * after the ground types.
 */
#include "engine/frame/module_frame.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_script.h"
#include "game/world/desc/misc_tables.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The accessor returns a reference into the global tables, so after another load it shows the new
// values.
class MiscTablesTest : public DescTest {
  protected:
    // Loads the misc files with these "misc\misc" lines.
    void loadWithSettings(const std::vector<std::string>& lines) {
        // The full set is written first because a missing list file fails the load; writeMisc then
        // replaces only misc\misc. The function has to return void, as ASSERT_TRUE leaves it with
        // a plain return.
        writeMiscFiles();
        writer_.writeMisc(lines);
        remount();
        ASSERT_TRUE(loadMiscDesc());
    }
    const MiscSettings& settings() const { return miscTables.settings; }
};

TEST_F(MiscTablesTest, NameListsAreLoweredCutAndStopAtTheirCapacity) {
    writeMiscFiles();
    std::vector<std::string> hits;
    for (int i = 0; i < 20; ++i)
        hits.push_back("Hit" + std::to_string(i));
    writer_.writeNameList("hitsnames", hits);
    // The comment and the empty line take no number, which leaves two names. The long one is
    // lowered and cut to 15 characters.
    writer_.writeNameList("targettypes", {"- comment", "", "Very_Long_Target_Name", "b"});
    std::vector<std::string> grounds, booms;
    for (int i = 0; i < 16; ++i)
        grounds.push_back("g" + std::to_string(i));
    // Ground and boom types share one table. The 16 grounds fill places 0 to 15, b0 to b47 take 16
    // to 63, and b48 to b59 no longer fit.
    for (int i = 0; i < 60; ++i)
        booms.push_back("b" + std::to_string(i));
    writer_.writeNameList("groundtypes", grounds);
    writer_.writeNameList("boomtypes", booms);
    remount();
    ASSERT_TRUE(loadMiscDesc());
    EXPECT_EQ(miscTables.hitTypeCount, HIT_TYPE_CAPACITY);
    EXPECT_STREQ(miscTables.hitTypes[15].name, "hit15");
    EXPECT_EQ(miscTables.targetTypes.count, 2);
    EXPECT_STREQ(miscTables.targetTypes.names[0], "very_long_targe");
    EXPECT_EQ(miscTables.groundTypeCount, 16);
    EXPECT_EQ(miscTables.boomTypes.count, BOOM_TABLE_CAPACITY); // 48 boom types after 16 grounds
    EXPECT_EQ(boomTypeByName("b47"), 63);
    EXPECT_EQ(boomTypeByName("g3"), 3);
    EXPECT_EQ(groundTypeByName("b0"), MISC_TYPE_UNKNOWN); // ground lookups search the ground part only
}

// The three hit types of the standard files each use a different area, so a record filled from the
// wrong line would show.
TEST_F(MiscTablesTest, HitTypeLinesFillTheirRecords) {
    loadMisc();
    ASSERT_EQ(miscTables.hitTypeCount, 3);
    const HitType& bullet = miscTables.hitTypes[0];
    EXPECT_EQ(bullet.area, HIT_AREA_ONE);
    EXPECT_EQ(bullet.chance, 5090);
    const HitType& shell = miscTables.hitTypes[1];
    EXPECT_EQ(shell.radius, 64);
    EXPECT_EQ(shell.falloffStep, 8);
    EXPECT_EQ(shell.area, HIT_AREA_ALL);
    EXPECT_EQ(miscTables.hitTypes[2].area, HIT_AREA_AIR);
}

TEST_F(MiscTablesTest, AMissingListFileFailsTheLoad) {
    writeMiscFiles();
    // The file is removed after the full set is written and before the remount, so it is the only
    // thing missing.
    std::filesystem::remove(writer_.pathOf("selunittypes"));
    remount();
    EXPECT_FALSE(loadMiscDesc());
    EXPECT_TRUE(reported("KZFILE", "File not found selunittypes\n"));
}

// Unlike a missing list, a missing misc\misc fails the load without a message under KZ_DESC_MISC;
// the caller has only the return value.
TEST_F(MiscTablesTest, AMissingMiscFileFailsSilently) {
    writeMiscFiles();
    std::filesystem::remove(writer_.pathOf("misc\\misc"));
    remount();
    EXPECT_FALSE(loadMiscDesc());
    EXPECT_TRUE(errors("KZ_DESC_MISC").empty());
}

TEST_F(MiscTablesTest, LookupsAnswerTheirNumbersAndReportUnknownNames) {
    loadMisc();
    EXPECT_EQ(hitIdByName("shell"), 1);
    EXPECT_EQ(targetTypeByName("boat"), 9);
    EXPECT_EQ(groundTypeByName("water"), 1);
    // The three ground types take 0 to 2 and small takes 3, so big is 4.
    EXPECT_EQ(boomTypeByName("big"), 4);
    EXPECT_EQ(boomTypeByName("none"), MISC_TYPE_NONE);
    EXPECT_EQ(selTypeByName("group"), 1);
    EXPECT_EQ(selTypeByName("none"), MISC_TYPE_NONE);
    EXPECT_EQ(layerFlagByName("fl_onarmor"), 4);
    EXPECT_EQ(trackTypeByName("whell"), 1);
    EXPECT_EQ(nationByName("russian"), 4);
    EXPECT_EQ(unitClassByName("none"), 100);
    // The mask has the bit of the type's index: heavy has index 1, so 1 << 1 = 2. The word all
    // gives -1, which has every bit set.
    EXPECT_EQ(priceTypeMask("heavy"), 2);
    EXPECT_EQ(priceTypeMask("all"), -1);
    EXPECT_EQ(priceTypeIndex("heavy"), 1);
    // Must stand before the unknown names: it shows that known names, "none" included, log
    // nothing, and it leaves the log empty for the exact comparison below.
    EXPECT_TRUE(log_.lines().empty());

    EXPECT_EQ(hitIdByName("laser"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(targetTypeByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(groundTypeByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(boomTypeByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(selTypeByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(layerFlagByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(trackTypeByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(errors("KZ_DESC_MISC"),
              (std::vector<std::string>{"Invalid HitID laser.\n", "Invalid TargetType x.\n",
                                        "Invalid GroundType x.\n", "Invalid ExplosionType x.\n",
                                        "Invalid SelectUnitType x.\n", "Invalid FList ID x.\n",
                                        "Invalid TrackType x.\n"}));
    // These answer quietly.
    log_.clear();
    EXPECT_EQ(nationByName("x"), MISC_TYPE_UNKNOWN);
    EXPECT_EQ(unitClassByName("x"), MISC_TYPE_UNKNOWN);
    // An unknown price type gives 0, a mask with no bits, rather than MISC_TYPE_UNKNOWN.
    EXPECT_EQ(priceTypeMask("x"), 0);
    EXPECT_EQ(priceTypeIndex("x"), 0);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(MiscTablesTest, SettingsKeepTheirDefaultsUntilGiven) {
    loadWithSettings({"winscore 500", "ai_soldwaitgoin 5 20", "onarmoranitime 7"});
    EXPECT_EQ(settings().winScore, 500);
    EXPECT_EQ(settings().aiWaitPairs[AI_SOLD_WAIT_GOIN].base, 5);
    // A pair is written as two ends but kept as base and spread: "5 20" becomes 5 and 20 - 5 = 15.
    EXPECT_EQ(settings().aiWaitPairs[AI_SOLD_WAIT_GOIN].spread, 15);
    EXPECT_EQ(settings().aiWaitPairs[AI_TANK_WAIT_RND_MOVE].base, 160);
    EXPECT_EQ(settings().aiWaitPairs[AI_TANK_WAIT_RND_MOVE].spread, 200);
    EXPECT_EQ(settings().aiWaitPairs[AI_WAIT_PAIR_KEYED + 3].spread, 250); // (180, 430), no key
    EXPECT_EQ(settings().aiWaitValues[AI_KATYA_MIN_FIRE_UNITS], 12);
    EXPECT_EQ(settings().aiWaitValues[AI_WAIT_VALUE_KEYED], 32);
    EXPECT_EQ(settings().hellMaxPickupTime, 2147483647);
    EXPECT_EQ(settings().onArmorAniTime, 7);
    EXPECT_EQ(settings().onTurretAniTime, -1);
    EXPECT_EQ(settings().shipBoomType, BOOM_TYPE_NOT_GIVEN);

    // A second load starts from the defaults again.
    loadWithSettings({});
    // The first load set 500. Getting 0 here shows that a load resets the settings before reading,
    // so nothing carries over from an earlier one.
    EXPECT_EQ(settings().winScore, 0);
    EXPECT_EQ(settings().aiWaitPairs[AI_SOLD_WAIT_GOIN].base, 4);
}

// Each key gets a different number, so a value stored in the wrong setting cannot pass unnoticed.
TEST_F(MiscTablesTest, EveryValueKeyFillsItsSetting) {
    loadWithSettings({"reinforcement_flagbusy_wait 11", "hell_maxpickuptime 12", "hell_maxgointime 13",
                      "ai_waitleavegun 14", "loosescore 15", "onturretanitime 16", "ai_katyaminfireunits 17",
                      "ai_domwaitunload 18", "ai_trainwaitrndmove 19 29", "shipboomtype small"});
    EXPECT_EQ(settings().reinforcementFlagBusyWait, 11);
    EXPECT_EQ(settings().hellMaxPickupTime, 12);
    EXPECT_EQ(settings().hellMaxGoinTime, 13);
    EXPECT_EQ(settings().aiWaitLeaveGun, 14);
    EXPECT_EQ(settings().looseScore, 15);
    EXPECT_EQ(settings().onTurretAniTime, 16);
    EXPECT_EQ(settings().aiWaitValues[AI_KATYA_MIN_FIRE_UNITS], 17);
    EXPECT_EQ(settings().aiWaitValues[AI_DOM_WAIT_UNLOAD], 18);
    EXPECT_EQ(settings().aiWaitPairs[AI_TRAIN_WAIT_RND_MOVE].base, 19);
    EXPECT_EQ(settings().aiWaitPairs[AI_TRAIN_WAIT_RND_MOVE].spread, 10);
    EXPECT_EQ(settings().shipBoomType, 3); // after the three ground types
    EXPECT_TRUE(errors("KZ_DESC_MISC").empty());
}

TEST_F(MiscTablesTest, SoldierColoursTakeNationsOrNumbersOneToEleven) {
    // A nation name selects that nation's row, german being row 0, while the number 11 lands in
    // row 15. The numbers 12 and 0 lie just outside the accepted range on either side.
    loadWithSettings({"soldclr german 10 20 30", "soldclr 11 1 2 3", "soldclr 12 9 9 9", "soldclr 0 9 9 9"});
    EXPECT_EQ(settings().soldierColour[0][0], 10);
    EXPECT_EQ(settings().soldierColour[0][2], 30);
    EXPECT_EQ(settings().soldierColour[15][1], 2);
    // The rows between the two that were set must still hold -1, which also shows that the refused
    // lines wrote nothing there.
    for (int i = 1; i < 15; ++i)
        EXPECT_EQ(settings().soldierColour[i][0], -1) << i;
    // Refused lines are reported one by one and reading goes on.
    EXPECT_EQ(errors("KZ_DESC_MISC"),
              (std::vector<std::string>{"Error in \"desc\\misc\\misc\" key: soldclr\n",
                                        "Error in \"desc\\misc\\misc\" key: soldclr\n"}));
}

TEST_F(MiscTablesTest, RefusedStatementsAreReportedAndReadingGoesOn) {
    // The lines fail in different ways. Too few words and an unknown explosion type each log a
    // detail and then the key; the count of 3 includes the key itself. An unknown hit type logs
    // only its own message, and star score 11 is dropped with no message here. "shipboomtype none"
    // is a valid value.
    loadWithSettings({"mystery 1", "shot_armor shell 5", "shipboomtype nowhere", "shipboomtype none",
                      "starscore 11 99", "starscore 10 900", "shot_armor laser 1 2", "loosescore 3"});
    EXPECT_EQ(errors("KZ_DESC_MISC"),
              (std::vector<std::string>{
                  "Error in \"desc\\misc\\misc\" key: mystery\n", "to few params (3) for shot_armor",
                  "Error in \"desc\\misc\\misc\" key: shot_armor\n", "Invalid ExplosionType nowhere.\n",
                  "Error in \"desc\\misc\\misc\" key: shipboomtype\n", "Invalid HitID laser.\n"}));
    EXPECT_EQ(settings().shipBoomType, MISC_TYPE_NONE);
    // Star scores are numbered from 1 in the text and from 0 in the array, so "starscore 10" fills
    // the last place tested, index 9.
    EXPECT_EQ(settings().starScore[9], 900);
    EXPECT_EQ(settings().looseScore, 3);
}

TEST_F(MiscTablesTest, AFileIncludingItselfTwiceLoadsAndReportsEachIncludeLeftOver) {
    // A window that counts the boxes shown, for this test only.
    static int boxes = 0;
    struct CountingWindow {
        Win32Window window{};
        AppWindow app{};
        CountingWindow() {
            boxes = 0;
            // The callback is a lambda without captures, so it can reach the counter only because
            // that is static. For the same reason the constructor sets it back to 0.
            window.messageBox = [](HWND, const char*, const char*, UINT) {
                ++boxes;
                return IDOK;
            };
            app.hwnd = &window;
            currentWindow = &app;
        }
        // The window objects die with this struct, so the global pointer is cleared to keep later
        // code from using them.
        ~CountingWindow() { currentWindow = nullptr; }
    } counting;
    loadWithSettings({"#misc\\misc", "@misc\\misc", "winscore 5"});
    EXPECT_EQ(settings().winScore, 5);
    std::vector<std::string> found = errors("KZ_DESC_MISC");
    // Of the two include lines of each opened file, those not opened come back as refused keys: every
    // one is logged, and only the first few of the file show a box.
    EXPECT_EQ(found.size(), static_cast<size_t>(DESC_SCRIPT_MAX_INCLUDE_OPENS + 2));
    EXPECT_EQ(found.front(), "Error in \"desc\\misc\\misc\" key: #misc\\misc\n");
    EXPECT_EQ(boxes, DESC_SCRIPT_BOXED_ERRORS);
    // Reading the file again shows its first few again.
    ASSERT_TRUE(loadMiscDesc());
    // The limit on boxes is counted afresh for each load, so the same file adds the same number
    // again.
    EXPECT_EQ(boxes, 2 * DESC_SCRIPT_BOXED_ERRORS);
}

TEST_F(MiscTablesTest, EqualArmourValuesAndAZeroDeltaAreRefused) {
    // Equal armour values would make the divisor of the slope zero, and the delta is a divisor
    // too. The refused lines are the 50 50 pair and the deltas 0 and -3.
    loadWithSettings({"shot_armor shell 100 200", "shot_damage shell 10 30", "shot_armor shell 50 50",
                      "shot_delta shell 0", "shot_delta shell -3", "shot_delta shell 4"});
    EXPECT_EQ(errors("KZ_DESC_MISC").size(), 3u);
    int shell = 1;
    // The refused 50 50 pair leaves the earlier 100 and 200 in place.
    EXPECT_EQ(settings().shotArmor[shell][0], 100);
    EXPECT_EQ(settings().shotArmor[shell][1], 200);
    EXPECT_EQ(settings().shotDelta[shell], 4);
    // slope (30 - 10) / (200 - 100) = 0 in integers; intercept (10 * 200 - 100 * 30) / 100 = -10.
    EXPECT_FLOAT_EQ(settings().damageSlope[shell], 0.0f);
    EXPECT_FLOAT_EQ(settings().damageIntercept[shell], -10.0f);
}

TEST_F(MiscTablesTest, ApplyHitArmorFollowsTheDamageLine) {
    // shell: slope 200 / 100 = 2, intercept 0, so the threshold is (256 - armour) * 2.
    loadWithSettings({"shot_armor shell 0 100", "shot_damage shell 0 200", "shot_delta shell 50"});
    struct Case {
        int hit;
        int damage;
        int armor;
        int expected;
    };
    const Case cases[] = {
        {0, 7, 100, 7},    // bullet keeps the default line: threshold 0, min(7, 7 * 7 / 1)
        {0, 0, 100, 0},    // a threshold not below the damage stops it
        {1, 400, 56, 0},   // threshold 400, not below 400
        {1, 600, 56, 600}, // (600 - 400) * 600 / 50 = 2400, capped at the damage
        {1, 50, 246, 30},  // threshold 20: (50 - 20) * 50 / 50
        {1, 45, 246, 22},  // (45 - 20) * 45 / 50 = 22.5, cut toward zero
    };
    for (const Case& c : cases) {
        // applyHitArmor changes the damage in place, so it works on a copy and the case keeps its
        // input for the failure message.
        int32_t damage = c.damage;
        applyHitArmor(c.hit, damage, c.armor);
        EXPECT_EQ(damage, c.expected) << c.hit << " " << c.damage << " " << c.armor;
    }
}

TEST_F(MiscTablesTest, AWaitPairTooFarApartIsRefusedAndReported) {
    // The spread must fit in 32 bits. From -2147483648 to 2147483647 it would be 4294967295, and
    // the reversed pair is as far apart the other way.
    loadWithSettings({"ai_soldwaitgoin 5 20", "ai_soldwaitgoin -2147483648 2147483647",
                      "ai_tankwaitrndmove 2147483647 -2147483648"});
    // A refused pair changes neither half, so the values of the first, accepted line remain.
    EXPECT_EQ(settings().aiWaitPairs[AI_SOLD_WAIT_GOIN].base, 5);
    EXPECT_EQ(settings().aiWaitPairs[AI_SOLD_WAIT_GOIN].spread, 15);
    EXPECT_EQ(settings().aiWaitPairs[AI_TANK_WAIT_RND_MOVE].base, 160); // the default stays
    EXPECT_EQ(errors("KZ_DESC_MISC"),
              (std::vector<std::string>{"Error in \"desc\\misc\\misc\" key: ai_soldwaitgoin\n",
                                        "Error in \"desc\\misc\\misc\" key: ai_tankwaitrndmove\n"}));
}

TEST_F(MiscTablesTest, ApplyHitArmorSaturatesAtTheEndsOfItsRange) {
    // shell: slope 0, intercept -2000000000: a threshold far below any damage that is not negative.
    loadWithSettings({"shot_armor shell 0 1", "shot_damage shell -2000000000 -2000000000"});
    struct Case {
        const char* name;
        int32_t damage;
        int32_t armor;
        int32_t expected;
    };
    // For the least armour, 256 - armour is already more than 32 bits hold. With damage 10 the
    // product is about 20 billion and is capped at 10. With -1000000 it is about -2 * 10^15, and
    // the result stops at the lowest integer.
    const Case cases[] = {
        {"least armour", 10, INT32_MIN, 10},
        {"greatest armour", 10, INT32_MAX, 10},
        // (d - t) * d is far below what an integer holds.
        {"negative damage", -1000000, 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        int32_t damage = c.damage;
        applyHitArmor(1, damage, c.armor);
        EXPECT_EQ(damage, c.expected) << c.name;
    }
}

TEST_F(MiscTablesTest, TanksOnArmorProtectionUsesTheProtectionRow) {
    // The words are read in pairs after the hit type, and flak is row 2. Each word is subtracted
    // from 256 and limited to 0 to 256, then the pair is kept as base and spread: 56 and 200
    // become 200 and 56, a spread of -144.
    loadWithSettings({"tanksonarmorprotection flak 56 200 300 -10"});
    const ProtectionTable& table = settings().tanksOnArmorProtection;
    EXPECT_EQ(table[2][0].base, 200);
    EXPECT_EQ(table[2][0].spread, -144);
    EXPECT_EQ(table[2][1].base, 0);     // 256 - 300 limited to 0
    EXPECT_EQ(table[2][1].spread, 256); // 256 + 10 limited to 256
    EXPECT_EQ(table[2][2].base, 256);   // missing words read 0
    // A row that no line names keeps the default of 256, the same as a written 0.
    EXPECT_EQ(table[0][0].base, 256);
}

} // namespace
