// The single-player starts the menu makes without a screen: the last mission again, a new start's setup
// and "menu.sav", and a savegame split for its load. Each runs in a game folder of its own.
#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "menu/current_player.h"
#include "menu/net/mapmis.h"
#include "menu/net/single_menu_sav_file.h"
#include "menu/single_menu_sav.h"
#include "menu/single_start.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tools/save/savegame_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {
// Runs the three kinds of start against real files and checks the shared setup, the bytes written
// and the player table they leave behind. The constructor provides the exchange folders, a
// mission's blank player table and a current player. That player's name is held outside the
// fixture and outlives a test, which is why the destructor replaces it. Tests that depend on
// settings write them before the call, because difficulty, tick length and save path are taken
// from there. playerInTable() shows afterwards for whom the mission was prepared.
class SingleStartTest : public ExchangeLoaderTest {
  protected:
    SingleStartTest() {
        // The tests below use the first two of these texts, SavePath and TickLength, as keys in
        // the settings.
        strings_.parse("53 = SavePath\n65 = TickLength\n156 = MissionsPath\n");
        makeFolder("XCHNG/STATE");
        makeFolder("XCHNG/TOGAME");
        // A mission in the exchange folder: its player table, one entry with a 37-byte name field.
        writeFile("XCHNG/TOGAME/mis_players", std::string(4 + 37 + 20, '\0'));
        setCurrentPlayerName("Anna");
    }
    ~SingleStartTest() override { setCurrentPlayerName("<<>>"); }

    // The name begins behind the table's four leading bytes and runs to its first zero, so the
    // table must be longer than four bytes and the name must be closed.
    std::string playerInTable() const {
        const Bytes table = togameFile("mis_players");
        return std::string(reinterpret_cast<const char*>(table.data()) + 4);
    }
};

TEST_F(SingleStartTest, StartFillsTheSetupAndWritesMenuSavWithThePlayer) {
    writeSettings("Difficulty=2\nTickLength=30\n");
    // Leftovers of a network game and of a load, which a new start has to clear.
    shared_.setup.network = 1;
    shared_.setup.loadSave = 1;
    ASSERT_EQ(startSingleGame(), 1);
    EXPECT_EQ(shared_.setup.network, 0);
    EXPECT_EQ(shared_.setup.loadSave, 0u);
    EXPECT_EQ(shared_.setup.difficulty, 2u);
    EXPECT_EQ(shared_.setup.tickMs, 30u);
    EXPECT_EQ(shared_.setup.turnTicks, 4u);
    SingleMenuBlock block;
    ASSERT_TRUE(readSingleMenuSavFile(block));
    EXPECT_EQ(block.version, SINGLE_MENU_VERSION);
    EXPECT_EQ(block.playerName, "Anna");
    EXPECT_EQ(block.campaign, SINGLE_MENU_NO_CAMPAIGN);
    EXPECT_EQ(block.difficulty, 2u);
    EXPECT_EQ(playerInTable(), "Anna");
}

TEST_F(SingleStartTest, StartWritesTheSetupAndTheHeadOfMenuSavExactly) {
    writeSettings("Difficulty=2\nTickLength=30\n");
    // Puts the campaign state in place before the start packs its bundle; the last check expects
    // it as eight 0xFF bytes.
    ASSERT_TRUE(writeNoCampaignMapmis());
    shared_.setup = {};
    // This field and the option below get values other than zero, so a start that reset them would
    // fail the comparison.
    shared_.setup.replayMode = 1;
    shared_.setup.flagsOptions[2] = 9;
    ASSERT_EQ(startSingleGame(), 1);
    SessionSetup expected{};
    expected.network = 0;
    expected.difficulty = 2;
    expected.flagsOptions[2] = 9; // a network game's options are left alone
    expected.loadSave = 0;
    expected.replayMode = 1; // the replay's own code sets the mode
    expected.tickMs = 30;
    expected.turnTicks = 4;
    // Copied from the result because it differs from run to run, so the comparison does not check
    // the seed.
    expected.seed = shared_.setup.seed; // the tick count
    EXPECT_EQ(std::memcmp(&shared_.setup, &expected, sizeof expected), 0);

    // The head is spelled out word by word instead of calling its writer, which pins the layout: 4
    // + 4 + 32 + 256 + 3 * 4 = 308 bytes.
    ByteWriter head;
    head.writeU32(SINGLE_MENU_SAV_MARKER);
    head.writeU32(535);
    Bytes name(32, 0);
    std::memcpy(name.data(), "Anna", 4);
    head.writeBytes(name.data(), name.size());
    head.writeBytes(Bytes(256, 0).data(), 256);
    // Without a campaign both the campaign and the mission word are all ones.
    head.writeU32(0xFFFFFFFF);
    head.writeU32(0xFFFFFFFF);
    head.writeU32(2);
    const Bytes file = readFile("XCHNG/menu.sav");
    // Strictly longer, since a bundle must follow; this also keeps the range below inside the
    // file.
    ASSERT_GT(file.size(), head.bytes().size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(head.bytes().size())),
              head.bytes());
    // The state bundle follows: the campaign state reads back from it.
    SingleMenuBlock block;
    ASSERT_TRUE(readSingleMenuSavFile(block));
    EXPECT_EQ(stateFile("mapmis"), Bytes(8, 0xFF));
}

TEST_F(SingleStartTest, StartWithoutSettingsTakesTheDefaults) {
    ASSERT_EQ(startSingleGame(), 1);
    EXPECT_EQ(shared_.setup.difficulty, 1u);
    EXPECT_EQ(shared_.setup.tickMs, 35u);
}

TEST_F(SingleStartTest, ReloadNeedsMenuSavAndTakesThePlayerOfTheGameThatEnded) {
    // With no menu.sav yet there is nothing to repeat, and the answer is 0.
    EXPECT_EQ(reloadLastMission(), 0);
    SingleMenuBlock block;
    block.playerName = "Anna";
    ASSERT_TRUE(writeSingleMenuSavFile(block));
    // Both the block and the current player say Anna, so Boris can only come from the results.
    std::strcpy(shared_.results[0].name, "Boris");
    ASSERT_EQ(reloadLastMission(), 1);
    EXPECT_EQ(currentPlayerName(), "Boris");
    // The restart's own start then writes him into the mission.
    ASSERT_EQ(startSingleGame(), 1);
    EXPECT_EQ(playerInTable(), "Boris");
}

TEST_F(SingleStartTest, SavegameIsSplitIntoTheExchangeFolderAndSetForLoading) {
    makeFolder("saves");
    writeSettings("SavePath=saves\\\n");
    SingleMenuBlock block;
    block.playerName = "Anna";
    block.difficulty = 0;
    // The menu's block as the game embeds it: what the menu wrote before the game started.
    ASSERT_TRUE(writeSingleMenuSavFile(block));
    const Bytes menuBytes = readFile("XCHNG/menu.sav");
    // Removed so that the load has only the copy embedded in the savegame to work from.
    std::filesystem::remove(path("XCHNG/menu.sav"));
    ByteWriter image;
    // The image is the length of the menu's part, that part, and then the game's part up to the
    // end.
    image.writeU32(static_cast<uint32_t>(menuBytes.size()));
    image.writeBytes(menuBytes.data(), menuBytes.size());
    const std::string gamePart = "game part";
    image.writeBytes(reinterpret_cast<const uint8_t*>(gamePart.data()), gamePart.size());
    ASSERT_TRUE(writeSavegameImage(path("saves/ONE.kss"), image.take()));

    EXPECT_EQ(loadSingleSave("MISSING"), 0);
    ASSERT_NE(loadSingleSave("ONE"), 0);
    EXPECT_EQ(shared_.setup.loadSave, 1u);
    EXPECT_EQ(shared_.setup.network, 0);
    // The settings name no difficulty and the default is 1, so this 0 comes from the embedded
    // block.
    EXPECT_EQ(shared_.setup.difficulty, 0u);
    const Bytes game = readFile("XCHNG/game.sav");
    EXPECT_EQ(std::string(game.begin(), game.end()), gamePart);
}
TEST_F(SingleStartTest, SavegameOfAGameStartedWithoutTheMenuLoadsWithoutAMenuBlock) {
    makeFolder("saves");
    writeSettings("SavePath=saves\\\n");
    ByteWriter image;
    // A length of zero means no menu part, and the game's part begins directly behind this word.
    image.writeU32(0);
    const std::string gamePart = "game part";
    image.writeBytes(reinterpret_cast<const uint8_t*>(gamePart.data()), gamePart.size());
    ASSERT_TRUE(writeSavegameImage(path("saves/BARE.kss"), image.take()));
    ASSERT_NE(loadSingleSave("BARE"), 0);
    EXPECT_EQ(shared_.setup.loadSave, 1u);
    // With neither a block nor a setting the difficulty falls back to 1.
    EXPECT_EQ(shared_.setup.difficulty, 1u);
    EXPECT_EQ(readFile("XCHNG/game.sav").size(), gamePart.size());
}
} // namespace
