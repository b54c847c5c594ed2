// The single mission and map pack loaders: a container made of an exchange folder's files unpacks
// into "XCHNG\TOGAME" byte for byte, with the map header composed from "P-INFO" and the season; a map
// pack leaves out what belongs to single missions; another magic or version is refused untouched.
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "menu/net/mapmis.h"
#include "menu/net/mission_extra_info.h"
#include "menu/net/mission_loaders.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tools/mission/map_files.h"
#include "tools/mission/mission_description_file.h"
#include "tools/mission/mission_group_files.h"
#include "tools/mission/overview_files.h"
#include "tools/mission/player_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The season and map number are values a loader can't produce by leaving a word at zero. The
// container's "P-INFO" carries MAP_NUMBER + 100 = 107, while the map files carry 7, so a wrong
// source for the header shows.
constexpr uint32_t MAP_NUMBER = 7;
constexpr uint32_t SEASON = 2;
// Width and height differ, so a header with the two swapped fails the comparison in expectMapInfo.
constexpr int32_t WIDTH = 6;
constexpr int32_t HEIGHT = 4;

// The exchange folder of a small mission, written below folder by the writers of tools/mission.
void writeSourceMission(const std::string& folder) {
    // The ASSERT macros below leave only this function when they fail, so a caller has to wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop as well.
    std::string error;
    MapFiles map = MapFiles::blank(WIDTH, HEIGHT);
    map.mapNumber = MAP_NUMBER;
    // Each layer follows its own formula, so layers written into one another's files would not
    // compare equal. The last cell, 23, gets rhomb 23 * 13 + 1 = 300, flags 23 << 4 = 368, mine 23
    // % 3 = 2 and zone 23 % 4 = 3; the first two need more than one byte.
    for (size_t cell = 0; cell < map.rhombs.size(); ++cell) {
        map.rhombs[cell] = static_cast<uint32_t>(cell * 13 + 1);
        map.flags[cell] = static_cast<uint32_t>(cell) << 4;
        map.mines[cell] = static_cast<uint8_t>(cell % 3);
        map.zones[cell] = static_cast<uint8_t>(cell % 4);
    }
    map.landNames = {"grass", "ford"};
    map.phrases.phrases.resize(2);
    map.phrases.phrases[0].text = "Forward!";
    map.phrases.phrases[1].scheme = "radio";
    map.phrases.phrases[1].text = "Hold.";
    ASSERT_TRUE(writeMapFiles(folder, map, {}, error)) << error;
    ASSERT_TRUE(writeMissionDescription(folder, "Hold the ford.", ExchangeCut::whole(), error)) << error;
    SinglePlayers players;
    players.players.resize(2);
    players.players[0].name = "Player";
    players.players[1].name = "Enemy";
    players.players[1].side = 1;
    ASSERT_TRUE(writeSinglePlayers(folder, players, ExchangeCut::whole(), error)) << error;
    // One record is enough to give the source an "I-GROUPS" chunk, which the map pack test needs
    // in order to show that such a pack leaves it out.
    ASSERT_TRUE(writeMisGroups(folder, {MisGroupRecord{.modeWord = 3}}, ExchangeCut::whole(), error))
        << error;
    // A single colour will do, since the picture is only compared byte for byte and never looked
    // at pixel by pixel.
    ASSERT_TRUE(writeMisMini1024(folder,
                                 drawOverviewPicture(
                                     WIDTH, HEIGHT, [](int32_t, int32_t) { return 0x336699u; }, 16),
                                 ExchangeCut::whole(), error))
        << error;
    // The seed sets both length and content: "part0.dat" gets 60 bytes from seed 20 and
    // "part2.apm" 64 bytes from seed 24. No two briefing files have the same length, so a chunk
    // unpacked under another's name is noticed.
    uint32_t seed = 20;
    for (const char* briefing : {"part0.dat", "part3.dat", "part1.off", "briefing.apm", "part2.apm"}) {
        ASSERT_TRUE(
            writeExchangeFile(folder, briefing, patternBytes(40 + seed, seed), ExchangeCut::whole(), error))
            << error;
        ++seed;
    }
}

// The flag follows from the name: an empty languageFile gives hasLanguageFile 0, any other name
// gives 1. The two can't disagree in a container built here.
ContainerChunk extraInfoChunk(uint32_t season, const std::string& languageFile = {}) {
    ByteWriter out;
    writeMissionExtraInfo(out, {.season = season,
                                .textKey = "MIS_FORD",
                                .title = "The ford",
                                .hasLanguageFile = languageFile.empty() ? 0u : 1u,
                                .languageFile = languageFile});
    return makeContainerChunk("I-MISXINF", out.take());
}

// The TOGAME file of a chunk.
const char* fileOf(const std::string& chunk) {
    // Searches the loaders' own chunk table, so the tests follow its file names instead of
    // repeating them. A chunk without an entry gives nullptr, which callers must check before
    // using it as a name.
    for (const ContainerChunkKind& kind : CONTAINER_CHUNKS)
        if (chunk == kind.name)
            return kind.exchangeFile;
    return nullptr;
}

// SetUp fills copied_ once per test; mission() puts those chunks into a container, and
// expectCopies() later holds the unpacked files against the same chunks.
class MissionLoadersTest : public ExchangeLoaderTest {
  protected:
    // The source lies below "source", apart from the "XCHNG" of the game folder. What a test finds
    // in "XCHNG/TOGAME" therefore came from the loader or from the test itself, not from this
    // preparation.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(writeSourceMission(path("source")));
        copied_ = exchangeFolderChunks(path("source"));
    }

    // Magic and version go into the container unchecked, so the same helper builds those a loader
    // must refuse. The chunks are copied from copied_, which stays as it is for the comparison
    // afterwards.
    ContainerFile mission(uint32_t magic, uint32_t version = CONTAINER_VERSION,
                          const std::string& languageFile = {}) const {
        ContainerFile file{.magic = magic, .version = version, .chunks = copied_};
        // "P-INFO" says something other than the map files' own header, to show which one is used.
        file.chunks.push_back(wordsChunk("P-INFO", {MAP_NUMBER + 100, WIDTH, HEIGHT}));
        // The season is carried here and not in "P-INFO"; expectMapInfo looks for it as the last
        // word of "map_info".
        file.chunks.push_back(extraInfoChunk(SEASON, languageFile));
        return file;
    }

    // Every copied chunk's file is the source's file byte for byte; a chunk left out has no file.
    void expectCopies(const std::vector<std::string>& leftOut) const {
        // Walks the copied chunks only. "P-INFO" and "I-MISXINF", which mission() adds, are not in
        // copied_ and are not compared here.
        for (const ContainerChunk& chunk : copied_) {
            const char* file = fileOf(chunk.name);
            ASSERT_NE(file, nullptr) << chunk.name;
            // A chunk named in leftOut must have no file at all, so there is nothing to compare
            // and the loop moves on.
            if (std::find(leftOut.begin(), leftOut.end(), chunk.name) != leftOut.end()) {
                EXPECT_FALSE(togameExists(file)) << chunk.name;
                continue;
            }
            EXPECT_EQ(togameFile(file), chunk.data) << chunk.name;
        }
    }

    // With the constants above the six words are 107, 0, 0, 6, 4 and 2. A 7 in front would mean
    // the number was taken from the map files instead of "P-INFO".
    void expectMapInfo() const {
        EXPECT_EQ(wordsOf(togameFile("map_info")),
                  (std::vector<uint32_t>{MAP_NUMBER + 100, 0, 0, WIDTH, HEIGHT, SEASON}));
        // Six words of four bytes; the length is pinned apart from the decoded words.
        EXPECT_EQ(togameFile("map_info").size(), 24u);
    }

    // Set in SetUp, which has to write the source folder before it can be read into chunks. No
    // test changes it.
    std::vector<ContainerChunk> copied_;
};

bool hasChunk(const std::vector<ContainerChunk>& chunks, const char* name) {
    for (const ContainerChunk& chunk : chunks)
        if (chunk.name == name)
            return true;
    return false;
}

TEST_F(MissionLoadersTest, SourceHoldsTheFilesTheLoaderCopies) {
    // expectCopies says nothing about a chunk that copied_ lacks, so a source that lost a file
    // would still pass there. This test makes sure that these eleven are really covered.
    for (const char* name : {"I-DESC", "I-PHRASE2", "P-RHOMBS", "P-MINI", "I-PLAYERS", "I-GROUPS",
                             "I-MIS1024", "I-BRF1DAT", "I-BRF-SND", "I-WOOFERS", "I-MINES"})
        EXPECT_TRUE(hasChunk(copied_, name)) << name;
}

TEST_F(MissionLoadersTest, SingleMissionUnpacksByteForByte) {
    writeContainerFile("mission.ksm", mission(CONTAINER_MAGIC_SINGLE));
    ASSERT_EQ(loadSingleMission(path("mission.ksm").c_str(), FileStream()), 1);
    expectCopies({});
    expectMapInfo();
    // Eight bytes of 0xFF are two words that read as -1, the mark of a mission outside a campaign.
    EXPECT_EQ(stateFile("mapmis"), Bytes(8, 0xFF));
    // A single mission gets 32 zero bytes of forces, whereas the map pack test expects no such
    // file.
    EXPECT_EQ(togameFile("mis_forces"), Bytes(32, 0));
}

TEST_F(MissionLoadersTest, SingleMissionFromTheDataSearchPath) {
    // The container has to be in the data folder before mountData() runs. The loader then gets a
    // name relative to that folder, with a backslash, and a ResourceStream in place of the
    // FileStream.
    writeContainerFile("data/missions/ford.ksm", mission(CONTAINER_MAGIC_SINGLE));
    mountData();
    ASSERT_EQ(loadSingleMission("missions\\ford.ksm", ResourceStream()), 1);
    expectCopies({});
    expectMapInfo();
}

TEST_F(MissionLoadersTest, LanguageFileRewritesTheCopiedTextsWhenItLoads) {
    // Both containers flag a language file, but only "ford.lng" is written. The absent one must
    // neither fail the load nor alter a copied text.
    writeContainerFile("absent.ksm", mission(CONTAINER_MAGIC_SINGLE, CONTAINER_VERSION, "absent.lng"));
    writeContainerFile("ford.ksm", mission(CONTAINER_MAGIC_SINGLE, CONTAINER_VERSION, "ford.lng"));
    writeFile("data/ford.lng", "MIS_FORD_DESC Halten Sie die Furt.\n");
    mountData();

    ASSERT_EQ(loadSingleMission(path("absent.ksm").c_str(), FileStream()), 1);
    expectCopies({});

    // Loads over the files the first container left, so the new description also shows that a
    // second load overwrites.
    ASSERT_EQ(loadSingleMission(path("ford.ksm").c_str(), FileStream()), 1);
    EXPECT_EQ(togameFile("mis_desc"), bytesOf("Halten Sie die Furt."));
    // The phrases without a text in the file are written back as they were.
    EXPECT_EQ(togameFile("mis_phrases2"), readFile("source/XCHNG/TOGAME/mis_phrases2"));
}

TEST_F(MissionLoadersTest, SingleMissionAfterACampaignLeavesNoCampaign) {
    makeFolder("XCHNG/STATE");
    // Without real campaign numbers in "mapmis" beforehand, the -1 answers below could come from a
    // file that was never written. The STATE folder is made first for this write.
    ASSERT_TRUE(writeCampaignMapmis(2, 3, 1));
    writeContainerFile("mission.ksm", mission(CONTAINER_MAGIC_SINGLE));
    ASSERT_EQ(loadSingleMission(path("mission.ksm").c_str(), FileStream()), 1);
    EXPECT_EQ(mapmisCampaign(), -1);
    EXPECT_EQ(mapmisMission(), -1);
    // A single mission's "mapmis" holds two words only, yet the third value must read as -1 too
    // and not as the campaign's 1.
    EXPECT_EQ(mapmisThird(), -1);
}

TEST_F(MissionLoadersTest, MissingChunkKeepsTheFileOfAnEarlierMission) {
    // The source mission writes no support file, so the loader has no chunk to put in this one's
    // place and must not delete it either.
    writeFile("XCHNG/TOGAME/mis_support", bytesOf("earlier support"));
    writeContainerFile("mission.ksm", mission(CONTAINER_MAGIC_SINGLE));
    ASSERT_EQ(loadSingleMission(path("mission.ksm").c_str(), FileStream()), 1);
    EXPECT_EQ(togameFile("mis_support"), bytesOf("earlier support"));
}

TEST_F(MissionLoadersTest, MapPackPlainAndGzipUnpackWithoutGroups) {
    for (ContainerCompression compression : {ContainerCompression::PLAIN, ContainerCompression::GZIP}) {
        SCOPED_TRACE(compression == ContainerCompression::GZIP ? "gzip" : "plain");
        // Files without a chunk survive a load, and equal files would hide a load that wrote
        // nothing. The gzip pass therefore starts without the folder the plain pass filled.
        fs::remove_all(path("XCHNG"));
        writeContainerFile("duel.kmm", mission(CONTAINER_MAGIC_MULTI), compression);
        NetworkStartSetup setup;
        setup.mapPackPath = path("duel.kmm");
        ASSERT_EQ(loadMultiplayerPack(setup), 1);
        expectCopies({"I-GROUPS"});
        expectMapInfo();
        // The files that tie a mission to a campaign and its forces belong to single missions; a
        // map pack makes neither.
        EXPECT_FALSE(stateExists("mapmis"));
        EXPECT_FALSE(togameExists("mis_forces"));
    }
}

struct Refused {
    const char* name;
    uint32_t magic;
    uint32_t version;
};

TEST_F(MissionLoadersTest, SingleMissionOfAnotherMagicOrVersionIsRefusedUntouched) {
    // Each case is wrong in one respect: the first two keep the right magic, the other three the
    // right version. Neither check can hide behind the other.
    const Refused cases[] = {
        {"version 534", CONTAINER_MAGIC_SINGLE, 534},
        {"version 536", CONTAINER_MAGIC_SINGLE, 536},
        {"map pack", CONTAINER_MAGIC_MULTI, CONTAINER_VERSION},
        {"campaign mission", CONTAINER_MAGIC_CAMPAIGN, CONTAINER_VERSION},
        {"campaign state", CONTAINER_MAGIC_STATE, CONTAINER_VERSION},
    };
    for (const Refused& c : cases) {
        writeContainerFile("mission.ksm", mission(c.magic, c.version));
        EXPECT_EQ(loadSingleMission(path("mission.ksm").c_str(), FileStream()), 0) << c.name;
        // Even the folder must be absent, so the refusal has to come before the loader prepares
        // its target. Nothing else in this test makes "XCHNG", which keeps the check valid for
        // each later case.
        EXPECT_FALSE(exists("XCHNG")) << c.name;
    }
}

TEST_F(MissionLoadersTest, MapPackOfAnotherMagicOrVersionIsRefusedUntouched) {
    const Refused cases[] = {
        {"version 534", CONTAINER_MAGIC_MULTI, 534},
        {"version 536", CONTAINER_MAGIC_MULTI, 536},
        {"single mission", CONTAINER_MAGIC_SINGLE, CONTAINER_VERSION},
        {"campaign state", CONTAINER_MAGIC_STATE, CONTAINER_VERSION},
    };
    for (const Refused& c : cases) {
        // Gzip is used here, so magic and version have to be judged on the unpacked data.
        writeContainerFile("duel.kmm", mission(c.magic, c.version), ContainerCompression::GZIP);
        NetworkStartSetup setup;
        setup.mapPackPath = path("duel.kmm");
        EXPECT_EQ(loadMultiplayerPack(setup), 0) << c.name;
        EXPECT_FALSE(exists("XCHNG")) << c.name;
    }
}

TEST_F(MissionLoadersTest, ContainerWithoutChunksOrFileIsRefused) {
    // Magic and version are right, so the missing chunks are the only reason left to refuse it.
    writeContainerFile("empty.ksm",
                       {.magic = CONTAINER_MAGIC_SINGLE, .version = CONTAINER_VERSION, .chunks = {}});
    EXPECT_EQ(loadSingleMission(path("empty.ksm").c_str(), FileStream()), 0);
    EXPECT_EQ(loadSingleMission(path("absent.ksm").c_str(), FileStream()), 0);
    NetworkStartSetup setup;
    setup.mapPackPath = path("absent.kmm");
    EXPECT_EQ(loadMultiplayerPack(setup), 0);
    EXPECT_FALSE(exists("XCHNG"));
}

} // namespace
