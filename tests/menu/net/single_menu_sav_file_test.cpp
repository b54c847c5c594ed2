// "XCHNG\menu.sav" of single play carries the campaign state: written with the STATE files of the
// start, read back it gives the block and restores STATE; a damaged file changes nothing.
#include "menu/net/single_menu_sav_file.h"
#include "tests/menu/net/exchange_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
class SingleMenuSavFileTest : public ExchangeTest {
  protected:
    void writeCampaignState() const {
        writeFile("XCHNG/STATE/mapmis", words({3, 2, 1}));
        writeFile("XCHNG/STATE/map_info", words({5, 140, 100}));
        writeFile("XCHNG/STATE/map_rhombs", patternBytes(4 * 140 * 100, 2));
        writeFile("XCHNG/STATE/map_mini1", patternBytes(2 * 140 * 100, 3));
        writeFile("XCHNG/STATE/map_mini2", patternBytes(2 * 70 * 50, 4));
        writeFile("XCHNG/STATE/forces", patternBytes(48, 5));
    }
    static SingleMenuBlock campaignBlock() {
        SingleMenuBlock block;
        block.playerName = "Anna";
        block.campaign = 3;
        block.mission = 2;
        block.difficulty = 0;
        return block;
    }
};

TEST_F(SingleMenuSavFileTest, TheStateTravelsWithTheBlock) {
    writeCampaignState();
    const auto state = snapshot("XCHNG/STATE");
    ASSERT_TRUE(writeSingleMenuSavFile(campaignBlock()));
    std::filesystem::remove_all(path("XCHNG/STATE"));
    makeFolder("XCHNG/STATE");

    SingleMenuBlock read;
    ASSERT_TRUE(readSingleMenuSavFile(read));
    EXPECT_EQ(read.playerName, "Anna");
    EXPECT_EQ(read.campaign, 3u);
    EXPECT_EQ(read.mission, 2u);
    EXPECT_EQ(read.difficulty, 0u);
    // Every file comes back as it was; the files the state did not hold come back empty.
    const auto restored = snapshot("XCHNG/STATE");
    for (const auto& [name, bytes] : state)
        EXPECT_EQ(restored.at(name), bytes) << name;
    EXPECT_EQ(readFile("XCHNG/STATE/map_flags"), Bytes{});
    EXPECT_FALSE(exists("XCHNG/STATE/map_mini3"));
}

TEST_F(SingleMenuSavFileTest, ADamagedFileChangesNothing) {
    writeCampaignState();
    ASSERT_TRUE(writeSingleMenuSavFile(campaignBlock()));
    const Bytes whole = readFile("XCHNG/menu.sav");
    writeFile("XCHNG/STATE/map_rhombs", patternBytes(16, 9));
    const auto before = snapshot("XCHNG/STATE");
    // Cut inside the head, inside the bundle, and just before the end marker.
    for (size_t keep : {size_t{100}, whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(keep);
        writeFile("XCHNG/menu.sav", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(keep)));
        SingleMenuBlock block;
        block.playerName = "kept";
        EXPECT_FALSE(readSingleMenuSavFile(block));
        EXPECT_EQ(block.playerName, "kept");
        EXPECT_EQ(snapshot("XCHNG/STATE"), before);
    }
    std::filesystem::remove(path("XCHNG/menu.sav"));
    SingleMenuBlock block;
    EXPECT_FALSE(readSingleMenuSavFile(block));
}
} // namespace
