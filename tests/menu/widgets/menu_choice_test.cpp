/*
 * Checks how a menu button turns region events and hotkeys into presses and clicks, which events
 * it leaves for others, how it repeats while held, and which font each state gets. A test
 * activates the choice, pushes events into the shared ring and runs it; a run returns 1 for a
 * click, while told_ gathers the notices sent on the way. Whether the left button is held is kept
 * apart from the events, in mouseInput, so a test has to set both. The timed tests step the frame
 * clock themselves.
 */
#include "engine/input/input.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_text_input.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr uint32_t COMMAND = 12;

using Events = std::vector<std::pair<uint32_t, int32_t>>;

class MenuChoiceTest : public WidgetTest {
  protected:
    // A region event of the choice with the left button as the mouse handler left it.
    void regionEvent(uint32_t id, uint32_t bit, bool leftHeld) {
        // The repeat depends on the button being held and not only on the press event, so the two
        // have to agree before the choice runs.
        mouseInput.leftButton = leftHeld ? 1 : 0;
        InputEvents::push(id, bit, 5, 5);
    }
    // Key and direction travel in one number, the virtual key plus a value for down or up. The
    // source is the keyboard's and not the choice's id, so the choice has to recognise its hotkey
    // by that number.
    void key(int32_t virtualKey, bool down) {
        InputEvents::push(SOURCE_UNICODE,
                          static_cast<uint32_t>(virtualKey) + (down ? UTF_KEY_DOWN : UTF_KEY_UP), 0, 0);
    }
    // Runs the choice once per event waiting, as the module's input loop does; the clicks it reported.
    int runAll(MenuChoice& choice) {
        int clicks = 0;
        // Eight passes are well above the two events that a test here leaves waiting at most; the
        // spare ones must not add clicks.
        for (int pass = 0; pass < 8; ++pass)
            clicks += runAndRead(choice);
        return clicks;
    }
    // Looks only at position 0: an event of this source behind another one is reported as absent,
    // so tests clear the ring between steps.
    bool ringHolds(uint32_t source) const {
        InputEvent event{};
        return InputEvents::pop(&event, 0) != 0 && event.source == source;
    }

    MemoryPack buttons_{{{100, 200, 120, 30}}};
};

TEST_F(MenuChoiceTest, ActivationPutsUpTheFramesRegionOrTheWholeScreen) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    // Without a pack there is no frame to take a rectangle from, so the region is the whole 800 x
    // 600 screen, with a mask of its own.
    MenuChoice anywhere(nullptr, 0, COMMAND + 1, MenuChoiceStyle::NORMAL);
    button.activate();
    anywhere.activate();
    const HotRegion* region = HotRegions::find(COMMAND);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 100);
    EXPECT_EQ(region->y, 200);
    EXPECT_EQ(region->width, 120);
    EXPECT_EQ(region->height, 30);
    EXPECT_EQ(region->flags & 0x1FF, MENU_CHOICE_REGION_MASK);
    EXPECT_EQ(region->priority, MENU_REGION_PRIORITY);
    const HotRegion* screen = HotRegions::find(COMMAND + 1);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->x, 0);
    EXPECT_EQ(screen->y, 0);
    EXPECT_EQ(screen->width, 800);
    EXPECT_EQ(screen->height, 600);
    EXPECT_EQ(screen->flags & 0x1FF, MENU_SCREEN_REGION_MASK);
    button.deactivate();
    anywhere.deactivate();
    EXPECT_EQ(HotRegions::find(COMMAND), nullptr);
    EXPECT_EQ(HotRegions::find(COMMAND + 1), nullptr);
}

TEST_F(MenuChoiceTest, AClickIsTheLeftButtonReleasedWhilePressed) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    // Released without a press first: no click.
    regionEvent(COMMAND, REGION_LEFT_UP, false);
    EXPECT_EQ(runAll(button), 0);
    regionEvent(COMMAND, REGION_ENTER, false);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_TRUE(button.hovered());
    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_TRUE(button.pressed());
    regionEvent(COMMAND, REGION_LEFT_UP, false);
    EXPECT_EQ(runAndRead(button), 1);
    EXPECT_FALSE(button.pressed());
    // The click ends the hover along with the press, although no leave event came.
    EXPECT_FALSE(button.hovered());
    // WIDGET_CLICKED comes once and last, so the stray release at the start sent no click notice.
    EXPECT_EQ(told_,
              (Events{{COMMAND, WIDGET_PRESSED}, {COMMAND, WIDGET_PRESSED}, {COMMAND, WIDGET_CLICKED}}));
}

TEST_F(MenuChoiceTest, LeavingLetsGoWithoutAClick) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    EXPECT_EQ(runAndRead(button), 0);
    // The button is still held here; leaving alone ends the press, so the later release finds
    // nothing to complete.
    regionEvent(COMMAND, REGION_LEAVE, true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_FALSE(button.pressed());
    regionEvent(COMMAND, REGION_LEFT_UP, false); // the region would not send it, but if it did
    EXPECT_EQ(runAndRead(button), 0);
}

TEST_F(MenuChoiceTest, OtherWidgetsEventsStayInTheRing) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    regionEvent(COMMAND + 5, REGION_LEFT_DOWN, true);
    EXPECT_EQ(runAndRead(button), 0);
    // The ring is shared, so a choice that took this event would keep it from the widget it is
    // meant for.
    EXPECT_TRUE(ringHolds(COMMAND + 5));
    EXPECT_FALSE(button.pressed());
}

TEST_F(MenuChoiceTest, AChoiceWithoutAPackTakesAClickAnywhere) {
    MenuChoice anywhere(nullptr, 0, COMMAND, MenuChoiceStyle::NORMAL);
    anywhere.activate();
    // The engine's region test puts the event of a click at (790, 590) first in the ring.
    mouseInput.leftButton = 1;
    InputEvents::push(COMMAND, REGION_LEFT_DOWN, 790, 590);
    EXPECT_EQ(runAndRead(anywhere), 0);
    mouseInput.leftButton = 0;
    InputEvents::push(COMMAND, REGION_LEFT_UP, 790, 590);
    EXPECT_EQ(runAndRead(anywhere), 1);
}

TEST_F(MenuChoiceTest, HotkeyPressesAndClicksUnlessATextFieldHasTheKeyboard) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    button.setLabel("Load", "_", 'L');
    key('L', true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_TRUE(button.pressed());
    key('L', false);
    EXPECT_EQ(runAndRead(button), 1);
    EXPECT_FALSE(button.pressed());

    // From here on the keyboard belongs to a text field. The ring and told_ are emptied so that
    // the checks below speak for this half alone.
    g_menuTextInput = true;
    InputEvents::clear();
    told_.clear();
    key('L', true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_FALSE(button.pressed());
    EXPECT_TRUE(ringHolds(SOURCE_UNICODE)); // left for the text field
    key('L', false);
    EXPECT_EQ(runAll(button), 0);
    EXPECT_TRUE(told_.empty());
}

TEST_F(MenuChoiceTest, AHotkeyReleasedWithoutItsPressDoesNotClick) {
    // Enter pressed on the screen before this one, released once this one is up.
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    button.setLabel("Start", "_", 13);
    key(13, false);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_FALSE(button.pressed());
    key(13, true);
    key(13, false);
    // Press and release wait together and need a run each, hence runAll; the pair makes a single
    // click.
    EXPECT_EQ(runAll(button), 1);
}

TEST_F(MenuChoiceTest, AnotherKeyAndNoHotkeyDoNothing) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    button.setLabel("Load", "_", 'L');
    key('K', true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_TRUE(ringHolds(SOURCE_UNICODE));
    InputEvents::clear();
    button.setLabel("Load", "Load", MENU_HOTKEY_NONE);
    // An event carrying the very value of MENU_HOTKEY_NONE must not match, or a choice without a
    // hotkey would react to it.
    key(MENU_HOTKEY_NONE, true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_FALSE(button.pressed());
}

TEST_F(MenuChoiceTest, AutoRepeatClicksAfter500ThenEvery100Milliseconds) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    button.setAutoRepeat(true);
    advanceTo(1000);
    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    std::vector<uint32_t> clicks;
    while (now() < 1900) {
        if (runAndRead(button) != 0)
            clicks.push_back(now() - 1000);
        win32AdvanceFrameClock();
    }
    // A repeat is due once more than the wait has passed: the first at 501, the next more than 100
    // ms after that, 501 + 101 = 602, and so on. The one after 804 would come at 905, past the
    // loop's 900 ms.
    EXPECT_EQ(clicks, (std::vector<uint32_t>{501, 602, 703, 804}));
    // Letting go ends the repeats; the next hold waits 500 ms again.
    regionEvent(COMMAND, REGION_LEFT_UP, false);
    // The release is still a click of its own, on top of the repeats.
    EXPECT_EQ(runAndRead(button), 1);
    InputEvents::clear();
    advanceTo(2000);
    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    clicks.clear();
    // The loop stops before 602 ms, where a second repeat would come, so one click is expected.
    while (now() < 2600) {
        if (runAndRead(button) != 0)
            clicks.push_back(now() - 2000);
        win32AdvanceFrameClock();
    }
    EXPECT_EQ(clicks, (std::vector<uint32_t>{501}));
}

TEST_F(MenuChoiceTest, NoRepeatWithoutTheSwitchOrWhenTheButtonIsNoLongerHeld) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    int clicks = 0;
    for (; now() < 1500; win32AdvanceFrameClock())
        clicks += runAndRead(button);
    EXPECT_EQ(clicks, 0);
    button.setAutoRepeat(true);
    mouseInput.leftButton = 0; // let go outside the region: still pressed, but not held
    // Repeating takes all three: the switch, a pressed choice and a button still held.
    for (; now() < 3000; win32AdvanceFrameClock())
        clicks += runAndRead(button);
    EXPECT_EQ(clicks, 0);
}

TEST_F(MenuChoiceTest, RightPressAndHiddenOrDisabledChoices) {
    MenuChoice button(&buttons_.pack(), 0, COMMAND, MenuChoiceStyle::NORMAL);
    button.activate();
    regionEvent(COMMAND, REGION_RIGHT_DOWN, false);
    EXPECT_EQ(runAndRead(button), 0);
    // The right button is reported as soon as it goes down, and only as a notice: run() does not
    // count it as a click.
    EXPECT_EQ(told_, (Events{{COMMAND, WIDGET_RIGHT_CLICKED}}));

    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    EXPECT_EQ(runAndRead(button), 0);
    button.setVisible(false);
    // Hiding drops the press at once, so showing the choice again cannot bring an old press back.
    EXPECT_FALSE(button.pressed());
    regionEvent(COMMAND, REGION_LEFT_UP, false);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_TRUE(ringHolds(COMMAND)); // a hidden choice takes nothing
    InputEvents::clear();
    button.setVisible(true);
    button.setEnabled(false);
    regionEvent(COMMAND, REGION_LEFT_DOWN, true);
    EXPECT_EQ(runAndRead(button), 0);
    EXPECT_FALSE(button.pressed());
}

TEST(MenuChoiceFont, ByStyleAndState) {
    // Disabled outranks pressed, and pressed outranks hovered: pressed and hovered together give
    // the third font, but the first one once the choice is disabled. The style only picks between
    // the two sets of fonts.
    struct Case {
        MenuChoiceStyle style;
        bool pressed, hovered, enabled;
        MenuFontId font;
    } cases[] = {
        {MenuChoiceStyle::NORMAL, false, false, true, FONT_PLASTILIN1},
        {MenuChoiceStyle::NORMAL, false, true, true, FONT_PLASTILIN2},
        {MenuChoiceStyle::NORMAL, true, true, true, FONT_PLASTILIN3},
        {MenuChoiceStyle::NORMAL, true, true, false, FONT_PLASTILIN1},
        {MenuChoiceStyle::SMALL, false, false, true, FONT_PLASTILIN1_M},
        {MenuChoiceStyle::SMALL, false, true, true, FONT_PLASTILIN2_M},
        {MenuChoiceStyle::SMALL, true, false, true, FONT_PLASTILIN3_M},
        {MenuChoiceStyle::SMALL, false, true, false, FONT_PLASTILIN1_M},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuChoiceFont(c.style, c.pressed, c.hovered, c.enabled), c.font);
}

} // namespace
