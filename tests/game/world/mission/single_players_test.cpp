// Reading the players of a single mission from "mis_players".
#include "engine/heap/tagged_heap.h"
#include "game/world/mission/players.h"
#include "tests/game/world/mission/players_fixture.h"

#include <cstring>
#include <string>

namespace {

using SinglePlayersTest = PlayersTest;

// The kind of a player follows from the place of its record, not from its side: record 0 becomes
// the human and each later one a computer. Owner 2 is a computer although it is on side 2, which
// the next test shows to be a friend of side 0.
TEST_F(SinglePlayersTest, TheFirstRecordIsTheLocalHumanAndTheOthersAreComputers) {
    SinglePlayers mission;
    mission.players = {singlePlayer("Kessler", 0, 0), singlePlayer("Vatutin", 1, 4),
                       singlePlayer("Slim", 2, 2)};
    // Colour and entry direction are set on the second player only, with values that differ from
    // zero, so a field read from the wrong offset or from a neighbouring record shows up in the
    // checks below.
    mission.players[1].colour = 0xF800;
    mission.players[1].entryDirection = 5;
    writeSingle(mission);

    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    EXPECT_EQ(players[0].kind, PLAYER_HUMAN);
    EXPECT_EQ(players[1].kind, PLAYER_COMPUTER);
    EXPECT_EQ(players[2].kind, PLAYER_COMPUTER);
    // Three records fill owners 0 to 2. Each playing owner above them must read as PLAYER_NONE,
    // and the owner number is printed with a failure because the loop would hide it.
    for (int owner = 3; owner < PLAYING_OWNER_COUNT; ++owner)
        EXPECT_EQ(players[owner].kind, PLAYER_NONE) << owner;
    EXPECT_STREQ(players[1].name, "Vatutin");
    EXPECT_EQ(players[1].side, 1);
    EXPECT_EQ(players[1].nation, 4);
    EXPECT_EQ(players[1].colour, 0xF800);
    EXPECT_EQ(players[1].entryDirection, 5);
    EXPECT_EQ(players[1].incomingShift, 0);
    EXPECT_EQ(players[1].outgoingShift, 0);
    EXPECT_TRUE(errors("PLAYERS_LOAD").empty());
}

// Each player gets the side that equals its owner number, so a mask index and a bit number can be
// read as sides here. The masks are kept per owner, with bit n standing for owner n.
TEST_F(SinglePlayersTest, SidesZeroAndTwoAreFriendsAndSideOneIsTheirEnemy) {
    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0), singlePlayer("b", 1), singlePlayer("c", 2),
                       singlePlayer("d", 3)};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));

    // The shift binds tighter than the &, so this takes bit number owner of the mask: a mask of
    // 0b0101 gives true for owners 0 and 2 and false for 1 and 3.
    auto has = [](uint16_t mask, int owner) { return (mask >> owner & 1) != 0; };
    EXPECT_TRUE(has(playerEnemyMask[0], 1));
    EXPECT_FALSE(has(playerFriendMask[0], 1));
    EXPECT_TRUE(has(playerFriendMask[0], 2));
    EXPECT_FALSE(has(playerEnemyMask[0], 2));
    EXPECT_TRUE(has(playerEnemyMask[1], 0));
    EXPECT_TRUE(has(playerEnemyMask[1], 2));
    // A player on sides 0 to 2 can count as its own friend, as owner 1 does here; the player on
    // side 3 does not have even its own bit.
    EXPECT_TRUE(has(playerFriendMask[1], 1));
    // Side 3 stands apart: no one is its friend or enemy, and it is no one's.
    EXPECT_FALSE(has(playerFriendMask[3], 3));
    EXPECT_EQ(playerEnemyMask[3], 0);
    for (int owner = 0; owner < 3; ++owner) {
        EXPECT_FALSE(has(playerFriendMask[owner], 3)) << owner;
        EXPECT_FALSE(has(playerEnemyMask[owner], 3)) << owner;
    }
}

TEST_F(SinglePlayersTest, PlaneGroupsComeWithTheirTypeTimeAllowanceAndReadyPlanes) {
    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0)};
    // The values are the type name, the number of planes, the allowance and the time. Three planes
    // with an allowance of 2 keep the two numbers apart in the checks, and slot 4 is filled so
    // that the slots between must stay empty.
    mission.players[0].planeGroups[0] = {"bomber", 3, 2, 40};
    mission.players[0].planeGroups[4] = {"scout", 1, 7, 0};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));

    const PlayerPlaneGroup& bombers = players[0].planeGroups[0];
    EXPECT_EQ(bombers.type, avia("bomber"));
    // The record's time is multiplied by 25 on loading, so 40 becomes 1000.
    EXPECT_EQ(bombers.time, 40 * 25);
    EXPECT_EQ(bombers.allowance(), 2);
    EXPECT_EQ(planeStates(bombers), (std::vector<uint16_t>{PLANE_READY, PLANE_READY, PLANE_READY}));
    // Only the first 11 characters are compared, the length of "playerplane", so the check does
    // not depend on what follows them in the tag.
    EXPECT_EQ(std::string(KZ_mem_tag(bombers.planes), 11), "playerplane");
    EXPECT_EQ(players[0].planeGroups[4].type, avia("scout"));
    EXPECT_EQ(players[0].planeGroups[4].planeCount(), 1);
    EXPECT_EQ(players[0].planeGroups[4].allowance(), 7);
    EXPECT_EQ(players[0].planeGroups[1].planeCount(), 0);
}

TEST_F(SinglePlayersTest, ATimeBeyondThirtyTwoBitsOfTicksStaysAtTheLongestTime) {
    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0)};
    // 0xFFFFFFFF times 25 is 107374182375, far more than an int32_t holds. The product has to be
    // limited before it is narrowed, or the time would wrap to some other value. The group has no
    // planes, yet its time is still converted.
    mission.players[0].planeGroups[2] = {"scout", 0, 0, 0xFFFFFFFF};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    EXPECT_EQ(players[0].planeGroups[2].time, INT32_MAX);
}

TEST_F(SinglePlayersTest, DropCargoExperienceIsThePercentOf32768AtMostThatMuch) {
    const struct {
        uint8_t percent;
        uint16_t experience;
    } cases[] = {{0, 0}, {1, 327}, {33, 10813}, {50, 16384}, {100, 32768}, {101, 32768}, {255, 32768}};
    for (const auto& c : cases) {
        SinglePlayers mission;
        mission.players = {singlePlayer("a", 0)};
        mission.players[0].dropCargo[1].experiencePercent = c.percent;
        writeSingle(mission);
        ASSERT_TRUE(loadPlayers(PlayMode::SINGLE)) << int{c.percent};
        EXPECT_EQ(players[0].dropCargo[1].experience, c.experience) << int{c.percent};
    }
}

TEST_F(SinglePlayersTest, DropCargoSlotsWithACountNameTheirUnitsAndTheOthersAreEmpty) {
    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0)};
    DropCargoRecord& cargo = mission.players[0].dropCargo[0];
    cargo.value = 9;
    // A slot without a count is not looked up, whatever it names.
    cargo.unitTypes = {"rifleman", "no such unit", "panzer", ""};
    // Counts pair with the names by index. Slot 1 has a name but a count of 0, so it loads as a
    // null type, and the empty error list at the end shows that its unknown name raised no
    // complaint.
    cargo.counts = {2, 0, 1, 0};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));

    const DropCargo& loaded = players[0].dropCargo[0];
    EXPECT_EQ(loaded.value, 9);
    EXPECT_EQ(loaded.unitTypes[0], unit("rifleman"));
    EXPECT_EQ(loaded.counts[0], 2);
    EXPECT_EQ(loaded.unitTypes[1], nullptr);
    EXPECT_EQ(loaded.counts[1], 0);
    EXPECT_EQ(loaded.unitTypes[2], unit("panzer"));
    EXPECT_EQ(loaded.counts[2], 1);
    EXPECT_EQ(loaded.unitTypes[3], nullptr);
    EXPECT_TRUE(errors("KZ_DESC").empty());
}

TEST_F(SinglePlayersTest, ANameThatFillsItsWholeFieldIsCutAndTerminated) {
    // 32 letters leave no room for a terminator in the record's field. The loader must stop at the
    // field's end and cut the name to PLAYER_NAME_SIZE - 1 characters; the second player shows
    // that the next record is still read from its right place.
    const std::string full(32, 'N');
    SinglePlayers mission;
    mission.players = {singlePlayer(full, 0), singlePlayer("next", 1)};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    EXPECT_EQ(std::string(players[0].name), full.substr(0, PLAYER_NAME_SIZE - 1));
    EXPECT_STREQ(players[1].name, "next");
}

TEST_F(SinglePlayersTest, TwelvePlayersAreTheMost) {
    SinglePlayers mission;
    // Sides run 0, 1, 2, 3 and start over, so player 11 gets 11 % 4 = 3, the value checked below.
    for (int i = 0; i < PLAYING_OWNER_COUNT; ++i)
        mission.players.push_back(singlePlayer("p" + std::to_string(i), static_cast<uint8_t>(i % 4)));
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    EXPECT_STREQ(players[11].name, "p11");
    EXPECT_EQ(players[11].kind, PLAYER_COMPUTER);
    EXPECT_EQ(players[11].side, 3);
}

TEST_F(SinglePlayersTest, LoadingAgainReplacesThePlanesOfTheLastLoad) {
    SinglePlayers mission;
    mission.players = {singlePlayer("a", 0), singlePlayer("b", 1)};
    mission.players[1].planeGroups[0] = {"bomber", 4, 4, 10};
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    ASSERT_EQ(players[1].planeGroups[0].planeCount(), 4);

    // With the second record gone, owner 1 has nothing to overwrite its old values. The load
    // itself must clear them, or the four planes and their type would remain on a player that no
    // longer exists.
    mission.players.pop_back();
    writeSingle(mission);
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    EXPECT_EQ(players[1].kind, PLAYER_NONE);
    EXPECT_EQ(players[1].planeGroups[0].planes, nullptr);
    EXPECT_EQ(players[1].planeGroups[0].type, nullptr);
}

} // namespace
