// The players files as the mission writer lays them out, byte by byte, checked apart from the reader
// so that the two cannot share a mistake.
#include "engine/bytes/little_endian.h"
#include "tests/game/world/mission/players_fixture.h"

#include <string>

namespace {

using PlayerFilesLayoutTest = PlayersTest;

// Reads a fixed-width name field up to its first zero byte. With no zero in the field, find gives
// npos and substr returns the full width. The caller must make sure that offset plus width lies
// inside the bytes.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    std::string text(reinterpret_cast<const char*>(bytes.data() + offset), width);
    return text.substr(0, text.find('\0'));
}

// The record size adds up as 32 name bytes, 1 side, 2 colour, 1 nation and 1 entry direction,
// making 37, then 5 plane groups of 44 and 2 drop cargoes of 70: 37 + 220 + 140 = 397. Checking
// the second record also proves the step from one record to the next.
TEST_F(PlayerFilesLayoutTest, ASinglePlayerRecordIs397BytesAfterTheCount) {
    SinglePlayers mission;
    mission.players = {singlePlayer("first", 0), singlePlayer("second", 2, 4)};
    SinglePlayerRecord& second = mission.players[1];
    // The two bytes differ, so a colour written in the wrong byte order would be noticed.
    second.colour = 0xABCD;
    second.entryDirection = 6;
    second.planeGroups[1] = {"bomber", 3, 2, 40};
    second.dropCargo[1] = {9, 75, {"rifleman", "", "", "panzer"}, {5, 0, 0, 1}};
    writeSingle(mission);

    const std::vector<uint8_t> bytes = readExchangeFile(gameFolder(), TOGAME_FOLDER, "mis_players");
    ASSERT_EQ(bytes.size(), 4u + 2 * 397);
    EXPECT_EQ(loadU32LE(&bytes[0]), 2u);
    const size_t record = 4 + 397;
    EXPECT_EQ(textAt(bytes, record, 32), "second");
    EXPECT_EQ(bytes[record + 32], 2); // side
    EXPECT_EQ(loadU16LE(&bytes[record + 33]), 0xABCD);
    EXPECT_EQ(bytes[record + 35], 4);      // nation
    EXPECT_EQ(bytes[record + 36], 6);      // entry direction
    // Group 1 starts at 401 + 37 + 44 = 482. A group is a 32-byte name and three 4-byte numbers.
    const size_t group = record + 37 + 44; // plane group 1
    EXPECT_EQ(textAt(bytes, group, 32), "bomber");
    EXPECT_EQ(loadU32LE(&bytes[group + 32]), 3u);   // planes
    EXPECT_EQ(loadU32LE(&bytes[group + 36]), 2u);   // allowance
    EXPECT_EQ(loadU32LE(&bytes[group + 40]), 40u);  // seconds
    // Cargo 1 starts at 401 + 37 + 220 + 70 = 728. A cargo is 2 single bytes, four 16-byte names
    // and four 1-byte counts, 70 in all.
    const size_t cargo = record + 37 + 5 * 44 + 70; // drop cargo 1
    EXPECT_EQ(bytes[cargo], 9);
    EXPECT_EQ(bytes[cargo + 1], 75);
    EXPECT_EQ(textAt(bytes, cargo + 2, 16), "rifleman");
    EXPECT_EQ(textAt(bytes, cargo + 2 + 3 * 16, 16), "panzer");
    EXPECT_EQ(bytes[cargo + 66], 5);
    EXPECT_EQ(bytes[cargo + 69], 1);
}

TEST_F(PlayerFilesLayoutTest, TheNetworkFilesHoldTwelveRoomSlotsAndFiveNationBlocks) {
    NetworkPlayers room = emptyRoom();
    room.startPlayers[3] = {"guest", 0x01020304, 2, 3, 0xF81F};
    room.nations[2] = nationBlock(7);
    room.nations[2].name = "british";
    writeNetwork(room);

    const std::vector<uint8_t> info = readExchangeFile(gameFolder(), TOGAME_FOLDER, "mplay_info");
    // An 8-byte header and twelve slots of 40 bytes give 488, so slot 3 starts at 8 + 120 = 128.
    ASSERT_EQ(info.size(), 488u);
    const size_t slot = 8 + 3 * 40;
    EXPECT_EQ(textAt(info, slot, 32), "guest");
    EXPECT_EQ(loadU32LE(&info[slot + 32]), 0x01020304u);
    EXPECT_EQ(info[slot + 36], 2);
    EXPECT_EQ(info[slot + 37], 3);
    EXPECT_EQ(loadU16LE(&info[slot + 38]), 0xF81F);
    EXPECT_EQ(loadU32LE(&info[8 + 40 + 32]), 0xFFFFFFFFu); // an empty slot

    const std::vector<uint8_t> nations = readExchangeFile(gameFolder(), TOGAME_FOLDER, "mis_players");
    ASSERT_EQ(nations.size(), 4u + 5 * 397);
    const size_t block = 4 + 2 * 397;
    EXPECT_EQ(textAt(nations, block, 32), "british");
    // A nation block has the same size as a single player record, but the byte after the name
    // holds the entry direction here, where the other has the side. The plane groups start at byte
    // 37 in both.
    EXPECT_EQ(nations[block + 32], 7);
    EXPECT_EQ(textAt(nations, block + 37, 32), "scout");
}

TEST_F(PlayerFilesLayoutTest, NamesAreZeroPaddedAndAFullNameHasNoTerminator) {
    SinglePlayers mission;
    // The 40-character name is cut to the 32 bytes of its field.
    mission.players = {singlePlayer(std::string(40, 'x'), 0), singlePlayer("ab", 0)};
    writeSingle(mission);
    const std::vector<uint8_t> bytes = readExchangeFile(gameFolder(), TOGAME_FOLDER, "mis_players");
    ASSERT_EQ(bytes.size(), 4u + 2 * 397);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4]), 32), std::string(32, 'x'));
    EXPECT_EQ(bytes[4 + 32], 0); // the side follows at once
    const size_t name = 4 + 397;
    // Compares the whole field instead of using textAt, which would stop at the first zero and
    // miss stray bytes in the padding.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[name]), 32),
              std::string("ab") + std::string(30, '\0'));
}

} // namespace
