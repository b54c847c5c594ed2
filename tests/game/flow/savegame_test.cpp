#include "engine/frame/module_frame.h"
#include "engine/log/error_box.h"
#include "game/flow/flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "TestModule: ";

namespace {

struct Box {
    std::string text, caption;
};
std::vector<Box> g_boxes;

// Until savegames can be read, a start from one must fail, and say so, instead of going on without a
// game mode for the first frame to run.
class SaveGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_boxes.clear();
        window_.messageBox = [](HWND, const char* text, const char* caption, UINT) {
            g_boxes.push_back({text, caption});
            return IDOK;
        };
        app_.hwnd = &window_;
        currentWindow = &app_;
    }
    void TearDown() override { currentWindow = nullptr; }

    Win32Window window_{};
    AppWindow app_{};
};

TEST_F(SaveGameTest, StartFromASavegameFailsWithTheSaverBox) {
    const struct {
        const char* name;
        bool (*read)();
    } readers[] = {{"single play", SaveGame::read}, {"network game", SaveGame::readMultiplayer}};
    for (const auto& reader : readers) {
        g_boxes.clear();
        EXPECT_FALSE(reader.read()) << reader.name;
        ASSERT_EQ(g_boxes.size(), 1u) << reader.name;
        EXPECT_EQ(g_boxes[0].caption, "SAVER") << reader.name;
        EXPECT_EQ(g_boxes[0].text, "Can't open savegame.") << reader.name;
    }
}

} // namespace
