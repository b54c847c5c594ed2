// zqhost starts the demo from its mission containers as the menu unpacks them: zqdemo writes the game
// folder and its containers, zqmission unpacks one with the menu's own loader into an emptied exchange
// folder, and the game starts on what it finds there: the single mission DEMO.ksm, and the first
// mission of campaign set 1.
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<char>;

Bytes readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::map<std::string, Bytes> folderFiles(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class MissionContainerStart : public ::testing::Test {
  protected:
    // The demo folder with its containers, and the exchange files zqdemo wrote for its own start.
    void SetUp() override {
        const ProgramRun demo = runProgram({ZQDEMO_PATH, {game_.path()}, "", {}}, scratch_.path());
        ASSERT_EQ(demo.exitCode, 0) << demo.err;
        written_ = folderFiles(fs::path(game_.path()) / "XCHNG" / "TOGAME");
        fs::remove_all(fs::path(game_.path()) / "XCHNG");
    }
    ProgramRun zqmission(const std::vector<std::string>& arguments) const {
        return runProgram({ZQMISSION_PATH, arguments, "", {}}, scratch_.path());
    }
    // Twenty frames of the game on the folder; its log.
    std::string play() const {
        const ProgramRun host = runProgram(
            {ZQHOST_PATH, {"--headless", "--frames", "20", "--game", "--data", game_.path()}, "", {}},
            scratch_.path());
        EXPECT_EQ(host.exitCode, 0) << host.err;
        return readTextFile(game_.file("zqhost.log"));
    }
    std::map<std::string, Bytes> unpacked() const {
        return folderFiles(fs::path(game_.path()) / "XCHNG" / "TOGAME");
    }
    // Every file zqdemo wrote comes back byte for byte, but the carried forces (a mission started on
    // its own carries none), the texts (the briefing's form), the overview (decoded from the
    // container's JPEG, of the same size) and the scripts named in `changed`; the briefing's parts and
    // speech come with them.
    void expectTheDemosFiles(const std::vector<std::string>& changed = {}) const {
        const std::map<std::string, Bytes> files = unpacked();
        const std::vector<std::string> briefing = {"part0.dat",    "part0.off", "part1.dat", "part1.off",
                                                   "briefing.apm", "part0.apm", "part1.apm"};
        ASSERT_EQ(files.size(), written_.size() + briefing.size());
        for (const std::string& name : briefing)
            EXPECT_TRUE(files.contains(name) && !files.at(name).empty()) << name;
        for (const auto& [name, bytes] : written_) {
            ASSERT_TRUE(files.contains(name)) << name;
            const Bytes& file = files.at(name);
            if (name == "mis_forces")
                EXPECT_EQ(file, Bytes(32, 0));
            else if (name == "mis_desc")
                EXPECT_TRUE(!file.empty() && file[0] == '%') << "the briefing's texts";
            else if (name == "mis_mini1024")
                EXPECT_EQ(file.size(), bytes.size());
            else if (std::find(changed.begin(), changed.end(), name) != changed.end())
                EXPECT_FALSE(file == bytes) << name << " is the demo's own";
            else
                EXPECT_TRUE(file == bytes) << name << " differs";
        }
    }

    TempFolder scratch_;
    TempFolder game_;
    std::map<std::string, Bytes> written_;
};

TEST_F(MissionContainerStart, DemoStartsFromItsSingleMissionContainer) {
    const ProgramRun unpack =
        zqmission({"unpack", game_.path(), "data\\missions\\DEMO.ksm", "--player", "Player"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
    expectTheDemosFiles();
    EXPECT_EQ(readBytes(fs::path(game_.path()) / "XCHNG" / "STATE" / "mapmis"), Bytes(8, '\xFF'));
    // The single-player "menu.sav" that every savegame of the battle carries: marker, then version 535.
    const Bytes menuSav = readBytes(fs::path(game_.path()) / "XCHNG" / "menu.sav");
    ASSERT_GE(menuSav.size(), 8u);
    EXPECT_EQ(Bytes(menuSav.begin(), menuSav.begin() + 8), (Bytes{4, 9, 9, 1, 0x17, 2, 0, 0}));
    const std::string log = play();
    EXPECT_TRUE(contains(log, "KIBGame: session started")) << log;
    EXPECT_TRUE(contains(log, "KIBGame: map 2 loaded: 64 x 64 cells")) << log;
    EXPECT_TRUE(contains(log, "KIBGame: players loaded: 2")) << log;
}

TEST_F(MissionContainerStart, CampaignStartsFromItsFirstMission) {
    const ProgramRun start = zqmission({"campaign", game_.path(), "1", "1", "1", "--player", "Player"});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    // The campaign's mission plays on the whole demo map: its files are the single mission's, but its
    // scripts, which name the campaign's second mission on victory.
    expectTheDemosFiles({"mis_scripts"});
    const Bytes mapmis = readBytes(fs::path(game_.path()) / "XCHNG" / "STATE" / "mapmis");
    EXPECT_EQ(mapmis, (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    const std::string log = play();
    EXPECT_TRUE(contains(log, "KIBGame: session started")) << log;
    EXPECT_TRUE(contains(log, "KIBGame: map 2 loaded: 64 x 64 cells")) << log;
}

TEST_F(MissionContainerStart, MapPackUnpacksThroughGzipWithoutMissionGroups) {
    // The pack is gzip-compressed on disk.
    const Bytes pack = readBytes(fs::path(game_.path()) / "maps" / "DUEL.kmm");
    ASSERT_GE(pack.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(pack[0]), 0x1F);
    EXPECT_EQ(static_cast<uint8_t>(pack[1]), 0x8B);
    const ProgramRun unpack = zqmission({"unpack", game_.path(), "maps\\DUEL.kmm", "--multi"});
    ASSERT_EQ(unpack.exitCode, 0) << unpack.err;
    const std::map<std::string, Bytes> files = unpacked();
    EXPECT_FALSE(files.contains("mis_groups"));
    EXPECT_FALSE(files.contains("mis_forces"));
    EXPECT_EQ(files.at("map_info").size(), 24u);
    EXPECT_EQ(files.at("mplay_info").size(), 488u);
    EXPECT_TRUE(files.at("map_rhombs") == written_.at("map_rhombs"));
}

TEST_F(MissionContainerStart, ContainersThatAreNotThereStartNothing) {
    EXPECT_EQ(zqmission({"unpack", game_.path(), "data\\missions\\NONE.ksm"}).exitCode, 1);
    EXPECT_EQ(zqmission({"campaign", game_.path(), "9", "1", "1"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(fs::path(game_.path()) / "XCHNG" / "TOGAME" / "map_info"));
}
} // namespace
