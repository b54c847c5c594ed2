// Missing, short and damaged players files, and names of unknown plane and unit types: each fails the
// load with a line saying why, and leaves no player and no plane behind.
#include "game/world/mission/players.h"
#include "tests/game/world/mission/players_fixture.h"

#include <string>

namespace {

// Writes players files with one chosen fault, runs the loader on them, and compares the logged
// line and the global player table with what a refused load must give. A table of cases holds the
// files' content, the cut of each file and the expected line; sound missions and rooms are built
// first and then changed in one place. One loop writes, loads and checks each case. A second test
// follows a refused load with a good one, since both work on the same global table.
constexpr size_t PLAYER_RECORD_BYTES = 397;
constexpr size_t MPLAY_INFO_BYTES = 488;
// The size of mis_players in a network game: a 4-byte count and five nation blocks, 4 + 5 * 397 =
// 1989 bytes. The case that is one byte short therefore keeps 1988.
constexpr size_t NETWORK_MIS_PLAYERS_BYTES = 4 + 5 * PLAYER_RECORD_BYTES;

// The builders are public because the free templates changedMission and changedRoom call them from
// outside the class.
class DamagedPlayerFilesTest : public PlayersTest {
  public:
    // Two players, one of them with planes: a failed load must free them.
    static SinglePlayers twoPlayers() {
        SinglePlayers mission;
        mission.players = {singlePlayer("a", 0), singlePlayer("b", 1)};
        // Both players get three bombers, so planes left behind by a failed load can show up under
        // either owner.
        mission.players[0].planeGroups[0] = {"bomber", 3, 3, 1};
        mission.players[1].planeGroups[0] = {"bomber", 3, 3, 1};
        return mission;
    }
    // The slots taken are 0 and 2, with slot 1 left empty, so a "player 2" in an expected line is
    // the slot's index and not a running number of the humans. Slot 2 plays nation 1, which makes
    // the loader use nation block 1; a fault put into a block that no player uses would go
    // unnoticed.
    static NetworkPlayers twoHumans() {
        NetworkPlayers room = emptyRoom();
        room.nations[0].planeGroups[0] = {"bomber", 3, 3, 1};
        room.startPlayers[0] = startPlayer("a", 0, 0);
        room.startPlayers[2] = startPlayer("b", 1, 1);
        return room;
    }

  protected:
    // Checks all owners and not just those a case filled. The plane pointers are checked apart
    // from the kind, because an owner set back to PLAYER_NONE could still hold planes.
    void expectNothingLoaded(const std::string& what) const {
        for (int owner = 0; owner < PLAYER_COUNT; ++owner) {
            EXPECT_EQ(players[owner].kind, PLAYER_NONE) << what << ", owner " << owner;
            for (const PlayerPlaneGroup& group : players[owner].planeGroups)
                EXPECT_EQ(group.planes, nullptr) << what << ", owner " << owner;
        }
    }
};

// The files of one case: the single mission's or the room's players, and the cut of each file
// (for single play only the first is used).
struct DamageCase {
    const char* what;
    PlayMode mode;
    SinglePlayers single;
    NetworkPlayers room;
    // Cuts mis_players in a single mission but mplay_info in a network game, where secondCut is
    // the one for mis_players.
    ExchangeCut firstCut;
    ExchangeCut secondCut;
    // PLAYERS_LOAD for a fault in the files' size or numbers, KZ_DESC for a type name that is not
    // found.
    const char* tag;
    // The complete message without its tag. It is compared for equality, so a change of wording in
    // the loader has to be made here too.
    const char* line;
};

// Builds a fresh mission on each call, so a change made for one case can't reach another. The
// change must take its argument by reference, or it would alter a copy and the case would load
// without a fault.
template <class Change> SinglePlayers changedMission(Change change) {
    SinglePlayers mission = DamagedPlayerFilesTest::twoPlayers();
    change(mission);
    return mission;
}

// The same for a room: slots 0 and 2 and nation blocks 0 and 1 are the ones worth changing, as the
// players use no others.
template <class Change> NetworkPlayers changedRoom(Change change) {
    NetworkPlayers room = DamagedPlayerFilesTest::twoHumans();
    change(room);
    return room;
}

TEST_F(DamagedPlayerFilesTest, EachDamageFailsTheLoadWithItsLine) {
    const ExchangeCut whole = ExchangeCut::whole();
    const ExchangeCut missing = ExchangeCut::missing();
    const SinglePlayers mission = twoPlayers();
    const NetworkPlayers room = twoHumans();
    // Thirteen well-formed records, written to an uncut file, so that their number is the one
    // thing wrong.
    SinglePlayers thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen.players.push_back(singlePlayer("p", 0));

    // The cuts for single play fall at 3 bytes (inside the count), 4 + 397 + 100 = 501 (inside the
    // second record) and 4 + 2 * 397 - 1 = 797 (the last byte gone). Nation 10 is refused here
    // although a network slot may carry it, while 11 is refused in a network game as well. A bad
    // side or nation of a room is reported against mplay_info, a nation's bad entry direction
    // against mis_players.
    const DamageCase cases[] = {
        {"single, mis_players missing",
         PlayMode::SINGLE,
         mission,
         {},
         missing,
         whole,
         "PLAYERS_LOAD",
         "can't open togame.mis_players"},
        {"single, no count",
         PlayMode::SINGLE,
         mission,
         {},
         ExchangeCut::firstBytes(3),
         whole,
         "PLAYERS_LOAD",
         "short togame.mis_players"},
        {"single, second record cut",
         PlayMode::SINGLE,
         mission,
         {},
         ExchangeCut::firstBytes(4 + PLAYER_RECORD_BYTES + 100),
         whole,
         "PLAYERS_LOAD",
         "short togame.mis_players"},
        {"single, one byte short",
         PlayMode::SINGLE,
         mission,
         {},
         ExchangeCut::firstBytes(4 + 2 * PLAYER_RECORD_BYTES - 1),
         whole,
         "PLAYERS_LOAD",
         "short togame.mis_players"},
        {"single, 13 players",
         PlayMode::SINGLE,
         thirteen,
         {},
         whole,
         whole,
         "PLAYERS_LOAD",
         "too many players (13) in togame.mis_players"},
        {"single, side 4",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[1].side = 4; }),
         {},
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad side 4 of player 1 in togame.mis_players"},
        {"single, nation 5",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[1].nation = 5; }),
         {},
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad nation 5 of player 1 in togame.mis_players"},
        {"single, nation 10",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[0].nation = START_PLAYER_NO_ARMY; }),
         {},
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad nation 10 of player 0 in togame.mis_players"},
        {"single, entry direction 8",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[1].entryDirection = 8; }),
         {},
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad entry direction 8 of player 1 in togame.mis_players"},
        {"single, 256 planes in a group",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) {
             // 256 is the first count that doesn't fit in a byte. The line names the group's type
             // and not its player.
             m.players[1].planeGroups[2] = {"scout", 256, 1, 1};
         }),
         {},
         whole,
         whole,
         "PLAYERS_LOAD",
         "too many planes (256) of scout in togame.mis_players"},
        {"single, unknown plane type",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[1].planeGroups[4].type = "zeppelin"; }),
         {},
         whole,
         whole,
         "KZ_DESC",
         "Unknown avia desc zeppelin"},
        {"single, plane type none",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[1].planeGroups[1].type = "none"; }),
         {},
         whole,
         whole,
         "KZ_DESC",
         "Unknown avia desc none"},
        {"single, plane type filling its field",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) { m.players[1].planeGroups[1].type = std::string(32, 'z'); }),
         {},
         whole,
         whole,
         "KZ_DESC",
         "Unknown avia desc zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
        {"single, unknown unit type",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) {
             // The first type is a known one, so the line must name the second. The two empty
             // names must give no line of their own.
             m.players[1].dropCargo[1] = {1, 10, {"rifleman", "tiger", "", ""}, {1, 1, 0, 0}};
         }),
         {},
         whole,
         whole,
         "KZ_DESC",
         "Unknown units desc tiger"},
        {"single, unit type filling its field",
         PlayMode::SINGLE,
         changedMission([](SinglePlayers& m) {
             // Only the last of the four places is filled: empty places before it must not end the
             // search. The name has 16 characters and leaves no room for a terminator in its
             // field, so the expected line also shows that reading stops at the field's end.
             m.players[0].dropCargo[0] = {1, 10, {"", "", "", "abcdefghijklmnop"}, {0, 0, 0, 4}};
         }),
         {},
         whole,
         whole,
         "KZ_DESC",
         "Unknown units desc abcdefghijklmnop"},
        {"network, mplay_info missing",
         PlayMode::NETWORK,
         {},
         room,
         missing,
         whole,
         "PLAYERS_LOAD",
         "can't open togame.mplay_info"},
        {"network, mplay_info one byte short",
         PlayMode::NETWORK,
         {},
         room,
         ExchangeCut::firstBytes(MPLAY_INFO_BYTES - 1),
         whole,
         "PLAYERS_LOAD",
         "short togame.mplay_info"},
        {"network, mis_players missing",
         PlayMode::NETWORK,
         {},
         room,
         whole,
         missing,
         "PLAYERS_LOAD",
         "can't open togame.mis_players"},
        {"network, mis_players one byte short",
         PlayMode::NETWORK,
         {},
         room,
         whole,
         ExchangeCut::firstBytes(NETWORK_MIS_PLAYERS_BYTES - 1),
         "PLAYERS_LOAD",
         "short togame.mis_players"},
        {"network, team 4",
         PlayMode::NETWORK,
         {},
         changedRoom([](NetworkPlayers& r) { r.startPlayers[2].team = 4; }),
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad side 4 of player 2 in togame.mplay_info"},
        {"network, nation 5",
         PlayMode::NETWORK,
         {},
         changedRoom([](NetworkPlayers& r) { r.startPlayers[2].nation = 5; }),
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad nation 5 of player 2 in togame.mplay_info"},
        {"network, nation 11",
         PlayMode::NETWORK,
         {},
         changedRoom([](NetworkPlayers& r) { r.startPlayers[0].nation = 11; }),
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad nation 11 of player 0 in togame.mplay_info"},
        {"network, nation entry direction 9",
         PlayMode::NETWORK,
         {},
         changedRoom([](NetworkPlayers& r) { r.nations[1].entryDirection = 9; }),
         whole,
         whole,
         "PLAYERS_LOAD",
         "bad entry direction 9 of nation 1 in togame.mis_players"},
        {"network, unknown plane type of a nation",
         PlayMode::NETWORK,
         {},
         changedRoom([](NetworkPlayers& r) { r.nations[1].planeGroups[3].type = "gotha"; }),
         whole,
         whole,
         "KZ_DESC",
         "Unknown avia desc gotha"},
    };
    for (const DamageCase& c : cases) {
        // Without this the lines of earlier cases would be found again and the comparison with a
        // single line would fail.
        log_.clear();
        if (c.mode == PlayMode::SINGLE)
            writeSingle(c.single, c.firstCut);
        else
            writeNetwork(c.room, c.firstCut, c.secondCut);
        // EXPECT and not ASSERT, so one failing case doesn't hide the ones after it; the case's
        // name tells them apart.
        EXPECT_FALSE(loadPlayers(c.mode)) << c.what;
        // Comparing with a list of one also fails when the loader logs a second line under the
        // same tag.
        EXPECT_EQ(errors(c.tag), std::vector<std::string>{c.line}) << c.what;
        expectNothingLoaded(c.what);
    }
}

TEST_F(DamagedPlayerFilesTest, AFailedLoadCanBeFollowedByAGoodOne) {
    SinglePlayers mission = twoPlayers();
    // A side out of range in the second player, so the load is refused although the first player's
    // record is good.
    mission.players[1].side = 9;
    writeSingle(mission);
    ASSERT_FALSE(loadPlayers(PlayMode::SINGLE));
    // Overwrites the bad file with the unchanged mission; the player table is not reset by the
    // test in between.
    writeSingle(twoPlayers());
    ASSERT_TRUE(loadPlayers(PlayMode::SINGLE));
    EXPECT_EQ(players[1].kind, PLAYER_COMPUTER);
    // Three planes and not six: nothing of the refused load is added to the good one.
    EXPECT_EQ(players[1].planeGroups[0].planeCount(), 3);
}

} // namespace
