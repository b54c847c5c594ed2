// The campaign position record: the single mission's two words, a campaign's three, the mission word
// changed in place, and -1 for every word a file does not hold.
#include "menu/net/mapmis.h"
#include "tests/menu/net/exchange_loader_fixture.h"

#include <gtest/gtest.h>

namespace {

class MapmisTest : public ExchangeLoaderTest {
  protected:
    // The folder is there before each test, so a read without a record fails for want of the file,
    // not of the folder.
    void SetUp() override { makeFolder("XCHNG/STATE"); }
};

TEST_F(MapmisTest, MissingRecordReadsNoCampaignInEveryWord) {
    EXPECT_EQ(mapmisCampaign(), -1);
    EXPECT_EQ(mapmisMission(), -1);
    EXPECT_EQ(mapmisThird(), -1);
}

TEST_F(MapmisTest, SingleMissionWritesTwoWordsOfMinusOne) {
    // The longer record goes first: 12 bytes are on disk before the 8 are written, so a write that
    // did not shorten the file would leave the 1 behind.
    ASSERT_TRUE(writeCampaignMapmis(4, 2, 1));
    ASSERT_TRUE(writeNoCampaignMapmis());
    EXPECT_EQ(stateFile("mapmis"), Bytes(8, 0xFF));
    EXPECT_EQ(mapmisCampaign(), -1);
    EXPECT_EQ(mapmisMission(), -1);
    EXPECT_EQ(mapmisThird(), -1) << "the third word of the earlier campaign is gone";
}

TEST_F(MapmisTest, CampaignRecordReadsBackWordByWord) {
    ASSERT_TRUE(writeCampaignMapmis(4, 2, 1));
    EXPECT_EQ(wordsOf(stateFile("mapmis")), (std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(mapmisCampaign(), 4);
    EXPECT_EQ(mapmisMission(), 2);
    EXPECT_EQ(mapmisThird(), 1);
}

TEST_F(MapmisTest, MissionWordChangesAloneInPlace) {
    ASSERT_TRUE(writeCampaignMapmis(4, 2, 1));
    ASSERT_TRUE(setMapmisMission(9));
    EXPECT_EQ(wordsOf(stateFile("mapmis")), (std::vector<uint32_t>{4, 9, 1}));
    // -1 is accepted as a value and reads the same as a word the file does not hold.
    ASSERT_TRUE(setMapmisMission(-1));
    EXPECT_EQ(mapmisMission(), -1);
    EXPECT_EQ(mapmisThird(), 1);
}

TEST_F(MapmisTest, MissionWordWithoutRecordFailsAndMakesNone) {
    EXPECT_FALSE(setMapmisMission(3));
    EXPECT_FALSE(stateExists("mapmis"));
}

TEST_F(MapmisTest, ShortRecordAnswersOnlyTheWordsItHolds) {
    // Seven bytes: the first word is whole, the second lacks its last byte and must read as -1,
    // not as 6.
    writeFile("XCHNG/STATE/mapmis", Bytes{5, 0, 0, 0, 6, 0, 0});
    EXPECT_EQ(mapmisCampaign(), 5);
    EXPECT_EQ(mapmisMission(), -1);
    EXPECT_EQ(mapmisThird(), -1);
}

} // namespace
