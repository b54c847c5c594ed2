// The campaign information file lists a campaign set's entries as pairs of lines, a title and two
// numbers; whatever the file does not give reads as no entry.
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "menu/net/campaign_info.h"
#include "menu/net/campaign_settings.h"
#include "platform/win32/string_table.h"
#include "tests/menu/net/exchange_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CampaignInfoTest : public ExchangeTest {
  protected:
    void mount() const { ASSERT_TRUE(mountDirectory(path("data/").c_str(), "")); }

    // An entry that cannot be read has -1 for both numbers and an empty title, never a part of
    // one.
    static void expectNoEntry(const CampaignInfoEntry& entry) {
        EXPECT_EQ(entry.campaign, -1);
        EXPECT_EQ(entry.mission, -1);
        EXPECT_EQ(entry.title, "");
    }
};

// The title keeps its leading and trailing spaces but loses the carriage return. Numbers may be
// split by several spaces or tabs, and words after the second are ignored: "2   5 9" gives
// campaign 2 and mission 5.
TEST_F(CampaignInfoTest, EachEntryGivesItsTitleAndTheFirstTwoWordsOfItsNumberLine) {
    writeFile("data/001/info.txt", std::string("Operation Dawn\n1 1\r\n  The river, part 2 \r\n2   5 9\n"
                                               "Last stand\n\t7\t12\n"));
    mount();
    const CampaignInfoEntry first = readCampaignInfo(0, 1);
    EXPECT_EQ(first.title, "Operation Dawn");
    EXPECT_EQ(first.campaign, 1);
    EXPECT_EQ(first.mission, 1);
    const CampaignInfoEntry second = readCampaignInfo(1, 1);
    EXPECT_EQ(second.title, "  The river, part 2 ");
    EXPECT_EQ(second.campaign, 2);
    EXPECT_EQ(second.mission, 5);
    // The single-value readers must find the same entry as the full one, here index 2 with 7 and
    // 12.
    EXPECT_EQ(campaignInfoCampaign(2, 1), 7);
    EXPECT_EQ(campaignInfoMission(2, 1), 12);
    EXPECT_EQ(campaignInfoTitle(2, 1), "Last stand");
}

TEST_F(CampaignInfoTest, AnEntryPastTheFileOrAMissingFileIsNoEntry) {
    writeFile("data/001/info.txt", std::string("Operation Dawn\n1 1\n"));
    mount();
    // Three ways to miss: an index behind the only entry, a negative index, and set 2, which has
    // no file.
    expectNoEntry(readCampaignInfo(1, 1));
    expectNoEntry(readCampaignInfo(-1, 1));
    expectNoEntry(readCampaignInfo(0, 2));
    EXPECT_EQ(campaignInfoTitle(0, 2), "");
}

// Entry 1 has its title line but no number line, so the title is withheld as well. The complete
// entry 0 before it still reads.
TEST_F(CampaignInfoTest, AFileThatEndsAfterTheTitleLineGivesNoTitleEither) {
    writeFile("data/003/info.txt", std::string("Operation Dawn\n1 1\nHalf an entry\n"));
    mount();
    expectNoEntry(readCampaignInfo(1, 3));
    EXPECT_EQ(readCampaignInfo(0, 3).campaign, 1);
}

// A number line that is there but short keeps the entry alive. "4" gives campaign 4 and mission
// -1, and an empty line gives -1 twice while the title stays.
TEST_F(CampaignInfoTest, ANumberLineWithOneWordLeavesTheMissionUnknown) {
    writeFile("data/001/info.txt", std::string("Alone\n4\nEmpty numbers\n\n"));
    mount();
    const CampaignInfoEntry one = readCampaignInfo(0, 1);
    EXPECT_EQ(one.campaign, 4);
    EXPECT_EQ(one.mission, -1);
    const CampaignInfoEntry none = readCampaignInfo(1, 1);
    EXPECT_EQ(none.title, "Empty numbers");
    EXPECT_EQ(none.campaign, -1);
    EXPECT_EQ(none.mission, -1);
}

TEST_F(CampaignInfoTest, ALineLongerThanAPieceCountsAsMoreThanOneLine) {
    // The first title fills a piece and one byte more, so its last byte reads as the number line.
    const std::string title(4096 + 1, 'T');
    writeFile("data/001/info.txt", title + "\n5 6\nNext\n8 9\n");
    mount();
    // The file reads as the pieces 4096 T, "T", "5 6", "Next" and "8 9". Entry 0 takes the first
    // two and entry 1 the next two, so everything behind the long line is shifted by one.
    const CampaignInfoEntry first = readCampaignInfo(0, 1);
    EXPECT_EQ(first.title, std::string(4096, 'T'));
    EXPECT_EQ(first.campaign, 0); // "T" is no number
    const CampaignInfoEntry second = readCampaignInfo(1, 1);
    EXPECT_EQ(second.title, "5 6");
    EXPECT_EQ(second.campaign, 0); // "Next" is no number either
}

// A host whose settings come from its ini file, with the campaign folder set.
class CampaignFolderTest : public CampaignInfoTest {
  protected:
    // Strings 45 and 160 supply the names of the ini section and key, so they must match the text
    // written to the ini file. The shared record carries the string table, the context carries the
    // shared record and the ini path, and the global hostContext makes them reachable.
    CampaignFolderTest() {
        strings_.parse("45 = Game\n160 = CampaignPath\n");
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        const std::string ini = path("zqhost.ini");
        writeFile("zqhost.ini", std::string("[Game]\nCampaignPath=campaigns\\\n"));
        std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", ini.c_str());
        hostContext = &context_;
        useIniFile = 1;
    }
    // Both globals outlive the fixture. Left set, hostContext would point at a destroyed member
    // during the next test.
    ~CampaignFolderTest() override {
        hostContext = nullptr;
        useIniFile = 0;
    }

    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
};

// Both places hold a readable file with different content, so the entry shows which one was
// opened.
TEST_F(CampaignFolderTest, TheFileIsLookedForInTheCampaignFolderOfTheSettings) {
    writeFile("data/001/info.txt", std::string("Outside\n1 1\n"));
    writeFile("data/campaigns/001/info.txt", std::string("Inside\n2 3\n"));
    mount();
    // The folder comes back with the trailing backslash it has in the settings.
    EXPECT_EQ(campaignFolder(), "campaigns\\");
    const CampaignInfoEntry entry = readCampaignInfo(0, 1);
    EXPECT_EQ(entry.title, "Inside");
    EXPECT_EQ(entry.campaign, 2);
    EXPECT_EQ(entry.mission, 3);
}

} // namespace
