#include "engine/file/file.h"
#include "engine/file/memory_stream.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/savegame_file.h"
#include "game/session/session.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/desc/cgame_descriptions.h"
#include "tools/desc/desc_writer.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using StatTable = uint32_t[GAME_STAT_PLAYERS][GAME_STAT_CLASSES];

// Both modes' statistics start clear and undecided, as a new game leaves them. The flags mode's start
// also seats the players on start positions, which these battles have none of (flags_mode_start_test
// seats them); its new object's statistics are clear already.
template <class Mode> std::unique_ptr<Mode> newGame() {
    auto mode = std::make_unique<Mode>();
    if constexpr (!std::is_same_v<Mode, CGameFlags>) {
        EXPECT_TRUE(mode->resetStats());
    }
    EXPECT_TRUE(mode->initState());
    return mode;
}

// A unit that stays when its player is removed: these tests count what it is worth, not its end.
class StayingUnit : public Unit {
  public:
    void onPlayerRemoved(uint32_t) override {}
};

class GameModeTest : public FileTest {
  protected:
    GameModeTest() : writer_(root_ + "/game") {
        makeFolder("game");
        mountDirectory((root_ + "/game/").c_str(), "");
        for (Player& player : players)
            player.kind = PLAYER_NONE;
        CommandQueue::reset();
        session.pauseFlags = 0;
        session.networkGame = 0;
        Net::localPlayer = 0;
        miscTables.settings.winScore = 1000;
        miscTables.settings.looseScore = 7;
        unitList = nullptr;
    }
    ~GameModeTest() override {
        unitList = nullptr;
        for (Player& player : players)
            player.kind = PLAYER_NONE;
        CommandQueue::reset();
        unmountAll();
    }

    void remount() {
        unmountAll();
        mountDirectory((root_ + "/game/").c_str(), "");
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const std::string& line : log_.linesStartingWith(std::string(CGAME_TAG) + ": "))
            found.push_back(line.substr(std::strlen(CGAME_TAG) + 2));
        return found;
    }
    const Command* lastCommand() const {
        return CommandQueue::count > 0 ? &CommandQueue::commands[CommandQueue::count - 1] : nullptr;
    }

    DescWriter writer_;
};

// One death to credit: the victim's owner, its killer, and its description's class and score.
struct CreditCase {
    const char* name;
    uint32_t owner;
    uint32_t killer;
    int32_t statClass;
    int32_t scoreValue;
    bool counted; // the death changes the statistics at all
};

const CreditCase CREDIT_CASES[] = {
    {"an enemy's tank", 1, 4, 0, 30, true},
    {"a soldier killed by the neutral owner", 2, 12, 2, 5, true},
    {"a neutral unit killed by a player", 12, 3, 7, 11, true},
    {"a unit killed by its own owner", 3, 3, 0, 30, false},
    {"a description that is not counted", 1, 4, GAME_STAT_CLASS_NONE, 30, false},
    {"a class no table holds", 1, 4, -1, 30, false},
    {"a class one past the table", 1, 4, GAME_STAT_CLASSES, 30, false},
};

// What the statistics must hold after one death: the owner loses one of its class when it is a player,
// the killer gains one and the score when it is a player.
struct ExpectedStats {
    StatTable kills = {};
    StatTable losses = {};
    int32_t score[GAME_STAT_PLAYERS] = {};

    explicit ExpectedStats(const CreditCase& c) {
        if (!c.counted)
            return;
        if (c.owner != 12)
            losses[c.owner][c.statClass] = 1;
        if (c.killer != 12) {
            kills[c.killer][c.statClass] = 1;
            score[c.killer] = c.scoreValue;
        }
    }
};

void expectStats(const CGame& mode, const ExpectedStats& expected, const std::string& what) {
    for (int p = 0; p < GAME_STAT_PLAYERS; ++p) {
        for (int c = 0; c < GAME_STAT_CLASSES; ++c) {
            EXPECT_EQ(mode.kills[p][c], expected.kills[p][c]) << what << " kills " << p << "/" << c;
            EXPECT_EQ(mode.losses[p][c], expected.losses[p][c]) << what << " losses " << p << "/" << c;
        }
        EXPECT_EQ(mode.score[p], expected.score[p]) << what << " score " << p;
    }
}

TEST_F(GameModeTest, EveryKillEntryCreditsTheOwnersLossAndTheKillersKillAndScore) {
    for (const CreditCase& c : CREDIT_CASES) {
        UnitDesc desc("victim");
        desc.scoreType = c.statClass;
        desc.scoreValue = c.scoreValue;
        Unit unit;
        unit.desc = &desc;
        unit.owner = static_cast<uint8_t>(c.owner);
        unit.lastAttackerOwner = static_cast<uint8_t>(c.killer);
        SoldierRecord record;
        record.desc = &desc;
        const ExpectedStats expected(c);

        auto single = newGame<CGameSingle>();
        creditUnitKill(unit);
        expectStats(*single, expected, std::string(c.name) + ", single, unit");
        auto flags = newGame<CGameFlags>();
        creditUnitKill(unit);
        expectStats(*flags, expected, std::string(c.name) + ", flags, unit");

        // A crew member takes owner and killer from its vehicle.
        auto occupant = newGame<CGameSingle>();
        CGame::creditOccupantKill(unit, record);
        expectStats(*occupant, expected, std::string(c.name) + ", occupant");
        auto stored = newGame<CGameFlags>();
        stored->creditRecordKill(record, c.killer, c.owner);
        expectStats(*stored, expected, std::string(c.name) + ", stored record");
    }
}

// A plane description that makes no plane: only its score is read.
class ScoredPlaneDesc : public AviaDesc {
  public:
    ScoredPlaneDesc() : AviaDesc("fighter", 0) {}
    Avia* createPlane() const override { return nullptr; }
};

TEST_F(GameModeTest, APlaneShotDownCountsInTheClassOfPlanes) {
    ScoredPlaneDesc plane;
    plane.scoreValue = 40;
    auto mode = newGame<CGameSingle>();
    mode->creditPlaneKill(5, plane, 6);
    const ExpectedStats expected({"plane", 5, 6, GAME_STAT_CLASS_AVIA, 40, true});
    expectStats(*mode, expected, "plane");
}

TEST_F(GameModeTest, KillsAreCreditedOnlyWhileAGameModeLivesAndNewGamesStartClear) {
    UnitDesc desc("victim");
    desc.scoreType = 1;
    desc.scoreValue = 9;
    Unit unit;
    unit.desc = &desc;
    unit.owner = 0;
    unit.lastAttackerOwner = 1;
    {
        auto mode = newGame<CGameSingle>();
        creditUnitKill(unit);
        creditUnitKill(unit);
        EXPECT_EQ(mode->kills[1][1], 2u);
        EXPECT_EQ(mode->score[1], 18);
        mode->result = GAME_END_VICTORY;
        mode->exitRequest = GAME_EXIT_RESTART;
        ASSERT_TRUE(mode->resetStats());
        ASSERT_TRUE(mode->initState());
        expectStats(*mode, ExpectedStats({"none", 0, 0, 0, 0, false}), "after resetStats");
        EXPECT_EQ(mode->result, GAME_RESULT_UNDECIDED);
        EXPECT_EQ(mode->exitRequest, GAME_EXIT_NONE);
    }
    EXPECT_EQ(g_gameMode, nullptr);
    creditUnitKill(unit); // no game mode: nothing to credit, and nothing breaks
}

// Two machines of one game: player 0 wins. The result is only the winner's own machine's, but the score
// with the victory bonus is the same on both: it is shared state, and a bonus added only where the
// winner is local parted the two worlds.
TEST_F(GameModeTest, TheVictoryBonusReachesTheScoreOnEveryMachineAndTheResultOnlyTheWinners) {
    UnitDesc desc("tank");
    desc.scoreValue = 70;
    StayingUnit alive, dead, enemy;
    alive.desc = dead.desc = enemy.desc = &desc;
    alive.owner = dead.owner = 0;
    enemy.owner = 1;
    dead.state = UNIT_DEAD;
    alive.nextUnit = &dead;
    dead.nextUnit = &enemy;

    int32_t scoreSeen[2] = {};
    for (uint32_t machine = 0; machine < 2; ++machine) {
        players[0].kind = PLAYER_HUMAN;
        players[1].kind = PLAYER_HUMAN;
        unitList = &alive;
        Net::localPlayer = machine;
        auto mode = newGame<CGameFlags>();
        mode->endGameFor(0, GAME_END_VICTORY);
        scoreSeen[machine] = mode->score[0];
        EXPECT_EQ(players[0].kind, PLAYER_LEFT);
        EXPECT_EQ(mode->result, machine == 0 ? GAME_END_VICTORY : GAME_RESULT_UNDECIDED);
        EXPECT_EQ(mode->score[1], 0);
    }
    // The winner's living unit and the bonus, on every machine.
    EXPECT_EQ(scoreSeen[0], 70 + 1000);
    EXPECT_EQ(scoreSeen[1], 70 + 1000);
}

TEST_F(GameModeTest, EndCodesDecideTheLocalResultScoreAndLeaveCommand) {
    struct Case {
        int32_t code;
        int32_t result;
        int32_t score;
        bool leaves;
    };
    const Case cases[] = {
        {GAME_END_NONE, GAME_END_NONE, 0, false},      {GAME_END_VICTORY, GAME_END_VICTORY, 1000, false},
        {GAME_END_DEFEAT, GAME_END_DEFEAT, 7, false},  {GAME_END_LEAVE, GAME_END_DEFEAT, 0, true},
        {GAME_END_DROPPED, GAME_END_DEFEAT, 0, false}, {5, GAME_END_DEFEAT, 0, false},
    };
    for (const Case& c : cases) {
        CommandQueue::reset();
        players[0].kind = PLAYER_HUMAN;
        auto mode = newGame<CGameFlags>();
        mode->endGameFor(0, c.code);
        EXPECT_EQ(mode->result, c.result) << c.code;
        EXPECT_EQ(mode->score[0], c.score) << c.code;
        EXPECT_EQ(players[0].kind, PLAYER_LEFT) << c.code;
        const Command* leave = lastCommand();
        ASSERT_EQ(leave != nullptr, c.leaves) << c.code;
        if (leave != nullptr) {
            EXPECT_EQ(leave->code, COMMAND_GAME);
            EXPECT_EQ(leave->x, GAME_LEAVE);
        }
    }
}

// A player's own end entry: every mode lets a player end undecided, give up or leave; a single game
// also takes a victory (its scripts and chat code decide it on the only player's machine); a network
// game takes none while an enemy still plays (the next test). Codes that only the game gives, or that
// mean nothing, are ignored and change nothing.
TEST_F(GameModeTest, APlayerEndsItsOwnGameOnlyWithTheCodesItsModeLetsItSend) {
    const struct {
        int32_t code;
        bool single, network; // the game ends for the player
    } cases[] = {
        {GAME_END_NONE, true, true},
        {GAME_END_VICTORY, true, false},
        {GAME_END_DEFEAT, true, true},
        {GAME_END_LEAVE, true, true},
        {GAME_END_DROPPED, false, false},
        {GAME_RESULT_UNDECIDED, false, false},
        {200, false, false},
        {-1, false, false},
    };
    for (const auto& c : cases) {
        for (const bool network : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << (network ? " network" : " single"));
            players[0].kind = PLAYER_HUMAN;
            players[0].side = 0;
            players[1].kind = PLAYER_HUMAN; // an enemy still plays
            players[1].side = 1;
            session.pauseFlags = 0;
            CommandQueue::reset();
            std::unique_ptr<CGame> mode;
            if (network)
                mode = newGame<CGameFlags>();
            else
                mode = newGame<CGameSingle>();
            mode->endGameSentBy(0, c.code);
            const bool ends = network ? c.network : c.single;
            EXPECT_EQ(players[0].kind, ends ? PLAYER_LEFT : PLAYER_HUMAN);
            if (!ends) {
                EXPECT_EQ(mode->result, GAME_RESULT_UNDECIDED);
                EXPECT_EQ(mode->score[0], 0);
                EXPECT_EQ(session.pauseFlags, 0u);
                EXPECT_EQ(CommandQueue::count, 0);
            }
        }
    }
    players[1].side = 0;
}

// Player 1's machine sees player 0 claim a victory: it counts, with the winner's score, only while
// every player still in the game is on player 0's side, so no player collects a victory by claiming it.
TEST_F(GameModeTest, ANetworkVictoryCountsOnlyWhenNoOtherSideIsStillInTheGame) {
    UnitDesc desc("tank");
    desc.scoreValue = 70;
    StayingUnit alive;
    alive.desc = &desc;
    alive.owner = 0;
    const struct {
        const char* name;
        uint8_t otherKind;
        uint8_t otherSide;
        bool counts;
    } cases[] = {
        {"an enemy still plays", PLAYER_HUMAN, 1, false},
        {"an enemy computer player still plays", PLAYER_COMPUTER, 2, false},
        {"the enemy has left", PLAYER_LEFT, 1, true},
        {"the enemy was removed", PLAYER_REMOVED, 1, true},
        {"only an ally plays on", PLAYER_HUMAN, 0, true},
    };
    Net::localPlayer = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        players[0].kind = PLAYER_HUMAN;
        players[0].side = 0;
        players[1].kind = c.otherKind;
        players[1].side = c.otherSide;
        unitList = &alive;
        auto mode = newGame<CGameFlags>();
        mode->endGameSentBy(0, GAME_END_VICTORY);
        EXPECT_EQ(players[0].kind, c.counts ? PLAYER_LEFT : PLAYER_HUMAN);
        EXPECT_EQ(mode->score[0], c.counts ? 70 + 1000 : 0);
        EXPECT_EQ(mode->result, GAME_RESULT_UNDECIDED) << "the local player's game goes on";
        // Player 0's own machine decides alike, with the same score, and learns its result.
        Net::localPlayer = 0;
        players[0].kind = PLAYER_HUMAN;
        auto own = newGame<CGameFlags>();
        own->endGameSentBy(0, GAME_END_VICTORY);
        EXPECT_EQ(own->result, c.counts ? GAME_END_VICTORY : GAME_RESULT_UNDECIDED);
        EXPECT_EQ(own->score[0], mode->score[0]);
        Net::localPlayer = 1;
    }
    players[1].side = 0;
}

TEST_F(GameModeTest, OnlyAHumanPlayerStillInTheGameCanEndIt) {
    const uint8_t kinds[] = {PLAYER_NONE, PLAYER_COMPUTER, PLAYER_LEFT, PLAYER_REMOVED};
    for (uint8_t kind : kinds) {
        players[0].kind = kind;
        auto mode = newGame<CGameFlags>();
        mode->endGameFor(0, GAME_END_VICTORY);
        EXPECT_EQ(players[0].kind, kind);
        EXPECT_EQ(mode->result, GAME_RESULT_UNDECIDED);
        EXPECT_EQ(mode->score[0], 0);
    }
    // Peer indexes reach beyond the player table: such an end changes nothing.
    auto mode = newGame<CGameSingle>();
    mode->endGameFor(15, GAME_END_VICTORY);
    mode->endGameFor(0xFFFFFFFFu, GAME_END_VICTORY);
    EXPECT_EQ(mode->result, GAME_RESULT_UNDECIDED);
}

TEST_F(GameModeTest, AnEndedSingleGameStandsStillAndANetworkGameGoesOn) {
    players[0].kind = PLAYER_HUMAN;
    session.pauseFlags = PAUSE_COMMAND;
    auto single = newGame<CGameSingle>();
    single->endGameFor(0, GAME_END_DEFEAT);
    EXPECT_EQ(session.pauseFlags, PAUSE_COMMAND | PAUSE_GAME_OVER);

    players[0].kind = PLAYER_HUMAN;
    session.pauseFlags = 0;
    auto flags = newGame<CGameFlags>();
    flags->endGameFor(0, GAME_END_DEFEAT);
    EXPECT_EQ(session.pauseFlags, 0u);
}

// A negative "loosescore" takes a defeated player's score below 0, where the savegame keeps it.
TEST_F(GameModeTest, ANegativeLossPenaltyTakesTheScoreBelowZeroAndIsSavedSigned) {
    miscTables.settings.looseScore = -50;
    players[0].kind = PLAYER_HUMAN;
    auto mode = newGame<CGameFlags>();
    mode->score[0] = 20;
    mode->endGameFor(0, GAME_END_DEFEAT);
    EXPECT_EQ(mode->score[0], -30);

    auto single = newGame<CGameSingle>();
    single->score[0] = -30;
    MemoryStream stream;
    SaveOut out(stream);
    ASSERT_TRUE(single->saveState(out));
    MemoryStream saved(stream.take());
    SaveIn in(saved, SAVE_VERSION);
    auto loaded = newGame<CGameSingle>();
    ASSERT_TRUE(loaded->loadState(in));
    EXPECT_EQ(loaded->score[0], -30);
}

// The figures of the info and save texts reach the message as values for the text's own markup; the
// text itself is posted as the language file has it.
TEST_F(GameModeTest, InfoAndSaveTextsCarryTheirFiguresAsMessageValues) {
    const char* texts[70] = {};
    texts[TEXT_MENU_INFO] = "~plrname v1~ has ~int v2~ points";
    texts[TEXT_SAVED_SINGLE] = "saved as \x01v2.";
    texts[TEXT_SAVED_NETWORK] = "~plrname v1~ saved the game as \x01v2.";
    const char** savedTexts = gameTexts;
    const uint32_t savedCount = gameTextCount;
    gameTexts = texts;
    gameTextCount = 70;
    messageLog.queue.clear();
    for (uint32_t& value : messageLog.values)
        value = 99;

    session.networkGame = 1;
    Net::localPlayer = 3;
    auto mode = newGame<CGameFlags>();
    mode->score[3] = 4321;
    mode->menuInfo();
    ASSERT_EQ(messageLog.queue.size(), 1u);
    EXPECT_EQ(messageLog.queue.back().text, texts[TEXT_MENU_INFO]);
    const uint32_t* info = messageLog.queue.back().values;
    EXPECT_EQ(info[1], 3u);
    EXPECT_EQ(info[2], 4321u);
    for (int census = 3; census <= 7; ++census) // nothing counted and nothing arriving in this battle
        EXPECT_EQ(info[census], 0u) << census;

    struct Case {
        uint8_t networkGame;
        const char* shown;
    };
    const Case cases[] = {{0, "saved as old %s front."}, {1, "~plrname v1~ saved the game as old %s front."}};
    for (const Case& c : cases) {
        session.networkGame = c.networkGame;
        announceSavedGame(5, "old %s front");
        ASSERT_FALSE(messageLog.queue.empty());
        EXPECT_EQ(messageLog.queue.back().text, c.shown);
        EXPECT_EQ(messageLog.queue.back().values[1], 5u);
    }

    messageLog.queue.clear();
    session.networkGame = 0;
    gameTexts = savedTexts;
    gameTextCount = savedCount;
}

TEST_F(GameModeTest, APlayerWhoLeavesIsEndedOnceAndRemoved) {
    Net::localPlayer = 0;
    players[0].kind = PLAYER_HUMAN;
    players[1].kind = PLAYER_LEFT; // finished before, dropped now
    players[2].kind = PLAYER_NONE;
    players[3].kind = PLAYER_REMOVED;
    auto mode = newGame<CGameFlags>();
    mode->onPlayerLeft(1, LEFT_SILENT);
    EXPECT_EQ(players[1].kind, PLAYER_REMOVED);
    EXPECT_EQ(mode->result, GAME_RESULT_UNDECIDED);
    mode->onPlayerLeft(2, LEFT_BY_COMMAND);
    mode->onPlayerLeft(3, LEFT_BY_COMMAND);
    EXPECT_EQ(players[2].kind, PLAYER_NONE);
    EXPECT_EQ(players[3].kind, PLAYER_REMOVED);
    mode->onPlayerLeft(0, LEFT_OUT_OF_STEP);
    EXPECT_EQ(players[0].kind, PLAYER_REMOVED);
    EXPECT_EQ(mode->result, GAME_END_DEFEAT); // dropped counts as lost
    EXPECT_EQ(CommandQueue::count, 0);        // a dropped player sends no leave command of its own
}

// Each reason of leaving posts its own text with the player; a player absent from the session a
// network savegame was loaded into has left, and there is no text beyond the three of leaving.
TEST_F(GameModeTest, ALeavingPlayerPostsTheTextOfItsReason) {
    const char* texts[60] = {};
    texts[53] = "out of step";
    texts[54] = "voted out";
    texts[55] = "left";
    texts[56] = "not a text of leaving";
    const char** savedTexts = gameTexts;
    const uint32_t savedCount = gameTextCount;
    gameTexts = texts;
    gameTextCount = 60;
    struct Case {
        uint32_t reason;
        const char* posted;
    };
    const Case cases[] = {{LEFT_OUT_OF_STEP, "out of step"},
                          {LEFT_SILENT, "voted out"},
                          {LEFT_BY_COMMAND, "left"},
                          {LEFT_ABSENT, "left"}};
    auto mode = newGame<CGameFlags>();
    for (const Case& c : cases) {
        messageLog.queue.clear();
        players[4].kind = PLAYER_COMPUTER;
        mode->onPlayerLeft(4, c.reason);
        ASSERT_EQ(messageLog.queue.size(), 1u) << c.reason;
        EXPECT_EQ(messageLog.queue.back().text, c.posted) << c.reason;
        EXPECT_EQ(messageLog.queue.back().values[1], 4u) << c.reason;
    }
    messageLog.queue.clear();
    gameTexts = savedTexts;
    gameTextCount = savedCount;
}

TEST_F(GameModeTest, AskingToEndQueuesTheEndOrTheLeaveCommand) {
    struct Case {
        uint8_t kind;
        int32_t exit;
        int32_t exitRequest;
        uint16_t subCode;
    };
    const Case cases[] = {
        {PLAYER_HUMAN, GAME_EXIT_NOT_ASKED, GAME_EXIT_NONE, GAME_END},
        {PLAYER_LEFT, GAME_EXIT_NOT_ASKED, GAME_EXIT_NONE, GAME_END},
        {PLAYER_HUMAN, GAME_EXIT_LOAD, GAME_EXIT_LOAD, GAME_END},
        {PLAYER_LEFT, GAME_EXIT_QUIT, GAME_EXIT_QUIT, GAME_LEAVE},
    };
    for (const Case& c : cases) {
        CommandQueue::reset();
        players[0].kind = c.kind;
        auto mode = newGame<CGameSingle>();
        mode->requestEndGame(GAME_END_DEFEAT, c.exit);
        EXPECT_EQ(mode->exitRequest, c.exitRequest);
        ASSERT_EQ(CommandQueue::count, 1);
        const Command& command = CommandQueue::commands[0];
        EXPECT_EQ(command.code, COMMAND_GAME);
        EXPECT_EQ(command.x, c.subCode);
        if (c.subCode == GAME_END) {
            EXPECT_EQ(command.y, GAME_END_DEFEAT);
        }
    }
}

// The settings sections as the game folder's writer makes them.
TEST_F(GameModeTest, EachModeLoadsItsOwnSectionAndFailsWithoutIt) {
    auto single = newGame<CGameSingle>();
    auto flags = newGame<CGameFlags>();
    EXPECT_FALSE(single->load());
    EXPECT_FALSE(flags->load());

    ASSERT_TRUE(writer_.writeLines(CGAME_DESCRIPTION_FILE, CGameDescriptions{}.single));
    remount();
    EXPECT_TRUE(single->load());
    EXPECT_FALSE(flags->load()); // the single section is not the network one

    ASSERT_TRUE(writeCGameDescriptions(writer_));
    remount();
    EXPECT_TRUE(single->load());
    EXPECT_TRUE(flags->load());
    EXPECT_TRUE(errors().empty());
}

TEST_F(GameModeTest, ARefusedLineIsReportedAndLoadingGoesOn) {
    ASSERT_TRUE(writeCGameDescriptions(
        writer_, {.single = {"- comment", "winscore 5", "once 1"}, .flags = {"- comment"}}));
    remount();
    auto single = newGame<CGameSingle>();
    EXPECT_TRUE(single->load());
    EXPECT_EQ(errors(), (std::vector<std::string>{"Error in \"cgame\\cgame\" key: winscore\n",
                                                  "Error in \"cgame\\cgame\" key: once\n"}));
}

TEST_F(GameModeTest, TheMissionDescriptionIsReadThroughWithOrWithoutAFile) {
    auto single = newGame<CGameSingle>();
    EXPECT_TRUE(single->readMissionDesc());
    writeFile("XCHNG/TOGAME/mis_desc", "A mission\r\nof two lines\r\n");
    auto flags = newGame<CGameFlags>();
    EXPECT_TRUE(flags->readMissionDesc());
    EXPECT_TRUE(flags->afterWorldLoaded());
    EXPECT_FALSE(flags->afterStart()); // no "user.pl" to colour the flags with
}

} // namespace
