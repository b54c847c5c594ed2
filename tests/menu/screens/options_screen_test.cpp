// The options screen: its selectors and switches start from the settings, and OK stores all six.
#include "engine/input/input.h"
#include "menu/screens/options_screen.h"
#include "menu/widgets/menu_check_box.h"
#include "menu/widgets/menu_spin_box.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives an OptionsScreen from the settings through widget events and back to the stored settings.
// A test that needs its own settings writes them before activate(), then reads the widgets through
// the casts below, and calls storeSettings() when the stored result is to be checked. Events
// pushed into the queue change nothing until run() takes them in. That queue outlives a test, so
// it is cleared on both sides of each one.
class OptionsScreenTest : public ProfilesTest {
  protected:
    OptionsScreenTest() {
        strings_.parse("48 = Detail\n61 = Difficulty\n165 = OwnerColours\n168 = WeatherDrops\n"
                       "170 = RecordReplays\n171 = SkipIntro\n");
        InputEvents::clear();
    }
    ~OptionsScreenTest() override { InputEvents::clear(); }

    // The selectors and switches by their places among the screen's children: the panel, the
    // difficulty, the detail, then the four switches.
    static MenuSpinBox& difficulty(OptionsScreen& screen) {
        return *static_cast<MenuSpinBox*>(screen.child(0));
    }
    static MenuSpinBox& detail(OptionsScreen& screen) { return *static_cast<MenuSpinBox*>(screen.child(1)); }
    static MenuCheckBox& toggle(OptionsScreen& screen, int i) {
        // The two selectors take places 0 and 1, so i runs from 0 to 3 for OwnerColours,
        // WeatherDrops, RecordReplays and SkipIntro. The cast is unchecked: another order of
        // children needs new places here.
        return *static_cast<MenuCheckBox*>(screen.child(2 + i));
    }
};

TEST_F(OptionsScreenTest, SelectorsAndSwitchesShowTheSettings) {
    writeSettings("Detail=2\nDifficulty=0\nOwnerColours=0\nWeatherDrops=1\nRecordReplays=0\nSkipIntro=1\n");
    OptionsScreen screen;
    screen.activate();
    // Detail is stored counting from 1 but selected counting from 0, while Difficulty is the same
    // number in both.
    EXPECT_EQ(detail(screen).current(), 1) << "detail 2 is the second option";
    EXPECT_EQ(difficulty(screen).current(), 0);
    EXPECT_FALSE(toggle(screen, 0).ticked());
    EXPECT_TRUE(toggle(screen, 1).ticked());
    EXPECT_FALSE(toggle(screen, 2).ticked());
    EXPECT_TRUE(toggle(screen, 3).ticked());
    screen.deactivate();
}

TEST_F(OptionsScreenTest, StoringWritesAllSixSettingsEvenUnchanged) {
    OptionsScreen screen;
    screen.activate();
    screen.storeSettings();
    // No settings are written first, so these are the values the screen falls back on.
    const std::pair<const char*, const char*> written[] = {{"Detail", "1"},        {"Difficulty", "1"},
                                                           {"OwnerColours", "1"},  {"WeatherDrops", "1"},
                                                           {"RecordReplays", "1"}, {"SkipIntro", "0"}};
    for (const auto& [name, value] : written)
        EXPECT_EQ(setting(name), value) << name;
    screen.deactivate();
}

TEST_F(OptionsScreenTest, ArrowsStepTheSelectorsAndTheChoiceIsStored) {
    OptionsScreen screen;
    screen.activate();
    // The right button steps on, wrapping; a left press steps back.
    pushWidgetEvent(85, WIDGET_RIGHT_CLICKED);
    pushWidgetEvent(85, WIDGET_RIGHT_CLICKED);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(difficulty(screen).current(), 0) << "1, 2, then around to 0";
    pushWidgetEvent(86, WIDGET_RIGHT_CLICKED);
    screen.run();
    // One step takes the selector from 0 to 1, which is stored as 2.
    EXPECT_EQ(detail(screen).current(), 1);
    screen.storeSettings();
    EXPECT_EQ(setting("Difficulty"), "0");
    EXPECT_EQ(setting("Detail"), "2");
    EXPECT_EQ(screen.value(OPTION_DETAIL), 2);
    screen.deactivate();
}

} // namespace
