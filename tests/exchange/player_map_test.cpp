// The player map of a network game: the file the mission writer makes reads back entry by entry and
// writes back byte for byte; anything but exactly one map is refused, and a map written to the
// exchange folder reads back.
#include "exchange/player_map.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/player_files.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_TRUE(
        writeNetworkPlayers(folder.path(), twoPlayers(), ExchangeCut::whole(), ExchangeCut::whole(), error))
        << error;
    return readExchangeFile(folder.path(), TOGAME_FOLDER, "mplay_info");
}

TEST(PlayerMap, TheMissionWritersMapReadsBackEntryByEntryAndWritesBackByteForByte) {
    TempFolder folder;
    const std::vector<uint8_t> bytes = writtenByTheMissionWriter(folder);
    ASSERT_EQ(bytes.size(), PLAYER_MAP_BYTES);
    PlayerMap map;
    ASSERT_TRUE(readPlayerMap(bytes, map));
    EXPECT_EQ(map.localIndex, 1);
    EXPECT_EQ(map.entries[0].name, "north");
    EXPECT_EQ(map.entries[0].id, 0x00000002u);
    EXPECT_EQ(map.entries[0].colour, 0xF800);
    EXPECT_EQ(map.entries[3].name, "south");
    EXPECT_EQ(map.entries[3].id, 0x00010002u);
    EXPECT_EQ(map.entries[3].nation, 4);
    EXPECT_EQ(map.entries[3].team, 1);
    for (uint32_t i : {1u, 2u, 4u, 11u})
        EXPECT_EQ(map.entries[i].id, PLAYER_MAP_EMPTY) << i;
    EXPECT_EQ(writePlayerMap(map), bytes);
}

TEST(PlayerMap, AnythingButExactlyOneMapIsRefusedAndLeavesTheMapAlone) {
    TempFolder folder;
    const std::vector<uint8_t> bytes = writtenByTheMissionWriter(folder);
    for (size_t size : {size_t{0}, size_t{PLAYER_MAP_BYTES - 1}, size_t{PLAYER_MAP_BYTES + 1}}) {
        std::vector<uint8_t> damaged = bytes;
        damaged.resize(size);
        PlayerMap map;
        map.localIndex = 7;
        EXPECT_FALSE(readPlayerMap(damaged, map)) << size;
        EXPECT_EQ(map.localIndex, 7) << size;
    }
}

TEST(PlayerMap, ANameLongerThanItsFieldIsCutAndStaysTerminated) {
    PlayerMap map;
    map.entries[0].name = std::string(40, 'x');
    map.entries[0].id = 5;
    PlayerMap read;
    ASSERT_TRUE(readPlayerMap(writePlayerMap(map), read));
    EXPECT_EQ(read.entries[0].name, std::string(PLAYER_MAP_NAME_BYTES - 1, 'x'));
    EXPECT_EQ(read.entries[0].id, 5u);
}

TEST(PlayerMap, TheExchangeFoldersFileIsWrittenAndReadBack) {
    TempFolder folder;
    WorkingFolder inside(folder.path());
    PlayerMap missing;
    EXPECT_FALSE(readPlayerMapFile(missing)) << "no file yet";
    (void)writtenByTheMissionWriter(folder);
    PlayerMap map;
    ASSERT_TRUE(readPlayerMapFile(map));
    map.localIndex = 0;
    map.entries[3].id = 0x00020003;
    ASSERT_TRUE(writePlayerMapFile(map));
    PlayerMap again;
    ASSERT_TRUE(readPlayerMapFile(again));
    EXPECT_EQ(again.localIndex, 0);
    EXPECT_EQ(again.entries[3].id, 0x00020003u);
    EXPECT_EQ(again.entries[3].name, "south");
}

} // namespace
