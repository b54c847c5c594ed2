// The masks derived from the sides, the colour slots of network games, the neutral owner, and players
// who leave or are removed.
#include "game/world/mission/players.h"
#include "tests/game/world/mission/players_fixture.h"

namespace {

using PlayerMasksTest = PlayersTest;

// The occupancy mask starts as 0xFFFF0000 with four bits per side from bit 16, and the pass mask
// as 0xF0 with one bit per side from bit 4. Enemy sides lose their bits. For side 1 the enemies
// are 0 and 2, so bits 16 to 19 and 24 to 27 go, leaving 0xF0F00000, and bits 4 and 6 go, leaving
// 0xA0.
TEST_F(PlayerMasksTest, EnemySidesAreClearedFromTheOccupancyAndPathMasks) {
    const struct {
        PlayMode mode;
        uint8_t side;
        uint32_t occupancy;
        uint32_t pass;
    } cases[] = {
        {PlayMode::SINGLE, 0, 0xFF0F0000, 0xD0},  // enemy side 1
        {PlayMode::SINGLE, 1, 0xF0F00000, 0xA0},  // enemy sides 0 and 2
        {PlayMode::SINGLE, 3, 0xFFFF0000, 0xF0},  // no enemies
        {PlayMode::NETWORK, 2, 0x0F000000, 0x40}, // every other side
    };
    // One player is enough in each case, because the enemy sides follow from the play mode and the
    // player's own side, not from who else is in the table.
    for (const auto& c : cases) {
        if (c.mode == PlayMode::SINGLE) {
            SinglePlayers mission;
            mission.players = {singlePlayer("a", c.side)};
            writeSingle(mission);
        } else {
            NetworkPlayers room = emptyRoom();
            room.startPlayers[0] = startPlayer("a", 0, c.side);
            writeNetwork(room);
        }
        ASSERT_TRUE(loadPlayers(c.mode)) << int{c.side};
        EXPECT_EQ(players[0].occupancyMask, c.occupancy) << int{c.side};
        EXPECT_EQ(players[0].passMask, c.pass) << int{c.side};
        EXPECT_EQ(playerSideBit[0], 1 << c.side) << int{c.side};
    }
}

// Slots are numbered from 1 upwards in table order, and gaps between players do not use up
// numbers. Owners 1, 3 and 6 get 1, 2 and 3, while everyone absent keeps 0.
TEST_F(PlayerMasksTest, NetworkPlayersInTheGameAreNumberedForColoursInTableOrder) {
    NetworkPlayers room = emptyRoom();
    room.startPlayers[1] = startPlayer("b", 0, 0);
    // A player without an army still takes a colour slot, so the player after it gets 3 and not 2.
    room.startPlayers[3] = startPlayer("watcher", START_PLAYER_NO_ARMY, 2);
    room.startPlayers[6] = startPlayer("c", 1, 1);
    writeNetwork(room);
    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));

    const uint32_t expected[PLAYER_COUNT] = {0, 1, 0, 2, 0, 0, 3, 0, 0, 0, 0, 0, 0};
    for (int owner = 0; owner < PLAYER_COUNT; ++owner)
        EXPECT_EQ(playerColourSlot[owner], expected[owner]) << owner;
    // The count includes slot 0, the plain colours, so three players give four slots.
    EXPECT_EQ(playerColourSlotCount, 4u);
}

TEST_F(PlayerMasksTest, SinglePlayUsesThePlainColoursOnly) {
    // A network load first, so that its slots would show if they were kept.
    NetworkPlayers room = emptyRoom();
    room.startPlayers[0] = startPlayer("a", 0, 0);
    room.startPlayers[1] = startPlayer("b", 0, 1);
    writeNetwork(room);
    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));
    ASSERT_EQ(playerColourSlotCount, 3u);

    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0), singlePlayer("b", 1), singlePlayer("c", 2)};
    writeSingle(mission);
    // The second load has to reset both the slots and their count, or the values of the network
    // load would carry over.
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    for (int owner = 0; owner < PLAYER_COUNT; ++owner)
        EXPECT_EQ(playerColourSlot[owner], 0u) << owner;
    EXPECT_EQ(playerColourSlotCount, 1u);
}

TEST_F(PlayerMasksTest, TheNeutralOwnerIsAComputerOnItsOwnSide) {
    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0)};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));

    const Player& nobody = players[UNIT_OWNER_NOBODY];
    EXPECT_EQ(nobody.kind, PLAYER_COMPUTER);
    EXPECT_EQ(nobody.colour, 0xFFFF);
    EXPECT_STREQ(nobody.name, "");
    EXPECT_EQ(nobody.nation, 0);
    EXPECT_EQ(nobody.side, SIDE_NOBODY);
    // Both masks keep all their bits, because the neutral side has no enemy side to clear.
    EXPECT_EQ(nobody.occupancyMask, 0xFFFF0000u);
    EXPECT_EQ(nobody.passMask, 0xF0u);
    // No player counts the neutral owner as friend or enemy.
    for (int owner = 0; owner < PLAYER_COUNT; ++owner) {
        // The shift binds tighter than the bitwise and, so this moves the neutral owner's bit down
        // to bit 0 and tests it alone.
        EXPECT_EQ(playerFriendMask[owner] >> UNIT_OWNER_NOBODY & 1, 0) << owner;
        EXPECT_EQ(playerEnemyMask[owner] >> UNIT_OWNER_NOBODY & 1, 0) << owner;
    }
}

TEST_F(PlayerMasksTest, ARemovedPlayerIsNoLongerAnyonesFriendOrEnemy) {
    SinglePlayers mission;
    // Players 0 and 2 share side 0, and players 1 and 3 share side 1. Player 1 is therefore an
    // enemy of two players and a friend of another, so its removal must clear bits in both kinds
    // of mask.
    mission.players = {singlePlayer("a", 0), singlePlayer("b", 1), singlePlayer("c", 0),
                       singlePlayer("d", 1)};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    // These checks make sure the bits were set beforehand. Otherwise the zeros tested after the
    // removal would prove nothing.
    ASSERT_NE(playerEnemyMask[0] & (1 << 1), 0);
    ASSERT_NE(playerFriendMask[3] & (1 << 1), 0);

    players[1].setRemoved();
    EXPECT_EQ(players[1].kind, PLAYER_REMOVED);
    for (int owner = 0; owner < PLAYER_COUNT; ++owner) {
        EXPECT_EQ(playerFriendMask[owner] & (1 << 1), 0) << owner;
        EXPECT_EQ(playerEnemyMask[owner] & (1 << 1), 0) << owner;
    }
    // The others keep each other.
    EXPECT_NE(playerEnemyMask[0] & (1 << 3), 0);
    EXPECT_NE(playerFriendMask[0] & (1 << 2), 0);
}

TEST_F(PlayerMasksTest, APlayerWhoLeavesStaysWithoutAnArmy) {
    NetworkPlayers room = emptyRoom();
    room.startPlayers[0] = startPlayer("a", 0, 0);
    room.startPlayers[1] = startPlayer("b", 1, 1);
    writeNetwork(room);
    ASSERT_TRUE(loadPlayers(PlayMode::NETWORK));

    players[1].setLeft();
    EXPECT_EQ(players[1].kind, PLAYER_LEFT);
    // Unlike setRemoved, setLeft keeps the player's bit in the masks of the others, so player 0
    // still counts player 1 as an enemy.
    EXPECT_NE(playerEnemyMask[0] & (1 << 1), 0);
}

} // namespace
