// Reading the players of a network game: the room's slots from "mplay_info", the nations' planes and
// cargo from "mis_players".
#include "game/world/mission/players.h"
#include "tests/game/world/mission/players_fixture.h"

namespace {

using NetworkPlayersTest = PlayersTest;

// Writes a room of start players and nation blocks, loads it as a network game and checks the
// global players, sides and friend and enemy masks. A slot gives a player its name, nation, side
// and colour; the nation then selects the block from which entry direction, planes and cargo come.
// The tests cover both halves of that path, as well as slots and blocks that must be passed over.
TEST_F(NetworkPlayersTest, TakenSlotsAreHumansWithTheirNameSideColourAndNation) {
    NetworkPlayers room = emptyRoom();
    room.startPlayers[0] = startPlayer("host", 3, 1, 0x07E0);
    room.startPlayers[4] = startPlayer("guest", 0, 2, 0x001F);
    // An empty slot is skipped whatever else it holds.
    room.startPlayers[7] = {"ghost", START_PLAYER_EMPTY, 77, 99, 0x1234};
    writeNetwork(room);

    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));
    EXPECT_EQ(players[0].kind, PLAYER_HUMAN);
    EXPECT_STREQ(players[0].name, "host");
    EXPECT_EQ(players[0].nation, 3);
    EXPECT_EQ(players[0].side, 1);
    EXPECT_EQ(players[0].colour, 0x07E0);
    EXPECT_EQ(players[4].kind, PLAYER_HUMAN);
    EXPECT_EQ(players[4].side, 2);
    EXPECT_EQ(players[7].kind, PLAYER_NONE);
    EXPECT_STREQ(players[7].name, "");
    EXPECT_TRUE(errors("PLAYERS_LOAD").empty());
}

// Sides 0, 1 and 3 have players and side 2 has none, yet the masks of all sides are checked.
TEST_F(NetworkPlayersTest, EveryOtherSideIsAnEnemy) {
    NetworkPlayers room = emptyRoom();
    room.startPlayers[0] = startPlayer("a", 0, 0);
    room.startPlayers[1] = startPlayer("b", 0, 0);
    room.startPlayers[2] = startPlayer("c", 1, 1);
    room.startPlayers[3] = startPlayer("d", 2, 3);
    writeNetwork(room);
    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));

    for (int s = 0; s < SIDE_COUNT; ++s) {
        // One bit for each side: side 2 has allies 4 and enemies 15 - 4 = 11, so a side is its own
        // ally and the enemy of the other three.
        EXPECT_EQ(sides[s].allies, 1 << s) << s;
        EXPECT_EQ(sides[s].enemies, 15 - (1 << s)) << s;
    }
    auto has = [](uint16_t mask, int owner) { return (mask >> owner & 1) != 0; };
    // These masks have a bit for each owner and not for each side. Owners 0 and 1 share side 0, so
    // they are friends.
    EXPECT_TRUE(has(playerFriendMask[0], 1));
    EXPECT_TRUE(has(playerEnemyMask[0], 2));
    EXPECT_TRUE(has(playerEnemyMask[0], 3));
    EXPECT_TRUE(has(playerEnemyMask[2], 3));
    EXPECT_FALSE(has(playerFriendMask[2], 0));
}

// The watcher joins side 1 between two real players. It reads the side's counter without raising
// it: "first" gets 0, the watcher 1, and "second" gets 1 again, which leaves the counter at 2.
TEST_F(NetworkPlayersTest, NationTenJoinsWithoutAnArmyAndTakesNoNumberOfItsSide) {
    NetworkPlayers room = emptyRoom();
    room.startPlayers[0] = startPlayer("first", 2, 1);
    room.startPlayers[1] = startPlayer("watcher", START_PLAYER_NO_ARMY, 1);
    room.startPlayers[2] = startPlayer("second", 4, 1);
    room.startPlayers[3] = startPlayer("other side", 4, 0);
    // Gives nation 0 planes on purpose: the watcher ends up with nation 0, and without these
    // bombers the check for no planes would prove nothing.
    room.nations[0].planeGroups[0] = {"bomber", 2, 2, 5};
    writeNetwork(room);
    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));

    const Player& watcher = players[1];
    EXPECT_EQ(watcher.kind, PLAYER_LEFT);
    EXPECT_EQ(watcher.nation, 0);
    EXPECT_EQ(watcher.side, 1);
    EXPECT_STREQ(watcher.name, "watcher");
    // It gets nation 0's place but none of nation 0's planes.
    EXPECT_EQ(watcher.planeGroups[0].planes, nullptr);
    EXPECT_EQ(watcher.planeGroups[0].type, nullptr);
    EXPECT_EQ(players[0].sideIndex, 0);
    EXPECT_EQ(watcher.sideIndex, 1);
    EXPECT_EQ(players[2].sideIndex, 1);
    EXPECT_EQ(players[3].sideIndex, 0);
    EXPECT_EQ(sides[1].counter, 2);
    EXPECT_EQ(sides[0].counter, 1);
}

TEST_F(NetworkPlayersTest, EachPlayerGetsItsNationsEntryDirectionPlanesAndCargo) {
    NetworkPlayers room = emptyRoom();
    // Makes the entry directions differ, nation + 2, so a player given the wrong block is noticed:
    // nation 1 has 3 and nation 3 has 5.
    for (uint8_t nation = 0; nation < PLAYER_FILE_NATIONS; ++nation)
        room.nations[nation] = nationBlock(nation + 2);
    room.nations[1].planeGroups[3] = {"bomber", 2, 5, 30};
    room.nations[1].dropCargo[1] = {7, 50, {"panzer", "", "", ""}, {3, 0, 0, 0}};
    room.nations[3].planeGroups[3] = {"scout", 1, 1, 4};
    room.startPlayers[0] = startPlayer("one", 1, 0);
    room.startPlayers[1] = startPlayer("three", 3, 1);
    room.startPlayers[2] = startPlayer("one again", 1, 2);
    writeNetwork(room);
    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));

    // Owners 0 and 2 both play nation 1 and must get equal values from its one block.
    for (int owner : {0, 2}) {
        const Player& player = players[owner];
        EXPECT_EQ(player.entryDirection, 3) << owner;
        EXPECT_EQ(player.planeGroups[3].type, avia("bomber")) << owner;
        EXPECT_EQ(player.planeGroups[3].planeCount(), 2) << owner;
        EXPECT_EQ(player.planeGroups[3].allowance(), 5) << owner;
        // The file's time is multiplied by 25 on loading, so 30 becomes 750.
        EXPECT_EQ(player.planeGroups[3].time, 30 * 25) << owner;
        EXPECT_EQ(player.planeGroups[0].type, avia("scout")) << owner;
        EXPECT_EQ(player.dropCargo[1].value, 7) << owner;
        // The file's 50 becomes 16384, which is half of 32768.
        EXPECT_EQ(player.dropCargo[1].experience, 16384) << owner;
        EXPECT_EQ(player.dropCargo[1].unitTypes[0], unit("panzer")) << owner;
        EXPECT_EQ(player.dropCargo[1].counts[0], 3) << owner;
    }
    // Two players of one nation each own their planes.
    EXPECT_NE(players[0].planeGroups[3].planes, players[2].planeGroups[3].planes);
    EXPECT_EQ(players[1].entryDirection, 5);
    EXPECT_EQ(players[1].planeGroups[3].type, avia("scout"));
    EXPECT_EQ(players[1].planeGroups[3].time, 4 * 25);
}

// Both the plane type and the entry direction of block 4 would fail the load if a player had that
// nation. With the one player in nation 0 the block must be neither looked up nor checked.
TEST_F(NetworkPlayersTest, NationBlocksNoPlayerUsesAreNotLookedUp) {
    NetworkPlayers room = emptyRoom();
    room.nations[4].planeGroups[0].type = "zeppelin";
    room.nations[4].entryDirection = 200;
    room.startPlayers[0] = startPlayer("a", 0, 0);
    writeNetwork(room);
    EXPECT_TRUE(loadPlayers(PlayMode::NETWORK));
    EXPECT_TRUE(errors("KZ_DESC").empty());
}

} // namespace
