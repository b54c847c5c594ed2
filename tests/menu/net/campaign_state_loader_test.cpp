// The campaign state loader: the whole campaign map of a state container into "XCHNG\STATE", the
// minimaps its size calls for, a mine layer without mines, the easy variant at the easy difficulty
// only, and every listed chunk required.
#include "engine/file/file.h"
#include "menu/net/mission_loaders.h"
#include "tests/menu/net/exchange_loader_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The map number becomes the first word of map_info, which lets a test tell which of two
// containers was loaded.
ContainerFile stateContainer(uint32_t width, uint32_t height, uint32_t mapNumber = 5) {
    return campaignStateContainer(width, height, mapNumber);
}

// The container is taken by value, so the caller's copy stays whole and can be used again for the
// expected data.
ContainerFile without(ContainerFile file, const std::string& name) {
    std::erase_if(file.chunks, [&](const ContainerChunk& chunk) { return chunk.name == name; });
    return file;
}

// The chunk stays in the container with no data, which is a different case from a chunk that is
// not there at all.
ContainerFile emptied(ContainerFile file, const std::string& name) {
    for (ContainerChunk& chunk : file.chunks)
        if (chunk.name == name)
            chunk.data.clear();
    return file;
}

class CampaignStateLoaderTest : public ExchangeLoaderTest {
  protected:
    // Difficulty 1 is the starting point, so a test that does not write its own settings reads the
    // normal file.
    void SetUp() override { writeSettings("CampaignPath=camp\\\nDifficulty=1\n"); }

    // Campaign 2 of set 1, normal and easy.
    void writeNormal(const ContainerFile& file) { writeContainerFile("data/camp/001/002.ksc", file); }
    void writeEasy(const ContainerFile& file) { writeContainerFile("data/camp/001/easy/002.ksc", file); }
    // The data is mounted afresh on each call, after the test has written its container. Tests can
    // therefore replace the container and load again within one loop.
    int load() {
        unmountAll();
        mountData();
        return loadCampaignState(2, 1);
    }
};

// The larger side of 300 lies above 256 and not above 384, which calls for three minimaps.
TEST_F(CampaignStateLoaderTest, WholeMapOf300By200WithThreeMinimaps) {
    const ContainerFile file = stateContainer(300, 200);
    writeNormal(file);
    ASSERT_EQ(load(), 1);
    const std::pair<const char*, const char*> copies[] = {
        {"P-INFO", "map_info"},           {"P-LNAMES", "map_landnames"}, {"P-RHOMBS", "map_rhombs"},
        {"P-FLAGS", "map_flags"},         {"P-FLAGS2", "map_flags2"},    {"P-OBSTACLES", "map_obstacles"},
        {"P-AIRFIELDS", "map_airfields"}, {"P-MINI1", "map_mini1"},      {"P-MINI2", "map_mini2"},
        {"P-MINI3", "map_mini3"},         {"P-OBJECTS", "map_objects"},
    };
    // The chunks are copied byte for byte; only the file names differ from the chunk names.
    for (const auto& [chunk, state] : copies)
        EXPECT_EQ(stateFile(state), chunkOf(file, chunk)->data) << chunk;
    EXPECT_FALSE(stateExists("map_mini4"));
    // No chunk supplies the mines: the loader makes the layer itself, one zero byte a cell, 60000
    // here.
    EXPECT_EQ(stateFile("map_mines"), Bytes(300 * 200, 0));
    EXPECT_FALSE(exists("XCHNG/TOGAME/map_info")) << "the state loader writes the state only";
}

// A further minimap is due once the larger side passes 128, 256 and 384. The cases sit on both
// sides of each limit, and 129 x 16 and 16 x 257 show that either side can decide, however small
// the other is.
TEST_F(CampaignStateLoaderTest, MinimapsFollowTheLargerSide) {
    const struct {
        uint32_t width, height;
        int minimaps;
    } cases[] = {{128, 128, 1}, {129, 16, 2}, {16, 256, 2}, {16, 257, 3}, {384, 384, 3}, {385, 8, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Minimaps left by an earlier case would otherwise count as written by this one.
        std::filesystem::remove_all(path("XCHNG"));
        // Only the minimaps the size calls for are in the container: no other is needed.
        ContainerFile file = stateContainer(c.width, c.height);
        for (int s = c.minimaps + 1; s <= 4; ++s)
            file = without(file, "P-MINI" + std::to_string(s));
        writeNormal(file);
        ASSERT_EQ(load(), 1);
        // All four names are checked, so a minimap too many fails as well as one too few.
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(stateExists("map_mini" + std::to_string(s)), s <= c.minimaps) << s;
        EXPECT_EQ(stateFile("map_mines").size(), size_t{c.width} * c.height);
    }
}

// The two files differ in map number, 9 for easy and 5 for normal, so the first word of map_info
// names the file that was read.
TEST_F(CampaignStateLoaderTest, EasyVariantAtDifficultyZeroOnly) {
    writeNormal(stateContainer(16, 16, 5));
    writeEasy(stateContainer(16, 16, 9));
    const struct {
        const char* difficulty;
        uint32_t mapNumber;
    } cases[] = {{"0", 9}, {"1", 5}, {"2", 5}};
    // The state is not cleared between cases, so the load at difficulty 1 must also replace the
    // easy map left by the first.
    for (const auto& c : cases) {
        writeSettings(std::string("CampaignPath=camp\\\nDifficulty=") + c.difficulty + "\n");
        ASSERT_EQ(load(), 1) << c.difficulty;
        EXPECT_EQ(wordsOf(stateFile("map_info")).at(0), c.mapNumber) << c.difficulty;
    }
}

// The easy variant is optional: without it, difficulty 0 falls back to the normal file.
TEST_F(CampaignStateLoaderTest, EasyDifficultyWithoutEasyVariantLoadsTheNormalFile) {
    writeNormal(stateContainer(16, 16, 5));
    writeSettings("CampaignPath=camp\\\nDifficulty=0\n");
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(wordsOf(stateFile("map_info")).at(0), 5u);
}

// There is no fallback in the other direction. With only the easy file present, the load fails and
// no map_info appears.
TEST_F(CampaignStateLoaderTest, OtherDifficultiesNeverOpenTheEasyVariant) {
    writeEasy(stateContainer(16, 16, 9));
    for (const char* difficulty : {"1", "2"}) {
        writeSettings(std::string("CampaignPath=camp\\\nDifficulty=") + difficulty + "\n");
        EXPECT_EQ(load(), 0) << difficulty;
        EXPECT_FALSE(exists("XCHNG/STATE/map_info")) << difficulty;
    }
}

TEST_F(CampaignStateLoaderTest, DefaultDifficultyIsTheNormalOne) {
    writeNormal(stateContainer(16, 16, 5));
    writeEasy(stateContainer(16, 16, 9));
    // The settings have no Difficulty line at all, while both variants exist to choose from.
    writeSettings("CampaignPath=camp\\\n");
    ASSERT_EQ(load(), 1);
    EXPECT_EQ(wordsOf(stateFile("map_info")).at(0), 5u);
}

// P-OBJECTS is left out of this list because it may be empty; the next test covers it.
TEST_F(CampaignStateLoaderTest, EveryListedChunkMustBeThereAndHoldBytes) {
    for (const char* name : {"P-INFO", "P-LNAMES", "P-RHOMBS", "P-FLAGS", "P-FLAGS2", "P-OBSTACLES",
                             "P-AIRFIELDS", "P-MINI1", "P-MINI2", "P-MINI3"}) {
        for (bool empty : {false, true}) {
            SCOPED_TRACE(std::string(name) + (empty ? " empty" : " missing"));
            std::filesystem::remove_all(path("XCHNG"));
            // The size of 300 x 200 matters: it makes P-MINI1 to P-MINI3 required, so dropping one
            // of them must fail the load.
            const ContainerFile whole = stateContainer(300, 200);
            writeNormal(empty ? emptied(whole, name) : without(whole, name));
            EXPECT_EQ(load(), 0);
            // Only the mine layer is checked after a failure. The test makes no claim about chunks
            // that may have been copied before the bad one was met.
            EXPECT_FALSE(stateExists("map_mines"));
        }
    }
}

TEST_F(CampaignStateLoaderTest, ObjectsMayBeEmptyButNotMissing) {
    writeNormal(emptied(stateContainer(20, 10), "P-OBJECTS"));
    ASSERT_EQ(load(), 1);
    EXPECT_TRUE(stateExists("map_objects"));
    EXPECT_TRUE(stateFile("map_objects").empty());
    EXPECT_EQ(stateFile("map_mines"), Bytes(200, 0));

    // The first load left a mine layer behind, which would spoil the last check.
    std::filesystem::remove_all(path("XCHNG"));
    writeNormal(without(stateContainer(20, 10), "P-OBJECTS"));
    EXPECT_EQ(load(), 0);
    EXPECT_FALSE(stateExists("map_mines"));
}

// The container is otherwise whole, so only the magic or the version can cause the refusal. Even
// the XCHNG folder must not appear, so the header has to be checked before anything is created;
// this is also why no case needs cleaning up after.
TEST_F(CampaignStateLoaderTest, OtherMagicsAndVersionsAreRefusedUntouched) {
    const struct {
        const char* name;
        uint32_t magic;
        uint32_t version;
    } cases[] = {{"version 534", CONTAINER_MAGIC_STATE, 534},
                 {"version 536", CONTAINER_MAGIC_STATE, 536},
                 {"campaign mission", CONTAINER_MAGIC_CAMPAIGN, CONTAINER_VERSION},
                 {"single mission", CONTAINER_MAGIC_SINGLE, CONTAINER_VERSION}};
    for (const auto& c : cases) {
        ContainerFile file = stateContainer(16, 16);
        file.magic = c.magic;
        file.version = c.version;
        writeNormal(file);
        EXPECT_EQ(load(), 0) << c.name;
        EXPECT_FALSE(exists("XCHNG")) << c.name;
    }
}

// The layers hold 16 x 16 = 256 cells while P-INFO claims 16 x 17 = 272. Unlike a missing chunk,
// this must be noticed before the first write.
TEST_F(CampaignStateLoaderTest, MapLargerThanItsLayersIsRefusedUntouched) {
    ContainerFile file = stateContainer(16, 16);
    for (ContainerChunk& chunk : file.chunks)
        if (chunk.name == "P-INFO")
            chunk = wordsChunk("P-INFO", {5, 16, 17});
    writeNormal(file);
    EXPECT_EQ(load(), 0);
    EXPECT_FALSE(exists("XCHNG"));
    // Sizes whose bytes of rhombs, 4 a cell, come to exactly 2^64.
    for (ContainerChunk& chunk : file.chunks)
        if (chunk.name == "P-INFO")
            chunk = wordsChunk("P-INFO", {5, 0x80000000u, 0x80000000u});
    // 2^31 * 2^31 * 4 becomes 0 in 64-bit arithmetic, so a check that merely multiplies and
    // compares would find any layer large enough.
    writeNormal(file);
    EXPECT_EQ(load(), 0);
    EXPECT_FALSE(exists("XCHNG"));
}

TEST_F(CampaignStateLoaderTest, MissingContainerFails) {
    EXPECT_EQ(load(), 0);
    EXPECT_FALSE(exists("XCHNG"));
}

} // namespace
