// The save-progress window: placed from its picture's size above the panel's strip, its bar revealed
// from the left in proportion to the percentage, and left out (logged) without its pictures.
#include "engine/file/file.h"
#include "game/view/load_screen/load_screen.h"
#include "game/view/load_screen/save_progress.h"
#include "game/view/screen/file_rect.h"
#include "game/view/screen/screen.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/view/recording_draw_table.h"
#include "tests/game/view/screen_test_support.h"
#include "tests/support/temp_folder.h"
#include "tools/pack/record_pack_writer.h"
#include "tools/sprite/loadscr_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

TEST(SaveProgressPlace, CentredOnBlocksAndKeptAboveTheBottomStrip) {
    struct Case {
        int32_t screenWidth, screenHeight, width, height;
        PixelRect expected;
    };
    const Case cases[] = {
        {1024, 768, 544, 24, {240, 368, 783, 391}}, // centred: its bottom lies well above 588
        {640, 480, 544, 200, {48, 120, 591, 319}},  // centred it would end at 336 > 300: 160 above
        {640, 480, 544, 400, {48, 0, 591, 399}},    // too high for that: at the top
        {800, 600, 100, 30, {336, 280, 435, 309}},  // 350 and 285 down to multiples of 16 and 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(saveProgressRect(c.screenWidth, c.screenHeight, c.width, c.height), c.expected);
    }
}

TEST(SaveProgressBar, TheBarIsRevealedInProportionToThePercentage) {
    const PixelRect rect{16, 28, 512, 13}; // left, top, width, height
    struct Case {
        int32_t percent;
        int32_t right;
    };
    for (const Case& c : {Case{0, 15}, Case{1, 20}, Case{50, 271}, Case{100, 527}}) {
        SCOPED_TRACE(c.percent);
        const PixelRect clip = saveProgressBarClip(rect, c.percent);
        EXPECT_EQ(clip.left, 16);
        EXPECT_EQ(clip.top, 2);
        EXPECT_EQ(clip.right, c.right);
        EXPECT_EQ(clip.bottom, 14);
    }
}

class SaveProgressTest : public FileTest {
  protected:
    SaveProgressTest() {
        screen_.attachToHost();
        session = SessionState{};
        EXPECT_TRUE(Screen::init());
    }
    ~SaveProgressTest() override {
        SaveProgress::close();
        EXPECT_TRUE(Screen::init());
    }
    void mount() {
        unmountAll();
        EXPECT_NE(mountDirectory((root_ + "/").c_str(), ""), 0u);
    }

    WorkingFolder working_{root_};
    RecordingScreen screen_{1024, 768};
};

TEST_F(SaveProgressTest, OpenShowsTheWindowAndEachPercentageRedrawsItsBar) {
    ASSERT_TRUE(writeLoadScreenFile(path(LOAD_SCREEN_FILE)));
    mount();
    SaveProgress::open();
    const Window& window = SaveProgress::window();
    ASSERT_TRUE(window.onScreen());
    EXPECT_EQ(window.id(), SAVE_PROGRESS_ID);
    EXPECT_EQ(window.left, 240);
    EXPECT_EQ(window.width(), LOADSCR_SAVE_WIDTH);
    EXPECT_EQ(window.layer, LAYER_SAVE_PROGRESS);
    ASSERT_NE(window.layoutRect(SAVE_PROGRESS_BAR_RECT), nullptr);
    EXPECT_EQ(SaveProgress::percent(), 0);

    for (int32_t percent : {0, 50, 100, 130}) {
        SCOPED_TRACE(percent);
        screen_.clear();
        SaveProgress::setPercent(percent);
        EXPECT_EQ(SaveProgress::percent(), std::min(percent, 100));
        // The picture fills the window; the bar is drawn only when some of it shows.
        size_t pictures = 0, bars = 0;
        for (const DrawCall& call : screen_.callsOf(SLOT_DRAW_SPRITE_TO_IMAGE)) {
            pictures += call.arg(0) == 0 && call.arg(1) == 0 ? 1 : 0;
            bars += call.arg(0) == 16 && call.arg(1) == 2 ? 1 : 0;
        }
        EXPECT_GE(pictures, 1u);
        EXPECT_EQ(bars > 0, percent > 0);
    }
    SaveProgress::close();
    EXPECT_FALSE(window.onScreen());
}

// The window's rectangle table comes from the file: far-off numbers are held to the range of interface
// files where they are read, so that placing and revealing the bar overflows nothing.
TEST_F(SaveProgressTest, FarOffBarNumbersAreHeldAndTheBarIsStillDrawn) {
    LoadScreenLayoutSource layout;
    layout.barLeft = INT32_MAX;
    layout.barTop = INT32_MIN;
    layout.barRight = INT32_MAX;
    layout.barBottom = -40000;
    std::vector<std::vector<uint8_t>> records = loadScreenRecords();
    records[LOADSCR_LAYOUT] = loadScreenLayoutRecord(layout);
    writeFile(LOAD_SCREEN_FILE, writeRecordPack(records));
    mount();
    SaveProgress::open();
    const Window& window = SaveProgress::window();
    ASSERT_TRUE(window.onScreen());
    ASSERT_NE(window.layoutRect(SAVE_PROGRESS_BAR_RECT), nullptr);
    EXPECT_EQ(*window.layoutRect(SAVE_PROGRESS_BAR_RECT),
              (PixelRect{FILE_COORD_MAX, FILE_COORD_MIN, FILE_COORD_MAX, FILE_COORD_MIN}));
    for (int32_t percent : {1, 50, 100})
        SaveProgress::setPercent(percent);
    EXPECT_EQ(SaveProgress::percent(), 100);
}

TEST_F(SaveProgressTest, WithoutItsPicturesNoWindowIsShownAndTheSaveGoesOn) {
    mount();
    SaveProgress::open();
    SaveProgress::setPercent(40);
    EXPECT_FALSE(SaveProgress::window().onScreen());
    EXPECT_EQ(screen_.count(SLOT_DRAW_SPRITE_TO_IMAGE), 0u);
    size_t mentions = 0;
    for (const std::string& line : log_.lines())
        mentions += line.find("save progress: loadscr.dat is missing") != std::string::npos ? 1 : 0;
    EXPECT_EQ(mentions, 1u);
    SaveProgress::close();
}

} // namespace
