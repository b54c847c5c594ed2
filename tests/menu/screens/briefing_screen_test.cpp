// The briefing screen on a software mixer, its files in the exchange folder of the test: what it loads
// and shows, which part buttons it greys, the whole briefing against one chosen part, and its music and
// speech.
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/screens/briefing_screen.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_typewriter.h"
#include "platform/win32/win32.h"
#include "tests/menu/sound/menu_sound_fixture.h"
#include "tools/menu_sound/apm_writer.h"
#include "tools/mission/briefing_files.h"
#include "tools/mission/overview_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The two levels differ in sign and size, so one rendered sample tells which music is playing.
constexpr int16_t BRIEFING_MUSIC_LEVEL = 3000;
constexpr int16_t MENU_MUSIC_LEVEL = -2000;
// The percent is skipped; "Desc" belongs to the whole briefing and the four others to parts 1 to
// 4.
constexpr const char* TEXTS = "%Desc~One~Two~Three~Four";

// The time that the code under test sees. It moves only when a test changes it, so no result
// depends on the speed of the machine.
uint32_t g_now = 0;
DWORD testClock() {
    return g_now;
}

class BriefingScreenTest : public MenuSoundTest {
  protected:
    BriefingScreenTest() {
        writeFile("data/briefing", stereoAt(BRIEFING_MUSIC_LEVEL, 100));
        writeFile("data/backwav", stereoAt(MENU_MUSIC_LEVEL, 100));
        (void)mountSearchPath("data\\");
        menuSound.init(&device_);
        // The input queue and the mouse state are global, so what an earlier test left there would
        // otherwise reach this screen.
        InputEvents::clear();
        mouseInput = MouseInput{};
        g_now = 1000;
        win32SetClock(testClock);
    }
    ~BriefingScreenTest() override {
        // Sound is released here, while device_ of the base fixture still exists; the base class
        // is destroyed only after this body.
        menuSound.release();
        InputEvents::clear();
        win32SetClock(nullptr);
        unmountAll();
    }

    void exchange(const std::string& name, const Bytes& bytes) {
        std::string error;
        // A failed ASSERT leaves only this helper. The test goes on without the file, and its
        // later checks then fail as well.
        ASSERT_TRUE(writeExchangeFile(root_, name, bytes, ExchangeCut::whole(), error)) << error;
    }
    void exchange(const std::string& name, const std::string& text) {
        exchange(name, Bytes(text.begin(), text.end()));
    }

    // A one-colour picture the size the screen shows.
    void writePicture() {
        OverviewPictureFile picture;
        // At the map's own size the picture is neither scaled nor clamped.
        picture.width = 768;
        picture.height = 384;
        picture.pixels.assign(768 * 384 * 3, 0x60);
        exchange("mis_mini1024", encodeMisMini1024(picture));
    }
    // The animation `index` (0 to 3): `frames` frames of one sprite each.
    void writePart(int32_t index, int32_t frames = 3) {
        std::vector<BriefingSpritePicture> sprites(
            1, BriefingSpritePicture{.width = 2, .height = 2, .values = Bytes(4, 200)});
        std::vector<int32_t> offsets;
        const Bytes data = encodeBriefingPartData(sprites, offsets);
        // Every record has continuation 0 and so is a frame of its own: three records give the
        // frame starts 0, 1 and 2. All of them show the same sprite.
        std::vector<BriefingRecordLine> records(static_cast<size_t>(frames),
                                                BriefingRecordLine{0, offsets[0], 0xFFFFFF, 255});
        std::string error;
        ASSERT_TRUE(writeBriefingPart(root_, index, data, encodeBriefingRecords(records), error)) << error;
    }
    // This only adds or replaces files. Parts written earlier stay in the folder, so a test that
    // wants fewer must remove them itself.
    void writeBriefing(const std::set<int32_t>& parts) {
        exchange("mis_desc", TEXTS);
        writePicture();
        for (int32_t part : parts)
            writePart(part);
    }

    // A left click on the button of the command, over two frames; what nobody took is dropped after
    // each, as the menu does.
    static int32_t click(BriefingScreen& screen, uint32_t command) {
        // The mouse state and the queued event are set together for each half of the click. The
        // result of the press is overwritten: what counts is what run() returns for the release, 0
        // or a command for the caller.
        mouseInput.leftButton = 1;
        InputEvents::push(command, REGION_LEFT_DOWN, 0, 0);
        int32_t result = screen.run();
        InputEvents::clear();
        mouseInput.leftButton = 0;
        InputEvents::push(command, REGION_LEFT_UP, 0, 0);
        result = screen.run();
        InputEvents::clear();
        return result;
    }
    // Draws `frames` frames 40 ms apart.
    static void drawFrames(BriefingScreen& screen, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            // 40 ms is more than the 34 ms a frame is shown at least, so each draw moves the
            // animation on by exactly one frame.
            g_now += 40;
            screen.draw();
        }
    }
    static std::vector<bool> enabledButtons(const BriefingScreen& screen) {
        std::vector<bool> enabled;
        for (int32_t part = 1; part <= 4; ++part) {
            // Buttons are numbered from 1, the files and content().parts from 0. A missing button
            // fails the test but still fills its place, so the list keeps four entries.
            const MenuChoice* button = screen.partButton(part);
            EXPECT_NE(button, nullptr);
            enabled.push_back(button != nullptr && button->enabled());
        }
        return enabled;
    }
    static size_t frameOf(const BriefingScreen& screen, int32_t part) {
        return screen.content().parts[static_cast<size_t>(part - 1)].frameStart();
    }
};

TEST_F(BriefingScreenTest, PartButtonsFollowTheirOwnPartsOnceTwoAreThere) {
    struct Case {
        const char* name;
        std::set<int32_t> files; // part file numbers, 0 to 3
        std::vector<bool> enabled;
    };
    // Buttons count only when at least two parts are loaded; then each follows its own part, so
    // gaps stay grey. File 0 belongs to button 1.
    const Case cases[] = {
        {"no parts", {}, {false, false, false, false}},
        {"one part greys all four", {1}, {false, false, false, false}},
        {"parts 1 and 3: button 3 active, button 2 grey", {0, 2}, {true, false, true, false}},
        {"parts 2 to 4", {1, 2, 3}, {false, true, true, true}},
        {"all four", {0, 1, 2, 3}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < 4; ++i) {
            // Files of the case before would otherwise count as parts. Removing one that does not
            // exist is no error.
            std::filesystem::remove(path("XCHNG/TOGAME/part" + std::to_string(i) + ".dat"));
            std::filesystem::remove(path("XCHNG/TOGAME/part" + std::to_string(i) + ".off"));
        }
        writeBriefing(c.files);
        BriefingScreen screen;
        screen.activate();
        EXPECT_EQ(screen.content().partCount, static_cast<int32_t>(c.files.size())) << c.name;
        EXPECT_EQ(enabledButtons(screen), c.enabled) << c.name;
        screen.deactivate();
    }
}

TEST_F(BriefingScreenTest, WithOnePartTheWholeBriefingShowsThatPartAlone) {
    // File 2 is part 3, whose button sends command 108. currentPart() counts from 0 and gives 2,
    // while selectedPart() counts from 1 and keeps 0 for the whole briefing.
    writeBriefing({2});
    BriefingScreen screen;
    screen.activate();
    EXPECT_EQ(screen.currentPart(), 2);
    std::set<size_t> frames;
    for (int32_t i = 0; i < 10; ++i) {
        drawFrames(screen, 1);
        EXPECT_EQ(screen.currentPart(), 2);
        frames.insert(frameOf(screen, 3));
    }
    EXPECT_EQ(frames, (std::set<size_t>{0, 1, 2})) << "its three frames go round";
    EXPECT_EQ(click(screen, 108), 0) << "its greyed button does nothing";
    EXPECT_EQ(screen.selectedPart(), 0);
    screen.deactivate();
}

TEST_F(BriefingScreenTest, TheWholeBriefingGoesFromPartToPartPassingOverGaps) {
    writeBriefing({0, 2});
    BriefingScreen screen;
    screen.activate();
    // Only changes are noted. Twelve draws are four rounds of three frames, and the part changes
    // in the draw that ends a round, after draws 3, 6, 9 and 12: five entries with the first.
    std::vector<int32_t> shown{screen.currentPart()};
    for (int32_t i = 0; i < 12; ++i) {
        drawFrames(screen, 1);
        if (screen.currentPart() != shown.back())
            shown.push_back(screen.currentPart());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 2, 0, 2, 0})) << "each part shows its three frames in turn";
    screen.deactivate();
}

TEST_F(BriefingScreenTest, PressingPartTwoRestartsItAndStaysOnItUntilTheWholeBriefingIsAskedFor) {
    writeBriefing({0, 1});
    BriefingScreen screen;
    screen.activate();
    EXPECT_EQ(screen.textBox().text(), "Desc");
    // Into part 2's animation.
    drawFrames(screen, 4);
    ASSERT_EQ(screen.currentPart(), 1);
    ASSERT_NE(frameOf(screen, 2), 0u);
    const size_t partOne = frameOf(screen, 1);
    // The click goes through run() and draws nothing, so the frame start read after it is the
    // restarted one, before any step.
    EXPECT_EQ(click(screen, 107), 0);
    EXPECT_EQ(screen.selectedPart(), 2);
    EXPECT_EQ(frameOf(screen, 2), 0u) << "restarted at its first record";
    EXPECT_EQ(screen.textBox().text(), "Two");
    // Nine draws are three full rounds of part 2: the end of a round must not lead on to another
    // part while one is chosen.
    for (int32_t i = 0; i < 9; ++i) {
        drawFrames(screen, 1);
        EXPECT_EQ(screen.selectedPart(), 2);
        EXPECT_EQ(frameOf(screen, 1), partOne) << "part 1 is not animated";
    }
    EXPECT_EQ(screen.currentPart(), 1) << "the whole briefing waits";
    EXPECT_EQ(click(screen, 104), 0);
    EXPECT_EQ(screen.selectedPart(), 0);
    EXPECT_EQ(screen.textBox().text(), "Desc");
    screen.deactivate();
}

TEST_F(BriefingScreenTest, APartWithoutItsTextShowsAnEmptyBoxAndControllerCommandsAreReturned) {
    // The last tilde leaves no piece for part 2. Two parts are still written, since with one alone
    // all buttons would be grey and the click would do nothing.
    exchange("mis_desc", "Desc~One~");
    writePicture();
    writePart(0);
    writePart(1);
    BriefingScreen screen;
    screen.activate();
    EXPECT_EQ(click(screen, 107), 0);
    EXPECT_EQ(screen.textBox().text(), "");
    EXPECT_EQ(click(screen, 106), 0);
    EXPECT_EQ(screen.textBox().text(), "One");
    EXPECT_EQ(click(screen, 105), 0);
    // Commands 102 and 103 are not handled by the screen but passed back to the caller, unlike the
    // part buttons, which give 0.
    EXPECT_EQ(click(screen, 102), 102);
    EXPECT_EQ(click(screen, 103), 103);
    screen.deactivate();
}

TEST_F(BriefingScreenTest, WithoutAPictureOnlyTheTextsAreShown) {
    OverviewPictureFile damaged;
    damaged.width = 10;
    damaged.height = 10;
    damaged.pixels.assign(300, 1);
    // Ten pixels need 30 bytes a row, so a stored size of 29 makes the picture unreadable.
    damaged.rowSizeOverride = 29;
    struct Case {
        const char* name;
        // No value means no file at all; an empty value writes a file without bytes.
        std::optional<Bytes> picture;
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", Bytes{}},
        {"damaged", encodeMisMini1024(damaged)},
    };
    for (const Case& c : cases) {
        writeBriefing({0, 1, 2});
        // writeBriefing has just written a good picture, which must go before the case's own takes
        // its place.
        std::filesystem::remove(path("XCHNG/TOGAME/mis_mini1024"));
        if (c.picture)
            exchange("mis_mini1024", *c.picture);
        BriefingScreen screen;
        screen.activate();
        EXPECT_FALSE(screen.content().loaded) << c.name;
        // Three good parts lie in the folder, yet without a picture they are left unread, and the
        // text is still shown.
        EXPECT_EQ(screen.content().partCount, 0) << c.name << ": no parts are read";
        EXPECT_EQ(screen.textBox().text(), "Desc") << c.name;
        EXPECT_EQ(enabledButtons(screen), std::vector<bool>(4, false)) << c.name;
        EXPECT_EQ(click(screen, 106), 0);
        EXPECT_EQ(screen.selectedPart(), 0) << c.name;
        screen.deactivate();
    }
}

TEST_F(BriefingScreenTest, APartWhoseRecordPointsPastItsDataIsNotLoaded) {
    writeBriefing({0, 2});
    std::vector<int32_t> offsets;
    const Bytes data = encodeBriefingPartData(
        {BriefingSpritePicture{.width = 2, .height = 2, .values = Bytes(4, 9)}}, offsets);
    std::string error;
    // The first record is good and the second begins exactly at the end of the data, one byte past
    // the last valid one. The part is then treated like a gap: the other two keep their buttons,
    // and one log line reports it.
    ASSERT_TRUE(writeBriefingPart(
        root_, 1, data,
        encodeBriefingRecords({{0, 0, 0xFF, 255}, {0, static_cast<int64_t>(data.size()), 0xFF, 255}}),
        error));
    BriefingScreen screen;
    screen.activate();
    EXPECT_FALSE(screen.content().parts[1].loaded());
    EXPECT_EQ(screen.content().partCount, 2);
    EXPECT_EQ(enabledButtons(screen), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(log_.linesStartingWith("MENU: damaged briefing file").size(), 1u);
    EXPECT_EQ(click(screen, 107), 0);
    EXPECT_EQ(screen.selectedPart(), 0) << "a part that is not there cannot be chosen";
    screen.deactivate();
}

TEST_F(BriefingScreenTest, SpeechPlaysOverTheMusicAndWithoutSpeechTheMusicPlays) {
    writeBriefing({0, 1});
    // This speech belongs to the whole briefing, the state after activate(), and stops when a part
    // is chosen.
    exchange("briefing.apm", apmFileBytes({.data = Bytes(400, 0x11)}));
    BriefingScreen screen;
    screen.activate();
    EXPECT_TRUE(menuSound.hasSpeech());
    EXPECT_EQ(busyVoices(), 2) << "the music and the speech";
    // The first animation has no speech: its music plays.
    EXPECT_EQ(click(screen, 106), 0);
    EXPECT_FALSE(menuSound.hasSpeech());
    EXPECT_EQ(busyVoices(), 1);
    EXPECT_NEAR(render(8)[0], BRIEFING_MUSIC_LEVEL, 1);
    screen.deactivate();
    EXPECT_EQ(busyVoices(), 1);
    EXPECT_NEAR(render(8)[0], MENU_MUSIC_LEVEL, 1) << "the menu's music comes back";
    // Deactivating drops the content, so the activation below reads the folder again and notices
    // that the speech is gone.
    EXPECT_FALSE(screen.content().loaded);

    std::filesystem::remove(path("XCHNG/TOGAME/briefing.apm"));
    screen.activate();
    EXPECT_FALSE(menuSound.hasSpeech());
    EXPECT_EQ(busyVoices(), 1);
    EXPECT_NEAR(render(8)[0], BRIEFING_MUSIC_LEVEL, 1) << "no speech: the briefing's music";
    screen.deactivate();
}

} // namespace
