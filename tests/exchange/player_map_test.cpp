// The player map of a network game: the file the mission writer makes reads back entry by entry and
// writes back byte for byte; anything but exactly one map is refused, and a map written to the
// exchange folder reads back.
#include "exchange/player_map.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/player_files.h"

#include <gtest/gtest.h>

namespace {

// Only entries 0 and 3 are filled, which leaves a gap between them. The local index 1 points into
// that gap; the tests only check that the number is carried through.
NetworkPlayers twoPlayers() {
    NetworkPlayers players;
    players.localIndex = 1;
    players.startPlayers[0] = {
        .name = "north", .playerId = 0x00000002, .nation = 0, .team = 0, .colour = 0xF800};
    players.startPlayers[3] = {
        .name = "south", .playerId = 0x00010002, .nation = 4, .team = 1, .colour = 0x07E0};
    return players;
}

std::vector<uint8_t> writtenByTheMissionWriter(const TempFolder& folder) {
    std::string error;
    // A fatal gtest assertion needs a function returning void, so a failed write is only recorded
    // here and the function still returns what it reads.
    EXPECT_TRUE(
        writeNetworkPlayers(folder.path(), twoPlayers(), ExchangeCut::whole(), ExchangeCut::whole(), error))
        << error;
    return readExchangeFile(folder.path(), TOGAME_FOLDER, "mplay_info");
}

TEST(MplayInfo, TheMissionWritersMapReadsBackEntryByEntryAndWritesBackByteForByte) {
    TempFolder folder;
    const std::vector<uint8_t> bytes = writtenByTheMissionWriter(folder);
    // Checked first, so that a failed or partial write stops the test before any entry is
    // compared.
    ASSERT_EQ(bytes.size(), MPLAY_INFO_BYTES);
    MplayInfo map;
    ASSERT_TRUE(readMplayInfoBytes(bytes, map));
    EXPECT_EQ(map.localIndex, 1);
    EXPECT_EQ(map.players[0].name, "north");
    EXPECT_EQ(map.players[0].id, 0x00000002u);
    EXPECT_EQ(map.players[0].colour, 0xF800);
    EXPECT_EQ(map.players[3].name, "south");
    EXPECT_EQ(map.players[3].id, 0x00010002u);
    EXPECT_EQ(map.players[3].nation, 4);
    EXPECT_EQ(map.players[3].team, 1);
    // An unfilled entry is marked by its id, START_PLAYER_NO_ID. The samples lie between the two
    // players, just after the second, and at 11.
    for (uint32_t i : {1u, 2u, 4u, 11u})
        EXPECT_EQ(map.players[i].id, START_PLAYER_NO_ID) << i;
    // Comparing all bytes also covers what the checks above pass over, such as the team of entry
    // 0.
    EXPECT_EQ(writeMplayInfoBytes(map), bytes);
}

TEST(MplayInfo, AnythingButExactlyOneMapIsRefusedAndLeavesTheMapAlone) {
    TempFolder folder;
    const std::vector<uint8_t> bytes = writtenByTheMissionWriter(folder);
    for (size_t size : {size_t{0}, size_t{MPLAY_INFO_BYTES - 1}, size_t{MPLAY_INFO_BYTES + 1}}) {
        std::vector<uint8_t> damaged = bytes;
        // Shrinking drops the tail and growing appends a zero, so the length is the only thing
        // wrong with the bytes.
        damaged.resize(size);
        MplayInfo map;
        // The valid bytes hold 1 here, so 7 survives only if a refused read writes nothing to the
        // index.
        map.localIndex = 7;
        EXPECT_FALSE(readMplayInfoBytes(damaged, map)) << size;
        EXPECT_EQ(map.localIndex, 7) << size;
    }
}

TEST(MplayInfo, ANameLongerThanItsFieldIsCutAndStaysTerminated) {
    MplayInfo map;
    map.players[0].name = std::string(40, 'x');
    map.players[0].id = 5;
    MplayInfo read;
    ASSERT_TRUE(readMplayInfoBytes(writeMplayInfoBytes(map), read));
    // One byte of the field is kept for the ending zero, so 40 characters come back as
    // START_PLAYER_NAME_BYTES - 1.
    EXPECT_EQ(read.players[0].name, std::string(START_PLAYER_NAME_BYTES - 1, 'x'));
    // The id comes back intact, so the overlong name did not spill into it.
    EXPECT_EQ(read.players[0].id, 5u);
}

TEST(MplayInfo, TheExchangeFoldersFileIsWrittenAndReadBack) {
    TempFolder folder;
    // The mission writer is handed the folder's path, while the map's file functions go by the
    // working folder; both must mean the same place.
    WorkingFolder inside(folder.path());
    MplayInfo missing;
    EXPECT_FALSE(readMplayInfoFile(missing)) << "no file yet";
    (void)writtenByTheMissionWriter(folder);
    MplayInfo map;
    ASSERT_TRUE(readMplayInfoFile(map));
    // Two fields change and the rest stays as read, so the name "south" checked at the end shows
    // that untouched fields survive the rewrite.
    map.localIndex = 0;
    map.players[3].id = 0x00020003;
    ASSERT_TRUE(writeMplayInfoFile(map));
    MplayInfo again;
    ASSERT_TRUE(readMplayInfoFile(again));
    EXPECT_EQ(again.localIndex, 0);
    EXPECT_EQ(again.players[3].id, 0x00020003u);
    EXPECT_EQ(again.players[3].name, "south");
}

} // namespace
