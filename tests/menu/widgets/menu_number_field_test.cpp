// The minutes:seconds time field: two digit parts (the host's digits filter), written back as two
// digits on Enter, a part outside 0 .. 59 reading as 0.
#include "engine/frame/module_frame.h"
#include "menu/widgets/menu_number_field.h"
#include "menu/widgets/menu_text_input.h"
#include "menu/widgets/widget_events.h"
#include "platform/win32/string_table.h"
#include "tests/menu/widgets/edit_field_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Id of the whole field, carried by its WIDGET_CHANGED. The parts' regions and edit events use the
// next two ids, 301 for the minutes and 302 for the seconds.
constexpr int32_t ID = 300;
constexpr uint32_t MINUTES = ID + 1;
constexpr uint32_t SECONDS = ID + 2;
using Told = std::vector<std::pair<uint32_t, int32_t>>;

class NumberFieldTest : public EditFieldTest {
  protected:
    NumberFieldTest() {
        // Entry 90 is the digits filter. The widget reaches it through hostContext, the shared
        // record and the string handle, so the chain is complete before a test makes its field.
        EXPECT_TRUE(strings_.parse("90 = 0-9\n"));
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        hostContext = &context_;
    }
    // The global points into this fixture, so it is cleared before context_ goes away.
    ~NumberFieldTest() override { hostContext = nullptr; }

    // Runs the widget as the menu's input loop does until the ring is empty: a head event that a pass
    // leaves where it was is dropped, and read when it is a widget event.
    void runLikeTheMenu(MenuWidget& widget) {
        // The limit turns a ring that never empties into a test failure instead of an endless
        // loop.
        for (int pass = 0; pass < 64; ++pass) {
            InputEvent before{};
            // With 0 the head event is only looked at; the pop with 1 further down removes it.
            if (InputEvents::pop(&before, 0) == 0)
                return;
            widget.run();
            InputEvent after{};
            // A different head means that the widget took the event itself, so nothing is dropped
            // and the next pass starts from the new head.
            if (InputEvents::pop(&after, 0) == 0 || after.source != before.source ||
                after.code != before.code || after.x != before.x || after.y != before.y)
                continue;
            InputEvents::pop(&after, 1);
            // In a widget event the code is the sender's id and x is what happened, hence the {id,
            // event} pairs in told_.
            if (after.source == MENU_WIDGET_EVENT)
                told_.emplace_back(after.code, after.x);
        }
        ADD_FAILURE() << "the ring did not empty";
    }
    // Clicks a part, clears its two digits and types.
    void enter(uint32_t part, const char* typed) {
        // Two backspaces are enough because a part at rest shows exactly two digits. Tests call
        // runLikeTheMenu afterwards to have the input handled.
        click(part);
        keyDown(VK_BACK);
        keyDown(VK_BACK);
        type(typed);
        keyDown(VK_RETURN);
    }

    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
};

TEST_F(NumberFieldTest, ThePartsLieSideBySideAndStartAtZeroWithTheDigitsFilter) {
    MenuNumberField field(ID, 100, 200, 100, 20, font());
    // Set before activate(), the 75 seconds do not survive: activation puts both parts back to 00,
    // not 01:15. Seconds that should show have to be set afterwards.
    field.setSeconds(75);
    field.activate();
    EXPECT_STREQ(field.minutesField().text(), "00");
    EXPECT_STREQ(field.secondsField().text(), "00");
    const HotRegion* minutes = HotRegions::find(MINUTES);
    const HotRegion* seconds = HotRegions::find(SECONDS);
    ASSERT_NE(minutes, nullptr);
    ASSERT_NE(seconds, nullptr);
    // Of the width of 100 each part gets 40, at the two ends: 100 to 140 and 160 to 200, with 20
    // left between them.
    EXPECT_EQ(minutes->x, 100);
    EXPECT_EQ(minutes->width, 40);
    EXPECT_EQ(seconds->x, 160);
    EXPECT_EQ(seconds->width, 40);
    EXPECT_EQ(seconds->y, 200);
    EXPECT_EQ(seconds->height, 20);
    // The filter drops both letters, so only the 1 arrives and Enter pads it to 01.
    enter(MINUTES, "a1b");
    runLikeTheMenu(field);
    EXPECT_STREQ(field.minutesField().text(), "01");
}

TEST_F(NumberFieldTest, SeventyFiveTypedAsSecondsReadsZeroAndShowsTwoZerosAfterEnter) {
    MenuNumberField field(ID, 100, 200, 100, 20, font());
    field.activate();
    enter(SECONDS, "75");
    runLikeTheMenu(field);
    EXPECT_EQ(field.seconds(), 0);
    EXPECT_STREQ(field.secondsField().text(), "00");
    // The part reports its own focus, click and loss of focus first; the change comes last, under
    // the field's id. No further focus event follows, as Enter in the seconds ends the typing.
    EXPECT_EQ(told_, (Told{{SECONDS, EDIT_FOCUSED},
                           {SECONDS, EDIT_CLICKED},
                           {SECONDS, EDIT_UNFOCUSED},
                           {ID, WIDGET_CHANGED}}));
}

TEST_F(NumberFieldTest, EnterInTheMinutesWritesThemBackAndMovesTheKeyboardToTheSeconds) {
    MenuNumberField field(ID, 100, 200, 100, 20, font());
    field.activate();
    enter(MINUTES, "7");
    runLikeTheMenu(field);
    EXPECT_STREQ(field.minutesField().text(), "07");
    EXPECT_EQ(told_, (Told{{MINUTES, EDIT_FOCUSED},
                           {MINUTES, EDIT_CLICKED},
                           {MINUTES, EDIT_UNFOCUSED},
                           {ID, WIDGET_CHANGED},
                           {SECONDS, EDIT_FOCUSED}}));
    EXPECT_TRUE(field.secondsField().focused());
    // The flag stays set while the keyboard passes from one part to the other and falls only after
    // Enter in the seconds.
    EXPECT_TRUE(g_menuTextInput);
    // No click is needed here, since the seconds already have the keyboard; their 00 still has to
    // be deleted first.
    keyDown(VK_BACK);
    keyDown(VK_BACK);
    type("30");
    keyDown(VK_RETURN);
    runLikeTheMenu(field);
    EXPECT_EQ(field.seconds(), 7 * 60 + 30);
    EXPECT_FALSE(g_menuTextInput);
}

TEST_F(NumberFieldTest, SecondsAreShownAsMinutesAndSecondsWithinAnHour) {
    // 3599 is 59 x 60 + 59, the largest value that comes back whole. 3661 is 61 minutes and 1
    // second; the minutes wrap to 1, so 01:01 reads as 61.
    const struct Case {
        int32_t set;
        const char* minutes;
        const char* seconds;
        int32_t read;
    } cases[] = {
        {75, "01", "15", 75},
        {0, "00", "00", 0},
        {3599, "59", "59", 3599},
        {3661, "01", "01", 61}, // the hours are lost
    };
    MenuNumberField field(ID, 100, 200, 100, 20, font());
    field.activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        field.setSeconds(c.set);
        EXPECT_STREQ(field.minutesField().text(), c.minutes);
        EXPECT_STREQ(field.secondsField().text(), c.seconds);
        EXPECT_EQ(field.seconds(), c.read);
    }
}

TEST_F(NumberFieldTest, ADisabledFieldTakesNoTyping) {
    MenuNumberField field(ID, 100, 200, 100, 20, font());
    field.activate();
    // Disabling comes after activation, so the region has been put up, yet the click gives no
    // focus and the typed 5 changes nothing.
    field.setEnabled(false);
    enter(MINUTES, "5");
    runLikeTheMenu(field);
    EXPECT_STREQ(field.minutesField().text(), "00");
    EXPECT_FALSE(field.minutesField().focused());
}

} // namespace
