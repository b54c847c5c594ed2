// The credits: lines read from the data, scrolled off to the end, left by a click or Escape, and the
// hidden credits behind a typed key.
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/screens/credits_screen.h"
#include "menu/screens/credits_secret.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"
#include "tools/menu_art/menu_credits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the credits screen frame by frame with draw() and run(), and feeds it keys through the
// shared input events. Tests that need credits write them into the data folder and mount it before
// the screen is activated; the others work on bytes in memory or on no file. Events and mounts are
// dropped after each test so that the next one starts without them.
class CreditsScreenTest : public ProfilesTest {
  protected:
    CreditsScreenTest() { InputEvents::clear(); }
    ~CreditsScreenTest() override {
        InputEvents::clear();
        unmountAll();
    }
    void mountData() const { ASSERT_TRUE(mountDirectory(path("data/").c_str(), "")); }
    static void type(const std::string& text) {
        // The cast to uint8_t below keeps a byte above 127 from being sign-extended into a huge
        // key code.
        for (char c : text)
            InputEvents::push(SOURCE_UNICODE, static_cast<uint8_t>(c), 0, 0);
    }
};

TEST_F(CreditsScreenTest, LinesAreCutOnACharacterBoundaryAndCarriageReturnsDropped) {
    // 62 bytes plus the two of the character make 64, one more than fits, so the cut falls before
    // the character and not in its middle.
    const std::string long_line = std::string(62, 'x') + "\xC3\xA4" + "tail";
    const std::string text = "one\r\n" + long_line + "\nlast";
    const std::vector<std::string> lines = creditLines(std::vector<uint8_t>(text.begin(), text.end()), 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], std::string(62, 'x')) << "the two-byte character does not fit the 63 bytes";
    EXPECT_EQ(lines[2], "last");
}

TEST_F(CreditsScreenTest, WithoutCreditsTheScreenEndsAfter611Frames) {
    CreditsScreen screen;
    screen.activate();
    EXPECT_TRUE(screen.lines().empty());
    int frames = 0;
    int32_t command = 0;
    // The limit of 1000 ends the loop if the screen never returns a command; the frame count then
    // fails the test.
    while (command == 0 && frames < 1000) {
        screen.draw();
        ++frames;
        command = screen.run();
    }
    EXPECT_EQ(command, 118);
    EXPECT_EQ(frames, 611);
    screen.deactivate();
}

TEST_F(CreditsScreenTest, TheTypedKeyBringsUpTheHiddenCreditsAndOnlyTenKeysCount) {
    const std::string credits = menuCreditsFile();
    writeFile("data/credits.seq", credits);
    const std::vector<uint8_t> hidden = menuHiddenCreditsFile();
    writeFile("data/main_gr.pck", Bytes(hidden.begin(), hidden.end()));
    mountData();
    CreditsScreen screen;
    screen.activate();
    // A copy, not a reference, so that it can still be compared after the keys have been handled.
    const std::vector<std::string> shown = screen.lines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "ZQ");
    screen.draw();
    // Ten keys that are not the key fill the buffer: the key typed after them counts no more.
    type("0123456789zqteam");
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(screen.lines(), shown);
    // A fresh activation types it from the start.
    screen.deactivate();
    // Activating again empties the key buffer, so the same six letters that were ignored above now
    // count.
    screen.activate();
    screen.draw();
    type("zqteam");
    EXPECT_EQ(screen.run(), 0);
    ASSERT_FALSE(screen.lines().empty());
    EXPECT_EQ(screen.lines()[0], "You found the hidden credits");
    // The hidden credits start scrolling from the beginning, not from where the others had got to.
    EXPECT_EQ(screen.scroll(), CREDITS_START_Y);
    // Escape leaves.
    InputEvents::push(SOURCE_UNICODE, uint32_t{MENU_KEY_ESCAPE} + UTF_KEY_DOWN, 0, 0);
    screen.run();
    // The key press is dropped so that run() meets the release at the head; the release returns
    // 118, the command that also ends the scrolled-out credits.
    InputEvents::clear();
    InputEvents::push(SOURCE_UNICODE, uint32_t{MENU_KEY_ESCAPE} + UTF_KEY_UP, 0, 0);
    EXPECT_EQ(screen.run(), 118);
    screen.deactivate();
}

} // namespace
