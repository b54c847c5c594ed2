// The menu's state machine: the command table, its history, its steps and its starts from the command
// line, in a game folder of each test. Screens of later work leave themselves at once; the lobby cannot
// connect.
#include "engine/input/input.h"
#include "menu/current_player.h"
#include "menu/extras/command_line.h"
#include "menu/menu_controller.h"
#include "menu/menu_message_box.h"
#include "menu/net/mapmis.h"
#include "menu/network_start.h"
#include "menu/screens/join_address_screen.h"
#include "menu/screens/load_game_screen.h"
#include "menu/screens/replay_screen.h"
#include "menu/screens/video_screen.h"
#include "menu/single_start.h"
#include "menu/widgets/menu_text_block.h"
#include "tests/menu/message_box_keys.h"
#include "tests/menu/net/exchange_loader_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs a fresh controller for each test. The message box, the connection kind, the hosting flag,
// the selected name and the command line are globals, so the constructor puts them into a known
// state and the destructor clears what a test may leave behind.
class MenuControllerTest : public ExchangeLoaderTest {
  protected:
    MenuControllerTest() {
        // These strings include the key names that tests below write into the settings, such as
        // MissionsPath and LatencyInternet.
        strings_.parse(
            "53 = SavePath\n61 = Difficulty\n65 = TickLength\n66 = LatencyIpx\n67 = LatencyInternet\n"
            "68 = LatencyModem\n154 = ConnectionKind\n156 = MissionsPath\n");
        InputEvents::clear();
        menuMessageBox.hide();
        connectionKind = CONNECTION_NONE;
        hostingGame = 0;
        menuSelectedName[0] = '\0';
        parseCommandLine("");
    }
    ~MenuControllerTest() override {
        menuMessageBox.hide();
        menuMessageBox.release();
        InputEvents::clear();
        freeCommandLine();
        setCurrentPlayerName("<<>>");
    }

    // Lists the history from the bottom up, oldest state first. The current state is not part of
    // it.
    std::vector<int32_t> history() const {
        std::vector<int32_t> states;
        for (int32_t i = 0; i < controller_.historyCount(); ++i)
            states.push_back(controller_.historyAt(i));
        return states;
    }

    // A single mission container whose player table has room for the player's name.
    void writeSingleMission(const std::string& relative) const {
        ContainerFile file{.magic = CONTAINER_MAGIC_SINGLE, .version = CONTAINER_VERSION, .chunks = {}};
        file.chunks.push_back(wordsChunk("P-INFO", {7, 64, 64}));
        ContainerChunk players;
        players.name = "I-PLAYERS";
        players.data = Bytes(4 + 37 + 20, 0);
        file.chunks.push_back(players);
        writeContainerFile(relative, file);
    }

    MenuController controller_;
};

// One row of the command table: the state a command is given in, the state it must lead to, and
// the history it must leave.
struct CommandCase {
    int32_t from;
    int32_t command;
    int32_t to;
    std::vector<int32_t> history; // after the command, from a history of [0, 10] under `from`
};

// The expected history tells the kinds of command apart. A forward move pushes the state it
// leaves: 10 in state 17 gives [0, 10, 17]. Some moves leave no trace, as 49 does with [0, 10].
// Going back takes the top entry as the new state: 20 in state 17 leads to 10 and leaves [0]. The
// unknown command 250 changes nothing.
TEST_F(MenuControllerTest, CommandTableMovesPushesAndGoesBack) {
    const CommandCase cases[] = {
        {10, 10, 17, {0, 10, 10}},
        {10, 11, 36, {0, 10, 10}},
        {10, 12, 83, {0, 10, 10}},
        {10, 13, 164, {0, 10, 10}},
        {10, 14, 113, {0, 10, 10}},
        {10, 15, 117, {0, 10, 10}},
        {17, 17, 25, {0, 10, 17}},
        {17, 18, 32, {0, 10, 17}},
        {25, 30, 100, {0, 10, 25}},
        {49, 49, 171, {0, 10}},
        {75, 75, 171, {0, 10, 75}},
        {79, 79, 171, {0, 10}},
        {93, 95, 10, {0, 10}},
        {102, 102, 176, {0, 10}},
        {168, 168, 176, {0, 10}},
        {113, 119, 128, {0, 10, 113}},
        {113, 120, 137, {0, 10, 113}},
        {113, 121, 135, {0, 10, 113}},
        {113, 126, 129, {0, 10, 113}},
        {167, 167, 168, {0, 10}},
        {195, 196, 10, {0, 10, 195}},
        {17, 20, 10, {0}},
        {32, 33, 10, {0}},
        {160, 161, 10, {0}},
        {83, 163, 10, {0}},
        {51, 52, 10, {0}},
        {34, 35, 10, {0}},
        {10, 250, 10, {0, 10}},
        {36, 36, 49, {0, 10, 36}},
        {36, 151, 155, {0, 10, 36}},
    };
    for (const CommandCase& test : cases) {
        // The history is rebuilt for each row, so no row depends on the one before it. The bottom
        // state 0 is added below the given 10.
        controller_.resetHistory(test.from, {10});
        controller_.apply(test.command);
        EXPECT_EQ(controller_.state(), test.to) << test.command << " in " << test.from;
        EXPECT_EQ(history(), test.history) << test.command << " in " << test.from;
    }
}

TEST_F(MenuControllerTest, CommandsWithWorkOfTheirOwn) {
    controller_.resetHistory(17, {10});
    controller_.apply(38);
    EXPECT_TRUE(controller_.loadGame().multiplayer());
    // 35 goes back by one entry. It lands in 17 and not in 10, so 38 must have pushed 17 when it
    // opened the load screen. The multiplayer mark is dropped on the way.
    controller_.apply(35);
    EXPECT_FALSE(controller_.loadGame().multiplayer());
    EXPECT_EQ(controller_.state(), 17);

    controller_.resetHistory(113, {10});
    controller_.apply(114);
    EXPECT_EQ(controller_.replays().replayKind(), 'M');
    EXPECT_EQ(controller_.state(), 111);

    // A connection kind, then the answers of the create-or-join step.
    controller_.resetHistory(36, {10});
    // 152 chooses the local connection; 155 then answers that a game is to be created, which sets
    // the hosting flag and a default name.
    controller_.apply(152);
    EXPECT_EQ(connectionKind, CONNECTION_LOCAL);
    controller_.apply(155);
    EXPECT_EQ(controller_.state(), 49);
    EXPECT_EQ(hostingGame, 1);
    EXPECT_STREQ(menuSelectedName, "demo");
    // For a join the connection kind picks the next state. Without a kind the menu stays in 155,
    // but the flag and the name are still set for joining.
    const std::pair<int32_t, int32_t> joins[] = {
        {CONNECTION_INTERNET, 75}, {CONNECTION_LOCAL, 171}, {CONNECTION_MODEM, 79}, {CONNECTION_NONE, 155}};
    for (const auto& [kind, state] : joins) {
        controller_.resetHistory(155, {10, 36});
        connectionKind = kind;
        // Set to 1 first, so the 0 below can only come from the command.
        hostingGame = 1;
        controller_.apply(156);
        EXPECT_EQ(controller_.state(), state) << kind;
        EXPECT_EQ(hostingGame, 0);
        EXPECT_STREQ(menuSelectedName, "???");
    }

    // Loading a single-player savegame starts the game and stays.
    controller_.resetHistory(34, {10, 17});
    // The start is passed on through the host's state, while the menu keeps its own.
    controller_.apply(34);
    EXPECT_EQ(context_.state, HOST_START_GAME);
    EXPECT_EQ(controller_.state(), 34);
}

TEST_F(MenuControllerTest, MissionReadyShowsTheBriefingWithoutTouchingTheHistory) {
    controller_.resetHistory(STATE_MISSION_READY, {10, 17, 25});
    EXPECT_EQ(controller_.run(), 0);
    EXPECT_EQ(controller_.state(), STATE_BRIEFING);
    // The ready state is not pushed, so going back from the briefing leads to 25 and does not pass
    // through the ready step again.
    EXPECT_EQ(history(), (std::vector<int32_t>{0, 10, 17, 25}));
}

TEST_F(MenuControllerTest, ExitQuestionQuitsOnYesAndGoesBackOnNo) {
    // With 195 below 10, the answer No must return to the state that asked and go no further down.
    controller_.resetHistory(10, {195});
    controller_.apply(16);
    EXPECT_EQ(controller_.state(), STATE_EXIT);
    ASSERT_TRUE(menuMessageBox.blocking());
    EXPECT_STREQ(menuMessageBox.text(), "MNTXT_GONNA_EXIT");
    controller_.run(); // the box is up: nothing happens
    EXPECT_EQ(controller_.state(), STATE_EXIT);
    // false answers No, which takes back the entry that command 16 pushed.
    answerMessageBoxByKey(false);
    EXPECT_FALSE(menuMessageBox.visible());
    controller_.run();
    EXPECT_EQ(controller_.state(), 10);
    EXPECT_EQ(context_.state, HOST_RUNNING);

    controller_.apply(16);
    answerMessageBoxByKey(true);
    controller_.run();
    EXPECT_EQ(context_.state, HOST_QUIT);
    // Yes only asks the host to quit; the menu stays in the exit state.
    EXPECT_EQ(controller_.state(), STATE_EXIT);
}

TEST_F(MenuControllerTest, CreateOrJoinStepAsksAndComesBackPastItself) {
    controller_.resetHistory(STATE_CREATE_OR_JOIN, {10, 36});
    connectionKind = CONNECTION_INTERNET;
    // The first run puts up the question, and 0 means that the menu goes on.
    EXPECT_EQ(controller_.run(), 0);
    ASSERT_TRUE(menuMessageBox.blocking());
    answerMessageBoxByKey(true);
    controller_.run();
    EXPECT_EQ(controller_.state(), STATE_MAP_CHOOSER);
    // The map chooser cannot open yet and goes back; the question is a step, so back passes it.
    controller_.run();
    EXPECT_EQ(controller_.state(), STATE_CREATE_OR_JOIN);
    controller_.run();
    // Reached a second time by going back, the step asks nothing and goes back once more, to the
    // 36 below it. Asking again would hold the player between the question and the map chooser.
    EXPECT_EQ(controller_.state(), STATE_MULTIPLAYER);
    EXPECT_FALSE(menuMessageBox.visible());
}

TEST_F(MenuControllerTest, StatesWithoutARoleGoBackAtOnce) {
    // These are the states that commands 119, 126, 121 and 120 open from 113, so each must return
    // there.
    for (int32_t state : {128, 129, 135, 137}) {
        controller_.resetHistory(state, {10, 113});
        controller_.run();
        EXPECT_EQ(controller_.state(), 113) << state;
    }
}

TEST_F(MenuControllerTest, VideoReentersWhileAFilmIsQueued) {
    controller_.resetHistory(STATE_VIDEO, {10});
    // A mode other than 0 stands for a queued film, so 195 enters the video state again and pushes
    // it instead of leaving for the main menu.
    controller_.video().setMode(3);
    controller_.apply(195);
    EXPECT_EQ(controller_.state(), STATE_VIDEO);
    EXPECT_EQ(history(), (std::vector<int32_t>{0, 10, 195}));
    // The screen plays no film: its next run ends the sequence in the main menu.
    controller_.run();
    EXPECT_EQ(controller_.state(), STATE_MAIN_MENU);
    // Leaving for the main menu pushes the video state once more, hence the second 195.
    EXPECT_EQ(history(), (std::vector<int32_t>{0, 10, 195, 195}));
}

TEST_F(MenuControllerTest, LobbyStartBackedToTheBottomQuitsOnceTheBoxCloses) {
    // Nothing but the bottom lies below this state, as when a lobby starts the program straight
    // into a connection.
    controller_.resetHistory(STATE_NET_CONNECT);
    hostingGame = 1;
    EXPECT_EQ(controller_.run(), 0) << "the network error is up";
    EXPECT_EQ(controller_.state(), STATE_BOTTOM);
    EXPECT_STREQ(menuMessageBox.text(), "MNTXT_NETWORK_ERROR");
    menuMessageBox.hide();
    // At the bottom, 1 tells the caller that the menu is finished. The run before returned 0
    // because the error box still had to be read.
    EXPECT_EQ(controller_.run(), 1);
}

TEST_F(MenuControllerTest, FullHistoryDropsItsOldestAboveTheBottom) {
    controller_.resetHistory(STATE_VIDEO, {10});
    // With the bottom and 10 already there, 150 more entries exceed the limit. The oldest entry
    // above the bottom then has to make room, and the bottom itself must stay because it is what
    // ends the menu.
    for (int i = 0; i < 150; ++i) {
        controller_.video().setMode(1);
        controller_.apply(195);
    }
    EXPECT_EQ(controller_.historyCount(), MENU_HISTORY_SIZE);
    EXPECT_EQ(controller_.historyAt(0), STATE_BOTTOM);
    EXPECT_EQ(controller_.historyAt(1), STATE_VIDEO) << "10 was the oldest above the bottom";
    // 200 steps back are more than the history can hold, so the last ones come at the bottom,
    // where they must change nothing.
    for (int i = 0; i < 200; ++i)
        controller_.apply(20);
    EXPECT_EQ(controller_.state(), STATE_BOTTOM);
    EXPECT_EQ(controller_.historyCount(), 1);
}

TEST_F(MenuControllerTest, FailedStartsShowTheExportError) {
    // No mission is chosen, and the folder holds no campaign: every start fails.
    for (int32_t command : {25, 32, 100}) {
        // Each command is given in a state it belongs to: 32 in state 32, the other two in 25.
        controller_.resetHistory(command == 32 ? 32 : 25, {10, 17});
        controller_.apply(command);
        EXPECT_EQ(controller_.state(), STATE_EXPORT_ERROR) << command;
        // The failed command only changes the state; the message appears when that state runs.
        controller_.run();
        EXPECT_STREQ(menuMessageBox.text(), "MNTXT_EXPORT_ERROR");
        // The box is global and would otherwise still be up for the next command.
        menuMessageBox.hide();
    }
}

TEST_F(MenuControllerTest, LoadSingleFindsAMissionOfTheMissionsFolder) {
    // The command line gives only the file name, so the mission can be found only through this
    // folder.
    writeSettings("MissionsPath=missions\\\n");
    writeSingleMission("data/missions/ford.ksm");
    mountData();
    parseCommandLine("loadsingle=ford.ksm");
    controller_.activate();
    EXPECT_EQ(controller_.state(), STATE_START_GAME);
    // Rated and played again by the name the mission list gives it, not as a campaign mission.
    EXPECT_EQ(singleMenuBlock().missionFile, "FORD");
}

TEST_F(MenuControllerTest, StartWhoseMenuSavCannotBeWrittenShowsTheExportError) {
    writeSingleMission("DEMO.ksm");
    // A folder with the file's own name makes writing menu.sav fail, although the mission itself
    // is good.
    makeFolder("XCHNG/menu.sav");
    parseCommandLine("loadsingle=DEMO.ksm");
    controller_.activate();
    EXPECT_EQ(controller_.state(), STATE_EXPORT_ERROR);
    controller_.run();
    EXPECT_STREQ(menuMessageBox.text(), "MNTXT_EXPORT_ERROR");
    // Nothing lies below the error after a start from the command line, so going back reaches the
    // bottom, and the host has not been told to start a game.
    EXPECT_EQ(controller_.state(), STATE_BOTTOM);
    EXPECT_EQ(context_.state, HOST_RUNNING);
}

TEST_F(MenuControllerTest, WonCampaignPlaysTheNationsVictoryFilm) {
    // Nations 0 to 4 each have a film; the values just outside that range, 5 and -1, give 0, for
    // no film.
    const std::pair<int32_t, int32_t> films[] = {{0, 6}, {1, 10}, {2, 7}, {3, 8}, {4, 9}, {5, 0}, {-1, 0}};
    for (const auto& [nation, film] : films)
        EXPECT_EQ(victoryFilm(nation), film) << nation;
}

TEST_F(MenuControllerTest, IpStartsTheQuestionOverTheMainMenu) {
    parseCommandLine("ip=192.0.2.7");
    controller_.activate();
    EXPECT_EQ(controller_.state(), STATE_CREATE_OR_JOIN);
    // The main menu is placed below the question, so backing out leads there and does not end the
    // program.
    EXPECT_EQ(history(), (std::vector<int32_t>{0, 10}));
    EXPECT_EQ(connectionKind, CONNECTION_INTERNET);
    EXPECT_STREQ(controller_.joinAddress().address(), "192.0.2.7");
    EXPECT_EQ(controller_.video().mode(), FILM_INTRO);
}

TEST_F(MenuControllerTest, LoadSingleStartsTheMissionAtOnce) {
    writeSingleMission("DEMO.ksm");
    setCurrentPlayerName("Anna");
    parseCommandLine("loadsingle=DEMO.ksm");
    controller_.activate();
    EXPECT_EQ(controller_.state(), STATE_START_GAME);
    EXPECT_TRUE(exists("XCHNG/menu.sav"));
    // The exchange data must name no campaign, since this mission was started by itself.
    EXPECT_EQ(mapmisCampaign(), MAPMIS_NONE);
    EXPECT_EQ(singleMenuBlock().missionFile, "DEMO");
    // activate() only prepares the start; the host is told when the state runs.
    controller_.run();
    EXPECT_EQ(context_.state, HOST_START_GAME);
}

TEST_F(MenuControllerTest, FirstStartPlaysTheFilmsAndAReturnShowsTheResults) {
    controller_.activate();
    // With an empty command line and no finished game to report, the menu opens with its films.
    EXPECT_EQ(controller_.state(), STATE_VIDEO);
    struct Return {
        int32_t outcome;
        uint32_t replayMode;
        int32_t network;
        int32_t state;
        std::vector<int32_t> history;
    };
    // Outcome 1 leads to the results in 93 after a single game, but to the main menu after a
    // replay. A network game opens 98 with the main menu below it, and outcome 4 ends at the
    // bottom.
    const Return returns[] = {
        {1, 2, 0, 10, {0}}, {2, 0, 1, 98, {0, 10}}, {1, 0, 0, 93, {0}}, {4, 0, 0, 0, {0}}};
    for (const Return& back : returns) {
        // A new controller for each return, because activate() must start from an empty history.
        // The shared record lives on, so each row sets the three fields it depends on.
        MenuController controller;
        shared_.outcome = back.outcome;
        shared_.setup.replayMode = back.replayMode;
        shared_.setup.network = back.network;
        controller.activate();
        EXPECT_EQ(controller.state(), back.state) << back.outcome;
        std::vector<int32_t> states;
        for (int32_t i = 0; i < controller.historyCount(); ++i)
            states.push_back(controller.historyAt(i));
        EXPECT_EQ(states, back.history) << back.outcome;
    }
}

TEST(NetworkStartTest, TickAndTurnFollowSpeedAndLatency) {
    // The three values fit 60 - 4 * speed: 60 at speed 0, 40 at 5 and 4 at 14.
    EXPECT_EQ(networkTickMs(5), 40u);
    EXPECT_EQ(networkTickMs(0), 60u);
    EXPECT_EQ(networkTickMs(14), 4u);
    EXPECT_EQ(networkTurnTicks(800, 40), 20u);
    // 810 / 40 is 20.25 and is rounded up, so a turn is not shorter than the latency. Even with no
    // latency a turn takes one tick.
    EXPECT_EQ(networkTurnTicks(810, 40), 21u);
    EXPECT_EQ(networkTurnTicks(0, 40), 1u);
}

TEST_F(MenuControllerTest, LatencyByConnectionKind) {
    // Without settings each kind has a built-in latency in milliseconds, and 4 shares the 800 of
    // kind 0.
    const std::pair<int32_t, uint32_t> defaults[] = {{0, 800}, {4, 800}, {1, 100}, {2, 400}, {3, 500}};
    for (const auto& [kind, latency] : defaults)
        EXPECT_EQ(connectionLatency(kind), latency) << kind;
    // Written after the first calls, so the new values show that the settings are looked up at
    // each call and not kept from before.
    writeSettings("LatencyInternet=650\nLatencyIpx=90\nLatencyModem=300\n");
    EXPECT_EQ(connectionLatency(0), 650u);
    EXPECT_EQ(connectionLatency(1), 90u);
    EXPECT_EQ(connectionLatency(2), 300u);
}

TEST(NetworkStartTest, StartPlayersTakeOccupiedSeatsFirstUnlessASavegameKeepsThem) {
    // The occupied slots 1 and 4 leave gaps, so packed seats and kept seats give different
    // results. The local player is known by the id 42, not by a slot.
    RoomSnapshot room;
    room.mapName = "duel.kmm";
    room.localPlayerId = 42;
    room.slots[1] = {true, 41, "Anna", 2, 1, 3};
    room.slots[4] = {true, 42, "Boris", 4, 2, 0};
    const NetworkStartSetup fresh = buildNetworkStart(room, "maps\\");
    EXPECT_EQ(fresh.mapPackPath, "maps\\duel.kmm");
    // In a new game the occupied slots close up: slot 1 becomes player 0 and slot 4 becomes player
    // 1. The local index follows to 1, and the seats after them have no id.
    EXPECT_EQ(fresh.players.players[0].name, "Anna");
    EXPECT_EQ(fresh.players.players[1].name, "Boris");
    EXPECT_EQ(fresh.players.players[1].nation, 4);
    EXPECT_EQ(fresh.players.players[2].id, START_PLAYER_NO_ID);
    EXPECT_EQ(fresh.players.localIndex, 1);

    // A savegame's players belong to fixed seats, so the slot numbers are kept, gaps included, and
    // the local index is 4.
    room.loadSave = true;
    const NetworkStartSetup resumed = buildNetworkStart(room, "maps\\");
    EXPECT_EQ(resumed.players.players[0].id, START_PLAYER_NO_ID);
    EXPECT_EQ(resumed.players.players[1].name, "Anna");
    EXPECT_EQ(resumed.players.players[4].name, "Boris");
    EXPECT_EQ(resumed.players.localIndex, 4);

    MenuSav record;
    // With loadSave still set, the record uses the room's slot numbers too. The local player's
    // nation and team come from slot 4, and the empty slot 0 has an empty name.
    completeMenuSav(record, room);
    EXPECT_EQ(record.localSlot, 4);
    EXPECT_EQ(record.nation, 4);
    EXPECT_EQ(record.team, 2);
    EXPECT_EQ(record.names[1], "Anna");
    EXPECT_EQ(record.names[0], "");
}

} // namespace
