// A campaign from mission to mission: its start from the campaign state, the mission's region cut out
// of the campaign map with the mission's own files and mines merged in, the player's name put into the
// player table, and the move to another campaign map.
#include "engine/file/file.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_mission.h"
#include "menu/net/mapmis.h"
#include "tests/menu/net/exchange_loader_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint32_t MAP_W = 300, MAP_H = 200;

// The number identifies the state: it comes back as the first word of map_info, 5 for campaign 2
// in these tests.
ContainerFile stateContainer(uint32_t number, uint32_t width = MAP_W, uint32_t height = MAP_H) {
    return campaignStateContainer(width, height, number);
}

// A chunk's bytes.
Bytes chunkData(const ContainerFile& file, const char* name) {
    // The chunk must be present in the container, as the lookup's result is dereferenced directly.
    return chunkOf(file, name)->data;
}

// A rectangle in map cells, with x and y as its top left corner.
struct Region {
    uint32_t x, y, w, h;
};

// A mission on the region, its mines every 3rd cell.
ContainerFile missionContainer(const Region& region, uint32_t season = 2) {
    ContainerFile file{.magic = CONTAINER_MAGIC_CAMPAIGN, .version = CONTAINER_VERSION, .chunks = {}};
    // The four words of I-CINFO tell the loader which part of the campaign map to cut out.
    file.chunks.push_back(wordsChunk("I-CINFO", {region.x, region.y, region.w, region.h}));
    Bytes extra(392, 0);
    // The season is the first word of the block and ends up as the last word of map_info, which
    // lets a test see which mission file was loaded.
    std::memcpy(extra.data(), &season, 4);
    file.chunks.push_back(makeContainerChunk("I-MISXINF", extra));
    file.chunks.push_back(makeContainerChunk("I-UNITS", patternBytes(300, 21)));
    file.chunks.push_back(makeContainerChunk("I-GROUPS", patternBytes(120, 22)));
    // The player table here is 4 leading bytes, a name field of 37 (36 and a terminator) and 60
    // bytes that must survive, 101 in all.
    file.chunks.push_back(makeContainerChunk("I-PLAYERS", patternBytes(4 + 37 + 60, 23)));
    Bytes mines(size_t{region.w} * region.h, 0);
    for (size_t i = 0; i < mines.size(); i += 3)
        mines[i] = 0x40;
    file.chunks.push_back(makeContainerChunk("I-MINES", mines));
    return file;
}

// The rectangle of a layer of `stride` cells a row.
Bytes cut(const Bytes& layer, uint32_t bytesPerCell, uint32_t stride, const Region& r) {
    Bytes out;
    for (uint32_t row = 0; row < r.h; ++row) {
        // Offset of the row's first cell. For the region at 150,40 in a map 300 wide with 4 bytes
        // a cell, row 0 starts at (40 * 300 + 150) * 4 = 48600, and each further row 1200 bytes
        // later.
        const size_t at = (size_t{r.y + row} * stride + r.x) * bytesPerCell;
        out.insert(out.end(), layer.begin() + static_cast<ptrdiff_t>(at),
                   layer.begin() + static_cast<ptrdiff_t>(at + size_t{r.w} * bytesPerCell));
    }
    return out;
}

// Reads two bytes, low byte first.
uint16_t u16At(const Bytes& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Keeps the campaign files below data/camp and the exchange folder XCHNG beside them. Anything
// written below data/ needs a remount before the loader can find it.
class CampaignMissionTest : public ExchangeLoaderTest {
  protected:
    void SetUp() override { useDifficulty(1); }
    // Rewrites the settings as a whole, so the campaign path has to be given again along with the
    // level.
    void useDifficulty(int level) {
        writeSettings("CampaignPath=camp\\\nDifficulty=" + std::to_string(level) + "\n");
        remount();
    }
    // Campaign 2 of set 1 with its mission 3.
    void writeCampaign(const Region& region) {
        // The folder is the set, the three digits are the campaign, and a mission file adds three
        // more: 002003 is mission 3 of campaign 2.
        writeContainerFile("data/camp/001/002.ksc", stateContainer(5));
        writeContainerFile("data/camp/001/002003.ksc", missionContainer(region));
        remount();
    }
    // The data search path sees the files written since it was mounted.
    void remount() const {
        // Unmounting first keeps the mounts from piling up when a test remounts several times.
        unmountAll();
        mountData();
    }
    // Fits the 300 by 200 map: 150 + 140 = 290 and 40 + 100 = 140.
    static constexpr Region REGION{150, 40, 140, 100};
};

TEST_F(CampaignMissionTest, MissionCutsItsRegionOutOfTheCampaignMap) {
    writeCampaign(REGION);
    ASSERT_EQ(prepareCampaign(2, 3, 1), 1);
    // The start writes the campaign, the mission and the set in this order, and 32 zero bytes as
    // forces. The mission load then works from these files, as it is given only the player's name.
    EXPECT_EQ(wordsOf(stateFile("mapmis")), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(stateFile("forces"), Bytes(32, 0));
    // The campaign's own mines, to be merged with the mission's.
    const Bytes stateMines = patternBytes(size_t{MAP_W} * MAP_H, 31);
    writeFile("XCHNG/STATE/map_mines", stateMines);

    ASSERT_EQ(loadCampaignMission("Anna"), 1);
    // The state's number, the region's corner and size, and the mission's season.
    EXPECT_EQ(wordsOf(togameFile("map_info")), (std::vector<uint32_t>{5, 150, 40, 140, 100, 2}));
    const ContainerFile state = stateContainer(5);
    EXPECT_EQ(togameFile("map_rhombs"), cut(chunkData(state, "P-RHOMBS"), 4, MAP_W, REGION));
    EXPECT_EQ(togameFile("map_flags"), cut(chunkData(state, "P-FLAGS"), 4, MAP_W, REGION));
    EXPECT_EQ(togameFile("map_flags2"), cut(chunkData(state, "P-FLAGS2"), 1, MAP_W, REGION));
    EXPECT_EQ(togameFile("map_obstacles"), cut(chunkData(state, "P-OBSTACLES"), 2, MAP_W, REGION));
    // Airfields and land names are passed on whole, not cut to the region.
    EXPECT_EQ(togameFile("map_airfields"), chunkData(state, "P-AIRFIELDS"));
    EXPECT_EQ(togameFile("map_landnames"), chunkData(state, "P-LNAMES"));
    EXPECT_EQ(togameFile("mis_forces"), Bytes(32, 0));
    // 140 cells wide: the scale-2 minimap of the state.
    EXPECT_EQ(togameFile("map_mini"), cut(chunkData(state, "P-MINI2"), 2, MAP_W / 2, {75, 20, 70, 50}));
    EXPECT_EQ(togameFile("mis_mapunits"), patternBytes(300, 21));
    EXPECT_EQ(togameFile("mis_groups"), patternBytes(120, 22));

    const Bytes mines = togameFile("map_mines");
    ASSERT_EQ(mines.size(), size_t{REGION.w} * REGION.h);
    const Bytes campaignPart = cut(stateMines, 1, MAP_W, REGION);
    // Both mine layers hold one byte a cell, row by row. They are joined by OR, so a campaign mine
    // is kept where the mission sets 0x40 as well.
    for (size_t i = 0; i < mines.size(); ++i)
        ASSERT_EQ(mines[i], campaignPart[i] | (i % 3 == 0 ? 0x40 : 0)) << i;

    // Objects in the region's coordinates, wrapping in 16 bits left of and above it.
    const Bytes before = chunkData(state, "P-OBJECTS"), after = togameFile("map_objects");
    ASSERT_EQ(after.size(), before.size());
    // An object takes 10 bytes, and its first two 16-bit values are the position at 32 units a
    // cell. The corner 150,40 is therefore taken off as 4800 and 1280, and an x of 4799 wraps to
    // 65535. The other 6 bytes are unchanged.
    for (size_t at = 0; at < before.size(); at += 10) {
        EXPECT_EQ(u16At(after, at), static_cast<uint16_t>(u16At(before, at) - 150 * 32)) << at;
        EXPECT_EQ(u16At(after, at + 2), static_cast<uint16_t>(u16At(before, at + 2) - 40 * 32)) << at;
        EXPECT_EQ(Bytes(after.begin() + static_cast<ptrdiff_t>(at + 4),
                        after.begin() + static_cast<ptrdiff_t>(at + 10)),
                  Bytes(before.begin() + static_cast<ptrdiff_t>(at + 4),
                        before.begin() + static_cast<ptrdiff_t>(at + 10)));
    }
    const Bytes players = togameFile("mis_players");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(players.data() + 4)), "Anna");
    const Bytes original = patternBytes(101, 23);
    // The name field ends at 4 + 37 = 41, and nothing behind it may change.
    EXPECT_EQ(Bytes(players.begin() + 41, players.end()), Bytes(original.begin() + 41, original.end()));
}

TEST_F(CampaignMissionTest, RegionsThatDoNotFitTheCampaignMapAreRefused) {
    // The first two run over the right and lower edge (340 of 300, 250 of 200), and the next two
    // are only 7 cells wide or high. In the last one x + w wraps in 32 bits to 256, which looks as
    // if it fitted, so a check on the plain sum would let it through.
    const Region cases[] = {{200, 40, 140, 100},
                            {150, 150, 140, 100},
                            {0, 0, 7, 100},
                            {0, 0, 100, 7},
                            {0xFFFFFF00u, 0, 0x200, 16}};
    for (const Region& region : cases) {
        SCOPED_TRACE(std::to_string(region.x) + "," + std::to_string(region.y) + " " +
                     std::to_string(region.w) + "x" + std::to_string(region.h));
        // Clears the exchange folder, so files of an earlier turn cannot be taken for this one's.
        std::filesystem::remove_all(path("XCHNG"));
        writeCampaign(region);
        ASSERT_EQ(prepareCampaign(2, 3, 1), 1);
        EXPECT_EQ(loadCampaignMission("Anna"), 0);
        // The refusal comes before the map files are written, so the game is left no partial map.
        EXPECT_FALSE(togameExists("map_info"));
        EXPECT_FALSE(togameExists("map_rhombs"));
    }
}

TEST_F(CampaignMissionTest, EasyVariantOnlyAtTheEasyLevel) {
    writeCampaign(REGION);
    // Season 3 against the normal file's 2 marks the easy variant in map_info.
    ContainerFile easy = missionContainer(REGION, 3);
    writeContainerFile("data/camp/001/easy/002003.ksc", easy);
    remount();
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        useDifficulty(level);
        ASSERT_EQ(prepareCampaign(2, 3, 1), 1);
        ASSERT_EQ(loadCampaignMission("Anna"), 1);
        // The easy file is there at each level, but only level 0 picks it; levels 1 and 2 stay
        // with the normal one.
        EXPECT_EQ(wordsOf(togameFile("map_info"))[5], level == 0 ? 3u : 2u);
    }
}

TEST_F(CampaignMissionTest, WithoutACampaignOnlyTheNameIsPut) {
    // Eight 0xFF bytes read as -1 for the first two numbers, which stands for no campaign. The
    // load then skips the map and goes straight to the player table.
    writeFile("XCHNG/STATE/mapmis", Bytes(8, 0xFF));
    EXPECT_EQ(loadCampaignMission("Anna"), 0) << "no mis_players to put the name into";
    writeFile("XCHNG/TOGAME/mis_players", patternBytes(60, 9));
    ASSERT_EQ(loadCampaignMission("Anna"), 1);
    EXPECT_FALSE(togameExists("map_info"));
    const Bytes players = togameFile("mis_players");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(players.data() + 4)), "Anna");
}

TEST_F(CampaignMissionTest, NamesFitTheFieldWithoutSplittingACharacter) {
    const std::string name36(36, 'n');
    // 35 bytes, then a two-byte character that would end past the field's 36 name bytes.
    const std::string split = std::string(35, 'a') + "\xC3\xA9" + "zz";
    // The cases are an exact fit, a name 3 bytes too long, a cut inside a character, and an empty
    // name. In the third, 35 + 2 bytes would pass 36, so the whole character goes, and the "zz"
    // behind it is not moved up.
    const struct {
        std::string name, stored;
    } cases[] = {{name36, name36}, {name36 + "xyz", name36}, {split, std::string(35, 'a')}, {"", ""}};
    for (const auto& c : cases) {
        writeFile("XCHNG/STATE/mapmis", Bytes(8, 0xFF));
        // The load changes this file in place, so each case starts from a fresh pattern.
        writeFile("XCHNG/TOGAME/mis_players", patternBytes(60, 9));
        ASSERT_EQ(loadCampaignMission(c.name.c_str()), 1);
        const Bytes players = togameFile("mis_players");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(players.data() + 4)), c.stored);
        // The field has a fixed width: a short or empty name does not shrink the file.
        EXPECT_EQ(players.size(), 60u);
        const Bytes original = patternBytes(60, 9);
        EXPECT_EQ(Bytes(players.begin() + 41, players.end()), Bytes(original.begin() + 41, original.end()));
    }
}

TEST_F(CampaignMissionTest, AnotherCampaignMapCarriesTheForcesOver) {
    writeCampaign(REGION);
    writeContainerFile("data/camp/001/004.ksc", stateContainer(8, 160, 120));
    remount();
    ASSERT_EQ(prepareCampaign(2, 3, 1), 1);
    const Bytes forces = patternBytes(64, 41);
    writeFile("XCHNG/FROMGAME/mis_forces", forces);
    ASSERT_EQ(storeCampaignResult(4), 1);
    // The new campaign is 4, no mission is chosen yet (0xFFFFFFFF), and the set stays 1. The
    // map_info of the state now describes the new map, number 8 at 160 by 120.
    EXPECT_EQ(wordsOf(stateFile("mapmis")), (std::vector<uint32_t>{4, 0xFFFFFFFF, 1}));
    EXPECT_EQ(wordsOf(stateFile("map_info")), (std::vector<uint32_t>{8, 160, 120}));
    EXPECT_EQ(stateFile("forces"), forces);

    // A game that left no forces keeps the campaign's.
    std::filesystem::remove(path("XCHNG/FROMGAME/mis_forces"));
    // Going back to campaign 2 replaces the map again but not the forces, which hold what the last
    // game left.
    ASSERT_EQ(storeCampaignResult(2), 1);
    EXPECT_EQ(stateFile("forces"), forces);
    EXPECT_EQ(storeCampaignResult(9), 0) << "campaign 9 has no state";
}

// This test writes no campaign files at all. The failed start must not leave a mapmis, as a later
// load would take it for a running campaign.
TEST_F(CampaignMissionTest, CampaignStartFailsWithoutItsState) {
    EXPECT_EQ(prepareCampaign(7, 1, 1), 0);
    EXPECT_FALSE(stateExists("mapmis"));
}
} // namespace
