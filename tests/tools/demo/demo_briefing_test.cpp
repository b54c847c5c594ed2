// The demo's missions as a player finds them through the menu: the single mission and both campaign
// missions unpack with their briefing (texts, the overview picture decoded, two animated parts whose
// records point at whole sprite frames, speech of one to two seconds); campaign set 0 starts campaign 1
// at mission 1 for the demo player's nation only; mission 1's scripts name mission 2 as the follow-up
// and mission 2's name none.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/file/file.h"
#include "engine/file/file_stream.h"
#include "menu/net/campaign_flow.h"
#include "menu/net/campaign_info.h"
#include "menu/net/campaign_mission.h"
#include "menu/net/mission_loaders.h"
#include "menu/sound/apm_speech.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tools/demo/demo_briefing.h"
#include "tools/demo/demo_containers.h"
#include "tools/demo/demo_folder.h"
#include "tools/demo/demo_mission_logic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr uint32_t OVERVIEW_WIDTH = 1024;
constexpr uint32_t OVERVIEW_HEIGHT = 512;
constexpr size_t PICTURE_HEADER = 12;

// One line of a part's ".off" file.
struct PartRecord {
    uint32_t continuation = 0;
    int64_t offset = 0;
    uint32_t colour = 0;
    uint32_t intensity = 0;
};

std::vector<PartRecord> readRecords(const Bytes& file) {
    std::vector<PartRecord> records;
    std::istringstream lines(std::string(file.begin(), file.end()));
    std::string line;
    while (std::getline(lines, line)) {
        PartRecord record;
        std::istringstream words(line);
        EXPECT_TRUE(words >> record.continuation >> record.offset >> record.colour >> record.intensity)
            << line;
        EXPECT_LE(line.size(), 100u);
        records.push_back(record);
    }
    return records;
}

// The demo folder with its containers, written once for all the tests.
class DemoBriefingTest : public ExchangeLoaderTest {
  protected:
    static void SetUpTestSuite() {
        demo_ = std::make_unique<TempFolder>();
        std::string error;
        ASSERT_TRUE(writeDemoFolder(demo_->path(), error)) << error;
        ASSERT_TRUE(writeDemoContainers(demo_->path(), error)) << error;
    }
    static void TearDownTestSuite() { demo_.reset(); }

    void SetUp() override {
        writeSettings("CampaignPath=campaign\\\n");
        ASSERT_TRUE(mountDirectory((demo_->path() + "/data/").c_str(), ""));
    }

    static std::string demoFile(const std::string& relative) { return demo_->path() + "/" + relative; }

    // Loads campaign 1's mission of set 0 into the exchange folder.
    void loadCampaignMission(uint32_t mission) const {
        ASSERT_EQ(prepareCampaign(DEMO_CAMPAIGN, mission, 0), 1);
        ASSERT_EQ(::loadCampaignMission("Player"), 1);
    }

    // Every part's records point at whole frames of its sprites; a record of continuation 0 begins
    // each frame, and each part has more than one.
    void expectAnimatedParts(size_t parts) const {
        for (size_t part = 0; part < parts; ++part) {
            SCOPED_TRACE("part " + std::to_string(part));
            const Bytes sprites = togameFile("part" + std::to_string(part) + ".dat");
            const std::vector<PartRecord> records =
                readRecords(togameFile("part" + std::to_string(part) + ".off"));
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.front().continuation, 0u);
            size_t frames = 0;
            for (const PartRecord& record : records) {
                frames += record.continuation == 0 ? 1 : 0;
                ASSERT_GE(record.offset, 0);
                ASSERT_LT(static_cast<size_t>(record.offset), sprites.size());
                const uint8_t* frame = sprites.data() + record.offset;
                const size_t left = sprites.size() - static_cast<size_t>(record.offset);
                EXPECT_NE(checkSpriteFrame(frame, left, SpriteEncoding::RLE7), 0u) << "at " << record.offset;
                EXPECT_EQ(spriteEncodingTag(reinterpret_cast<const SpriteFrame*>(frame)),
                          static_cast<uint8_t>(SpriteEncoding::RLE7));
                EXPECT_LE(record.colour, 0xFFFFFFu);
                EXPECT_LE(record.intensity, 255u);
            }
            EXPECT_GE(frames, 8u);
        }
        EXPECT_FALSE(togameExists("part" + std::to_string(parts) + ".dat"));
    }

    // Each speech file decodes to one to two seconds.
    void expectSpeech(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const Bytes file = togameFile(name);
            ASSERT_GE(file.size(), APM_HEADER_BYTES);
            const uint32_t count = loadU32LE(file.data() + 2);
            ASSERT_EQ(file.size(), APM_HEADER_BYTES + count);
            const size_t samples = decodeApm(file.data() + APM_HEADER_BYTES, count).size();
            EXPECT_GE(samples, APM_RATE);
            EXPECT_LE(samples, 2 * APM_RATE);
        }
    }

    // "mis_desc" begins with '%' and holds the description and the two parts' texts.
    void expectTexts(DemoBriefing which) const {
        const Bytes bytes = togameFile("mis_desc");
        const std::string text(bytes.begin(), bytes.end());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], '%');
        std::vector<std::string> pieces;
        std::istringstream in(text.substr(1));
        for (std::string piece; std::getline(in, piece, '~');)
            pieces.push_back(piece);
        const MissionBriefing briefing = demoMissionBriefing(which);
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces[0], briefing.description);
        EXPECT_EQ(pieces[1], briefing.parts[0].text);
        EXPECT_EQ(pieces[2], briefing.parts[1].text);
    }

    static std::unique_ptr<TempFolder> demo_;
};

std::unique_ptr<TempFolder> DemoBriefingTest::demo_;

TEST_F(DemoBriefingTest, SingleMissionUnpacksItsBriefing) {
    ASSERT_EQ(loadSingleMission(demoFile(DEMO_MISSION_CONTAINER).c_str(), FileStream()), 1);
    expectTexts(DemoBriefing::RIVER_CROSSING);
    expectAnimatedParts(2);
    expectSpeech({"briefing.apm", "part0.apm", "part1.apm"});
}

// The JPEG decodes into the overview: a 1024 by 512 picture of blue-green-red rows, each channel near
// the picture it was made from.
TEST_F(DemoBriefingTest, OverviewPictureDecodesIntoTheDemoMapsOverview) {
    ASSERT_EQ(loadSingleMission(demoFile(DEMO_MISSION_CONTAINER).c_str(), FileStream()), 1);
    const Bytes picture = togameFile("mis_mini1024");
    ASSERT_GE(picture.size(), PICTURE_HEADER);
    EXPECT_EQ(loadU32LE(picture.data()), OVERVIEW_WIDTH);
    EXPECT_EQ(loadU32LE(picture.data() + 4), OVERVIEW_HEIGHT);
    const uint32_t rowSize = loadU32LE(picture.data() + 8);
    ASSERT_EQ(rowSize, OVERVIEW_WIDTH * 3);
    ASSERT_EQ(picture.size(), PICTURE_HEADER + size_t{rowSize} * OVERVIEW_HEIGHT);
    OverviewPictureFile expected = demoBriefingOverview();
    uint64_t difference = 0;
    for (uint32_t y = 0; y < OVERVIEW_HEIGHT; ++y)
        for (uint32_t x = 0; x < OVERVIEW_WIDTH * 3; ++x)
            difference +=
                static_cast<uint64_t>(std::abs(int{picture[PICTURE_HEADER + size_t{y} * rowSize + x]} -
                                               int{expected.pixels[size_t{y} * rowSize + x]}));
    EXPECT_LT(difference / (uint64_t{OVERVIEW_WIDTH} * OVERVIEW_HEIGHT * 3), 4u);
    // The picture shows the river, the bridge over it and the enemy's river line in their own colours.
    const auto pixelOf = [&](BriefingPoint p) {
        const auto x = static_cast<uint32_t>(p.x * OVERVIEW_WIDTH / BRIEFING_MAP_WIDTH);
        const auto y = static_cast<uint32_t>(p.y * OVERVIEW_WIDTH / BRIEFING_MAP_WIDTH);
        const uint8_t* at = expected.at(x, y);
        return uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
    };
    const uint32_t river = pixelOf(demoBriefingPoint(10, 31));
    const uint32_t bridge = pixelOf(demoBriefingPoint(DEMO_BRIDGE_POINT_X, 31));
    const uint32_t riverLine = pixelOf(demoBriefingPoint(10, DEMO_RIVER_LINE_FIRST_ROW + 1));
    const uint32_t southBank = pixelOf(demoBriefingPoint(10, DEMO_RIVER_LINE_LAST_ROW + 4));
    EXPECT_GT(river & 0xFF, (river >> 16) & 0xFF) << "water is blue";
    EXPECT_NE(bridge, river);
    EXPECT_NE(riverLine, southBank);
    EXPECT_GT((riverLine >> 16) & 0xFF, (southBank >> 16) & 0xFF) << "the river line is marked red";
}

TEST_F(DemoBriefingTest, NationChoiceStartsCampaignOneOnlyForTheDemoPlayersNation) {
    const uint32_t nation = demoPlayerNation();
    EXPECT_EQ(nation, demoMissionPlayers().players[DEMO_PLAYER_OWNER].nation);
    const CampaignInfoEntry own = readCampaignInfo(static_cast<int32_t>(nation), 0);
    EXPECT_EQ(own.campaign, 1);
    EXPECT_EQ(own.mission, 1);
    EXPECT_FALSE(own.title.empty());
    for (uint32_t other = 0; other < DEMO_CAMPAIGN_NATIONS; ++other) {
        if (other == nation)
            continue;
        SCOPED_TRACE("nation " + std::to_string(other));
        const CampaignInfoEntry entry = readCampaignInfo(static_cast<int32_t>(other), 0);
        EXPECT_LT(entry.campaign, 0);
        EXPECT_LT(entry.mission, 0);
        EXPECT_FALSE(entry.title.empty());
    }
    // Set 1, which the campaign's mission chooser reads, is as it was.
    const CampaignInfoEntry chooser = readCampaignInfo(0, 1);
    EXPECT_EQ(chooser.campaign, 1);
    EXPECT_EQ(chooser.mission, 1);
    EXPECT_EQ(chooser.title, "The river crossing");
    EXPECT_EQ(prepareCampaign(DEMO_CAMPAIGN, 1, 0), 1);
    EXPECT_TRUE(exists("XCHNG/STATE/mapmis"));
}

// Both campaign missions of set 0 unpack with their own briefing; mission 1's scripts are the demo's
// with the follow-up named on victory, mission 2's the demo's own.
TEST_F(DemoBriefingTest, CampaignMissionsCarryTheirBriefingsAndMissionOneNamesMissionTwo) {
    struct Case {
        uint32_t mission;
        DemoBriefing briefing;
        std::optional<DemoFollowUp> followUp;
    };
    const Case cases[] = {{1, DemoBriefing::RIVER_CROSSING, DemoFollowUp{.campaign = 1, .mission = 2}},
                          {2, DemoBriefing::HOLDING_THE_BRIDGE, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.mission));
        std::filesystem::remove_all(path("XCHNG"));
        ASSERT_NO_FATAL_FAILURE(loadCampaignMission(c.mission));
        expectTexts(c.briefing);
        expectAnimatedParts(2);
        expectSpeech({"briefing.apm", "part0.apm", "part1.apm"});
        EXPECT_EQ(loadU32LE(togameFile("mis_mini1024").data()), OVERVIEW_WIDTH);
        MissionScriptFile scripts;
        std::string error;
        ASSERT_TRUE(demoMissionScripts(DemoMissionTimes{}, scripts, error, DemoNorth::PLAYER, c.followUp))
            << error;
        EXPECT_EQ(togameFile("mis_scripts"), encodeMisScripts(scripts));
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(demoFile(DEMO_NATION_CAMPAIGN_FOLDER) + "/easy/001001.ksc"));
}
} // namespace
