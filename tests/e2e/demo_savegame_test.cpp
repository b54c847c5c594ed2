// The demo's savegame is made as scripts/run makes it: zqdemo writes the folder and the input script,
// and zqhost plays the script headless. The script hitches the gun to its van, sends a squad into its
// farmhouse and launches a sortie, then saves with F5 while all three are under way. A later
// `zqhost --load DEMO` starts from the savegame at its tick with the plane in the air, the gun in tow and
// the squad in the house, runs its 200 frames and shows the battle where it was saved, not the
// mission's start; so does F9's load page in a fresh battle of the demo.
#include "tests/e2e/demo_screenshot.h"
#include "tools/demo/demo_save_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {
constexpr int32_t LOADED_FRAMES = 200;
// F9 opens the load page with the newest savegame chosen; Return loads it.
constexpr const char* LOAD_KEYS = "25 keydown F9\n26 keyup F9\n40 keydown Return\n41 keyup Return\n";
// The map views of the loaded battle and of the mission's start differ in at least this share of
// their pixels: another place of the map, not the start view with a few units moved.
constexpr int32_t DIFFERENT_VIEW_PERCENT = 30;

std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

int32_t mapViewDifference(const RgbImage& a, const RgbImage& b) {
    int32_t changed = 0;
    for (int32_t y = 0; y < DEMO_MAP_VIEW_BOTTOM; ++y)
        for (int32_t x = 0; x < DEMO_SHOT_WIDTH; ++x)
            if (a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++changed;
    return changed;
}

template <typename Test> int32_t pixelsOf(const RgbImage& image, Test test) {
    int32_t count = 0;
    for (int32_t y = 0; y < DEMO_MAP_VIEW_BOTTOM; ++y)
        for (int32_t x = 0; x < DEMO_SHOT_WIDTH; ++x)
            if (test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

class DemoSavegame : public DemoScreenshotTest {
  protected:
    // The folder and the script as scripts/run writes them, and the host's run that saves.
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        ASSERT_EQ(run(ZQDEMO_PATH, {game_.path()}).exitCode, 0);
        const std::string script = scratch_.file("demo-save.txt");
        ASSERT_EQ(run(ZQDEMO_PATH, {"--save-script", script}).exitCode, 0);
        const ProgramRun save = run(ZQHOST_PATH, {"--game", "--data", game_.path(), "--headless", "--draw",
                                                  std::to_string(DEMO_SAVE_SCREEN_WIDTH), "--frame-ms",
                                                  std::to_string(DEMO_SAVE_FRAME_MS), "--frames",
                                                  std::to_string(DEMO_SAVE_RUN_FRAMES), "--script", script});
        ASSERT_EQ(save.exitCode, 0) << save.err;
        const std::string saveLog = hostLog();
        savedTick_ = firstMatch(saveLog, "savegame \"DEMO\\.kss\" written at tick ([0-9]+):");
        ASSERT_FALSE(savedTick_.empty()) << saveLog;
        ASSERT_TRUE(std::filesystem::is_regular_file(game_.file(std::string(DEMO_SAVEGAME_NAME) + ".kss")));
    }

    ProgramRun run(const std::string& program, const std::vector<std::string>& args) const {
        return runProgram({program, args, "", {}}, scratch_.path());
    }
    std::string hostLog() const { return readTextFile(game_.file("zqhost.log")); }
    std::string script(const std::string& name, const std::string& text) const {
        std::ofstream(scratch_.file(name)) << text;
        return scratch_.file(name);
    }

    // The loaded battle's log says it starts at the saved tick with everything under way: the guns in
    // tow are the player's anti-tank gun behind its van and the two the enemy's carrier and van are
    // bringing to its river line; the soldiers in houses are the player's squad in its farmhouse and
    // the enemy's, whom the computer player sent into the farmhouse on the south bank.
    void expectLoadedUnderWay(const std::string& log) const {
        EXPECT_EQ(firstMatch(log, "KIBGame: savegame loaded at tick ([0-9]+)\n"), savedTick_) << log;
        EXPECT_EQ(firstMatch(log, "KIBGame: under way: ([^\n]*)\n"),
                  "planes in the air 1, guns in tow 3, soldiers in houses 6")
            << log;
        EXPECT_EQ(log.find("---------Error---------"), std::string::npos) << log;
    }

    std::string savedTick_;
};
} // namespace

TEST_F(DemoSavegame, LoadOptionStartsFromItWithEverythingUnderWayAndShowsTheSavedView) {
    extraArgs_ = {"--load", DEMO_SAVEGAME_NAME};
    const RgbImage loaded = shoot("loaded", "", LOADED_FRAMES);
    const std::string log = hostLog();
    expectLoadedUnderWay(log);
    EXPECT_NE(log.find("zqhost: game phase over after " + std::to_string(LOADED_FRAMES) + " frames"),
              std::string::npos)
        << log;

    // The view the battle was saved with (over the bridge, where the van brings the gun), with the
    // player's soldiers in it.
    extraArgs_.clear();
    const RgbImage start = shoot("start", "", LOADED_FRAMES);
    EXPECT_GE(mapViewDifference(loaded, start),
              DEMO_SHOT_WIDTH * DEMO_MAP_VIEW_BOTTOM / 100 * DIFFERENT_VIEW_PERCENT);
    EXPECT_GE(pixelsOf(loaded, isBlueGreyUniform), CREW_MIN_PIXELS);
}

// F9 in the demo's battle opens the load page with the newest savegame chosen, DEMO; Return ends the
// battle, and the menu that comes back splits the savegame and starts the battle again from it.
TEST_F(DemoSavegame, TheLoadPageOfAFreshBattleLoadsIt) {
    const ProgramRun load = run(ZQHOST_PATH, {"--game", "--data", game_.path(), "--headless", "--frame-ms", "40",
                                              "--frames", "80", "--script", script("f9.txt", LOAD_KEYS)});
    ASSERT_EQ(load.exitCode, 0) << load.err;
    const std::string log = hostLog();
    EXPECT_NE(log.find("KibMenu: MENU: menu phase: start mode 4"), std::string::npos) << log;
    EXPECT_NE(log.find("zqhost: menu phase over after 0 frames: the game starts"), std::string::npos) << log;
    expectLoadedUnderWay(log);
}
