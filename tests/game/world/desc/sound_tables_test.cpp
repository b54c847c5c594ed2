/*
 * Checks how the lines of the misc sound script become the tables that the game asks for
 * selection, acknowledgement, death and scream sounds. Each test writes a script, remounts the
 * files and runs the whole misc load, then asks the lookup functions by sound type, nation and,
 * where it applies, order or event and variant. The tables are global, so a load has to clear what
 * the one before it left. Variants count from 1 in the script and from 0 in the lookups. An empty
 * entry shows as volume 0, while an index outside the tables gives null.
 */
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_script.h"
#include "game/world/desc/sound_tables.h"
#include "tests/game/world/desc/desc_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class SoundTablesTest : public DescTest {
  protected:
    // The misc files are written first and the sound lines after them, so the test's lines are
    // what the load finds.
    void loadWithSounds(const std::vector<std::string>& lines) {
        writeMiscFiles();
        writer_.writeSounds(lines);
        remount();
        ASSERT_TRUE(loadMiscDesc());
    }
};

// These are places in the sound type table, so they must follow the order of the names in the misc
// files.
constexpr int SOLDIER = 0;
constexpr int TANKER = 1;

TEST_F(SoundTablesTest, SoundTypesAreLookedUpByName) {
    loadWithSounds({});
    EXPECT_EQ(soundTables.soundTypes.count, 2);
    EXPECT_EQ(soundTypeByName("tanker"), TANKER);
    EXPECT_EQ(soundTypeByName("robot"), MISC_TYPE_UNKNOWN);
    EXPECT_TRUE(reported("KZ_DESC_MISC_SOUND", "Invalid SoundType robot.\n"));
}

TEST_F(SoundTablesTest, VariantTwoDefaultsToVariantOne) {
    loadWithSounds({"sayselect soldier german 1 hello 0.7", "sayselect soldier russian 1 privet 0.2",
                    "sayselect soldier russian 2 zdravo 0.9", "sayack tanker british 1 stop halt 0.4"});
    // The German line gives variant 1 alone, so both variants answer 0.7. The Russian variant 2
    // has its own line and keeps 0.9.
    EXPECT_FLOAT_EQ(selectSound(SOLDIER, NATION_GERMAN, 0)->volume, 0.7f);
    EXPECT_FLOAT_EQ(selectSound(SOLDIER, NATION_GERMAN, 1)->volume, 0.7f);
    EXPECT_FLOAT_EQ(selectSound(SOLDIER, NATION_RUSSIAN, 1)->volume, 0.9f);
    EXPECT_FLOAT_EQ(ackSound(TANKER, NATION_BRITISH, 1, 1)->volume, 0.4f);
}

// One "move" line fills orders 2 and 12, while order 3 stays empty. The delay is given in seconds
// and stored in thousandths, so 2 becomes 2000.
TEST_F(SoundTablesTest, MoveAcknowledgementsFillBothMoveOrders) {
    loadWithSounds({"sayack soldier american 1 move go 0.6 load 2"});
    for (int order : {2, 12}) {
        const SoundRef* ref = ackSound(SOLDIER, NATION_AMERICAN, order, 0);
        EXPECT_FLOAT_EQ(ref->volume, 0.6f) << order;
        EXPECT_EQ(ref->delay, 2000u) << order;
    }
    EXPECT_FLOAT_EQ(ackSound(SOLDIER, NATION_AMERICAN, 3, 0)->volume, 0.0f);
}

// The default delay is already in thousandths and is stored as it stands, 1500, while the 3 on a
// sound line becomes 3000. The last number on that line sets forced.
TEST_F(SoundTablesTest, DefaultsApplyOnlyToTheLinesAfterThem) {
    loadWithSounds({"diesound soldier german aargh", "defaultpriority 0.25", "defaultdelay 1500",
                    "diesound soldier japanese aargh", "diesound tanker japanese boom 0.8 perm 3 1"});
    EXPECT_FLOAT_EQ(deathSound(SOLDIER, NATION_GERMAN)->volume, 0.0f);
    EXPECT_EQ(deathSound(SOLDIER, NATION_GERMAN)->delay, 0u);
    EXPECT_FLOAT_EQ(deathSound(SOLDIER, NATION_JAPANESE)->volume, 0.25f);
    EXPECT_EQ(deathSound(SOLDIER, NATION_JAPANESE)->delay, 1500u);
    const SoundRef* full = deathSound(TANKER, NATION_JAPANESE);
    EXPECT_FLOAT_EQ(full->volume, 0.8f);
    EXPECT_EQ(full->delay, 3000u);
    EXPECT_EQ(full->forced, 1);
}

TEST_F(SoundTablesTest, ScreamsKeepTheirValue) {
    loadWithSounds({"scream tanker russian 2 75 underattack ouch 0.5"});
    const ScreamSound* scream = screamSound(TANKER, NATION_RUSSIAN, SCREAM_UNDER_ATTACK, 1);
    EXPECT_EQ(scream->value, 75);
    EXPECT_FLOAT_EQ(scream->sound.volume, 0.5f);
    // Filling variant 2 does not fill variant 1.
    EXPECT_EQ(screamSound(TANKER, NATION_RUSSIAN, SCREAM_UNDER_ATTACK, 0)->value, 0);
}

TEST_F(SoundTablesTest, RefusedLinesAreReportedAndReadingGoesOn) {
    loadWithSounds({"scream tanker russian 1 75 whistle ouch", "sayack soldier german 1 dance x",
                    "sayselect soldier german 3 hi 0.5", "sayselect soldier german 0 hi 0.5",
                    "sayselect soldier german 1 hi 0.5 forever", "whisper soldier german 1 x",
                    "sayselect robot german 1 hi 0.5", "sayselect soldier martian 1 hi 0.5",
                    "diesound soldier german last 0.9"});
    // These are in script order. The robot and martian lines come after "whisper" but add no key
    // error: the bad sound type has a message of its own, and the unknown nation adds nothing on
    // this channel.
    std::vector<std::string> refused;
    for (const char* key : {"scream", "sayack", "sayselect", "sayselect", "sayselect", "whisper"})
        refused.push_back(std::string("Error in \"desc\\misc\\sounds\" key: ") + key + "\n");
    std::vector<std::string> shown = errors("KZ_DESC_MISC_SOUND");
    shown.erase(std::remove(shown.begin(), shown.end(), "Invalid SoundType robot.\n"), shown.end());
    EXPECT_EQ(shown, refused);
    EXPECT_TRUE(reported("SOUND", "unknown permanent name \nforever\n"));
    EXPECT_TRUE(reported("KZ_DESC_MISC_SOUND", "Invalid SoundType robot.\n"));
    EXPECT_EQ(screamSound(TANKER, NATION_RUSSIAN, SCREAM_UNDER_ATTACK, 0)->value, 0);
    EXPECT_FLOAT_EQ(selectSound(SOLDIER, NATION_GERMAN, 0)->volume, 0.0f);
    EXPECT_FLOAT_EQ(deathSound(SOLDIER, NATION_GERMAN)->volume, 0.9f);
}

// Each call has one index outside its table, mostly the count itself, the first number past the
// end.
TEST_F(SoundTablesTest, AnUnknownSoundTypeHasNoSounds) {
    loadWithSounds({});
    EXPECT_EQ(selectSound(255, NATION_GERMAN, 0), nullptr);
    EXPECT_EQ(ackSound(SOLDIER, NATION_GERMAN, SOUND_ORDER_COUNT, 0), nullptr);
    EXPECT_EQ(deathSound(SOLDIER, NATION_COUNT), nullptr);
    EXPECT_EQ(screamSound(SOLDIER, NATION_GERMAN, SCREAM_EVENT_COUNT, 0), nullptr);
}

TEST_F(SoundTablesTest, AMissingSoundsFileFailsTheMiscLoad) {
    writeMiscFiles();
    std::filesystem::remove(writer_.pathOf("misc\\sounds"));
    remount();
    EXPECT_FALSE(loadMiscDesc());
}

TEST_F(SoundTablesTest, ANewLoadStartsFromEmptyTables) {
    loadWithSounds({"sayselect soldier german 1 hello 0.7"});
    loadWithSounds({});
    EXPECT_FLOAT_EQ(selectSound(SOLDIER, NATION_GERMAN, 0)->volume, 0.0f);
}

TEST_F(SoundTablesTest, AFileIncludingItselfTwiceLoadsAndReportsEachIncludeLeftOver) {
    loadWithSounds({"#misc\\sounds", "#misc\\sounds", "diesound soldier german aargh 0.5"});
    EXPECT_FLOAT_EQ(deathSound(SOLDIER, NATION_GERMAN)->volume, 0.5f);
    // With N opens allowed, the script is read N + 1 times, counting the first. Each reading meets
    // two include lines, 2N + 2 in all, of which N are opened, so N + 2 are left over and
    // reported.
    EXPECT_EQ(errors("KZ_DESC_MISC_SOUND").size(), static_cast<size_t>(DESC_SCRIPT_MAX_INCLUDE_OPENS + 2));
}

// Turning this number into a place by subtracting 1 would overflow a 32-bit integer, so the range
// has to be checked on the number as written.
TEST_F(SoundTablesTest, AVariantOfTheLeastIntegerIsRefused) {
    loadWithSounds({"sayselect soldier german -2147483648 hello 0.7",
                    "scream tanker russian -2147483648 5 "
                    "enemyinsight oi 0.2",
                    "sayack soldier german 3 stop halt"});
    EXPECT_EQ(errors("KZ_DESC_MISC_SOUND"),
              (std::vector<std::string>{"Error in \"desc\\misc\\sounds\" key: sayselect\n",
                                        "Error in \"desc\\misc\\sounds\" key: scream\n",
                                        "Error in \"desc\\misc\\sounds\" key: sayack\n"}));
    EXPECT_FLOAT_EQ(selectSound(SOLDIER, NATION_GERMAN, 0)->volume, 0.0f);
}

} // namespace
