#include "engine/bytes/byte_reader.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/map/map_fixture.h"

#include <cstring>

namespace {

class MapSaverTest : public MapTest {
  protected:
    // Loads the map from its files; asserts success.
    void loadFrom(MapFiles map) { ASSERT_TRUE(load(map)); }

    static std::vector<uint32_t> wordsOf(const Bytes& bytes) {
        std::vector<uint32_t> words;
        ByteReader in(bytes.data(), bytes.size());
        while (in.remaining() >= 4)
            words.push_back(in.readU32());
        return words;
    }
};

TEST_F(MapSaverTest, MapInfoIsWrittenBackWithoutTheMapNumber) {
    MapFiles map = namedMap(12, 10);
    map.mapNumber = 9;
    map.originX = -3;
    map.originY = 250;
    map.weather = 3;
    loadFrom(map);
    saveMapFromGame();
    EXPECT_EQ(wordsOf(fromgame("map_info")), (std::vector<uint32_t>{0xFFFFFFFDu, 250, 12, 10, 3}));
    EXPECT_EQ(fromgame("map_info").size(), 20u);
}

TEST_F(MapSaverTest, FlagsAreWrittenAsTheyAreNowRowByRowOfTheMapWidth) {
    MapFiles map = namedMap(12, 10);
    map.flags[map.cell(6, 5)] = CELL_HIGH_GROUND;
    map.zones[map.cell(6, 5)] = 3;
    loadFrom(map);
    mapGrid.cellFlags[cellIndex(7, 5)] = CELL_PONTON_BUILT; // changed during play
    saveMapFromGame();
    const std::vector<uint32_t> words = wordsOf(fromgame("map_flags"));
    ASSERT_EQ(words.size(), 12u * 10u);
    EXPECT_EQ(words[5 * 12 + 6], CELL_HIGH_GROUND | 3u << 24);
    EXPECT_EQ(words[5 * 12 + 7], CELL_PONTON_BUILT);
    EXPECT_EQ(words[1 * 12 + 0], 0x4000080Fu); // a border cell as the load marked it
    EXPECT_EQ(words[5 * 12 + 5], 0u);
}

TEST_F(MapSaverTest, LandNamesAreTheTwelveSystemNamesInIndexOrder) {
    loadFrom(MapFiles::blank(12, 10)); // the map's own names do not matter
    saveMapFromGame();
    const Bytes names = fromgame("map_landnames");
    ASSERT_EQ(names.size(), 12u * 16u);
    const char* expected[] = {"unit",  "fre", "trop", "tree", "stand", "vor",
                              "cliff", "dom", "most", "lay",  "zabor", "ponton"};
    for (size_t i = 0; i < 12; ++i) {
        const char* field = reinterpret_cast<const char*>(names.data() + i * 16);
        EXPECT_EQ(std::string(field, strnlen(field, 16)), expected[i]) << i;
        for (size_t j = std::strlen(expected[i]); j < 16; ++j)
            EXPECT_EQ(field[j], '\0') << i << "," << j;
    }
}

TEST_F(MapSaverTest, MinesAreWrittenFromTheFlagsAndTheMineKindMarks) {
    MapFiles map = namedMap(12, 10);
    map.mines[map.cell(5, 5)] = 0x7F; // everything: mine, known to all sides, kind 3
    map.mines[map.cell(6, 5)] = 0x25; // mine, known to side 1, kind 1
    map.mines[map.cell(1, 5)] = 0x61; // on the border: the mine goes, its kind mark stays
    loadFrom(map);
    mapGrid.cellFlags[cellIndex(7, 5)] |= CELL_MINE | 1u << 23; // laid during play, known to side 3
    saveMapFromGame();
    const Bytes mines = fromgame("map_mines");
    ASSERT_EQ(mines.size(), 12u * 10u);
    EXPECT_EQ(mines[5 * 12 + 5], 0x7F);
    EXPECT_EQ(mines[5 * 12 + 6], 0x25);
    EXPECT_EQ(mines[5 * 12 + 7], 0x11);
    EXPECT_EQ(mines[5 * 12 + 1], 0x60);
    EXPECT_EQ(mines[5 * 12 + 4], 0x00);
}

TEST_F(MapSaverTest, OnlyWholeSetAsideRecordsAreCarriedOver) {
    loadFrom(namedMap(12, 10));
    // A set-aside file cut short in its third record, as a full disk would leave it.
    Bytes clipped(25);
    for (size_t i = 0; i < clipped.size(); ++i)
        clipped[i] = static_cast<uint8_t>(i + 1);
    writeFile("game/XCHNG/tmpgame/clipedland", clipped);
    saveMapFromGame();
    EXPECT_EQ(fromgame("map_objects"), Bytes(clipped.begin(), clipped.begin() + 20));
}

TEST_F(MapSaverTest, AFileThatCannotBeWrittenIsReportedAndTheOthersAreStillWritten) {
    loadFrom(namedMap(12, 10));
    makeFolder("game/XCHNG/FROMGAME/map_flags"); // a folder where the file should go
    saveMapFromGame();
    EXPECT_EQ(logged("MAP_SAVE"), std::vector<std::string>{"can't write fromgame.map_flags"});
    EXPECT_EQ(fromgame("map_info").size(), 20u);
    EXPECT_EQ(fromgame("map_landnames").size(), 192u);
    EXPECT_EQ(fromgame("map_mines").size(), 120u);
}

TEST_F(MapSaverTest, TheFromgameFolderIsMadeWhenMissing) {
    loadFrom(namedMap(12, 10));
    ASSERT_FALSE(exists("game/XCHNG/FROMGAME"));
    saveMapFromGame();
    EXPECT_EQ(fromgame("map_flags").size(), 480u);
    EXPECT_TRUE(logged("MAP_SAVE").empty());
}

} // namespace
