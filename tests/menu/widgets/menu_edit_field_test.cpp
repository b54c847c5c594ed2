// The edit field: typing through its filter and length, the editing keys, Enter and Escape, the
// keyboard it takes and gives up, and the text and number it is given.
#include "menu/widgets/menu_text_input.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/widgets/edit_field_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t ID = 70;
using Told = std::vector<std::pair<uint32_t, int32_t>>;

TEST_F(EditFieldTest, TheDigitsFilterTakesDigitsOnlyAndAListRefusesExactlyItsCharacters) {
    const struct Case {
        const char* filter;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"0-9", "a1-b2 9", "129"},
        {"/:", "a/b:c 9-", "abc 9-"},
        {"\xC3\xA9|", "a\xC3\xA9|e", "ae"},
        {nullptr, "a/b:", "a/b:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MenuEditField field(ID, 10, 10, 200, 20, font(), 64);
        field.activate();
        field.setCharFilter(c.filter);
        focusOn(field);
        type(c.typed);
        runAndRead(field);
        EXPECT_STREQ(field.text(), c.kept);
        EXPECT_FALSE(ringHoldsEvent());
    }
}

TEST_F(EditFieldTest, TypedCharactersThatDoNotFitOrAreNotPrintableAreDropped) {
    MenuEditField field(ID, 10, 10, 200, 20, font(), 5); // four bytes and the terminator
    field.activate();
    focusOn(field);
    InputEvents::push(SOURCE_UNICODE, '\t', 0, 0);
    InputEvents::push(SOURCE_UNICODE, 0x1F600, 0, 0);
    type("ab\xC3\xA9"); // four bytes: fits
    type("c");
    runAndRead(field);
    EXPECT_STREQ(field.text(), "ab\xC3\xA9");
}

TEST_F(EditFieldTest, EditingKeysMoveOverAndDeleteWholeCharacters) {
    MenuEditField field(ID, 10, 10, 200, 20, font(), 64);
    field.activate();
    field.setText("a\xC3\xA9"
                  "b");
    focusOn(field);
    keyDown(VK_LEFT); // before "b"
    keyDown(VK_BACK); // deletes the two bytes of the accented letter
    runAndRead(field);
    EXPECT_STREQ(field.text(), "ab");
    keyDown(VK_DELETE); // deletes "b"
    keyDown(VK_RIGHT);  // already at the end
    type("z");
    runAndRead(field);
    EXPECT_STREQ(field.text(), "az");
    keyDown(VK_LEFT);
    keyDown(VK_LEFT);
    keyDown(VK_LEFT); // stays at the start
    keyDown(VK_BACK); // nothing before the start
    type("y");
    runAndRead(field);
    EXPECT_STREQ(field.text(), "yaz");
}

TEST_F(EditFieldTest, EscapeRestoresTheTextLastSetNotTheTextTyped) {
    MenuEditField field(ID, 10, 10, 200, 20, font(), 64);
    field.activate();
    field.setText("Anna");
    focusOn(field);
    type("X");
    keyDown(VK_RETURN);
    runAndRead(field);
    EXPECT_STREQ(field.text(), "AnnaX");
    focusOn(field);
    type("Y");
    keyDown(VK_ESCAPE);
    runAndRead(field);
    EXPECT_STREQ(field.text(), "Anna");
    EXPECT_FALSE(field.focused());
    EXPECT_FALSE(g_menuTextInput);
    // The cursor stands at the end of the restored text.
    focusOn(field);
    type("!");
    runAndRead(field);
    EXPECT_STREQ(field.text(), "Anna!");
}

TEST_F(EditFieldTest, AClickTakesTheKeyboardAndEnterGivesItUp) {
    MenuEditField field(ID, 40, 50, 200, 20, font(), 64);
    field.activate();
    const HotRegion* region = HotRegions::find(ID);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 40);
    EXPECT_EQ(region->y, 50);
    EXPECT_EQ(region->width, 200);
    EXPECT_EQ(region->height, 20);
    EXPECT_EQ(region->flags & 0x1FF, REGION_LEFT_UP);
    click(ID);
    runAndRead(field);
    EXPECT_TRUE(field.focused());
    click(ID); // already has it: taken, nothing told
    keyDown(VK_RETURN);
    runAndRead(field);
    EXPECT_FALSE(field.focused());
    EXPECT_EQ(told_, (Told{{ID, EDIT_FOCUSED}, {ID, EDIT_CLICKED}, {ID, EDIT_ENTER}, {ID, EDIT_UNFOCUSED}}));
    field.deactivate();
    EXPECT_EQ(HotRegions::find(ID), nullptr);
}

TEST_F(EditFieldTest, KeysBelongToTheFieldOnlyWhileItHoldsTheKeyboard) {
    MenuEditField field(ID, 10, 10, 200, 20, font(), 64);
    field.activate();
    // Not focused: the keys are left for the screen's hotkeys.
    keyDown('A');
    runAndRead(field);
    EXPECT_TRUE(ringHoldsEvent());
    InputEvents::clear();
    // Focused: key presses and releases that type nothing are taken all the same.
    focusOn(field);
    keyDown('A');
    type("a");
    keyUp('A');
    runAndRead(field);
    EXPECT_STREQ(field.text(), "a");
    EXPECT_FALSE(ringHoldsEvent());
    // A disabled field takes nothing.
    field.setEnabled(false);
    type("b");
    runAndRead(field);
    EXPECT_STREQ(field.text(), "a");
    EXPECT_TRUE(ringHoldsEvent());
}

TEST_F(EditFieldTest, TheTextInputFlagIsSetExactlyWhileAFieldHoldsTheKeyboard) {
    MenuEditField first(ID, 10, 10, 100, 20, font(), 64);
    MenuEditField second(ID + 1, 10, 40, 100, 20, font(), 64);
    first.activate();
    second.activate();
    EXPECT_FALSE(g_menuTextInput);
    click(ID);
    runAndRead(first);
    EXPECT_TRUE(g_menuTextInput);
    EXPECT_EQ(keyboardOwner(), &first);
    second.focus(); // takes it from the first, which is told
    takeWidgetEvents();
    EXPECT_TRUE(g_menuTextInput);
    EXPECT_EQ(keyboardOwner(), &second);
    EXPECT_FALSE(first.focused());
    keyDown(VK_RETURN);
    runAndRead(second);
    EXPECT_FALSE(g_menuTextInput);
    EXPECT_EQ(keyboardOwner(), nullptr);
    first.setFocused(true);
    EXPECT_TRUE(g_menuTextInput);
    first.setFocused(false);
    EXPECT_FALSE(g_menuTextInput);
    first.focus();
    first.deactivate();
    EXPECT_FALSE(g_menuTextInput);
    takeWidgetEvents();
    EXPECT_EQ(told_, (Told{{ID, EDIT_FOCUSED},
                           {ID, EDIT_CLICKED},
                           {ID, EDIT_UNFOCUSED},
                           {ID + 1, EDIT_FOCUSED},
                           {ID + 1, EDIT_ENTER},
                           {ID + 1, EDIT_UNFOCUSED},
                           {ID, EDIT_FOCUSED},
                           {ID, EDIT_UNFOCUSED},
                           {ID, EDIT_FOCUSED},
                           {ID, EDIT_UNFOCUSED}}));
    // A field that goes away with the keyboard takes the flag with it.
    auto passing = std::make_unique<MenuEditField>(ID + 2, 10, 70, 100, 20, font(), 64);
    passing->focus();
    passing.reset();
    EXPECT_FALSE(g_menuTextInput);
    EXPECT_EQ(keyboardOwner(), nullptr);
}

TEST_F(EditFieldTest, ASetTextNeverOverflowsTheFieldAndIsCutOnACharacterBoundary) {
    const struct Case {
        int32_t maxLength;
        size_t letters; // this many "x" before the tail
        const char* tail;
        size_t kept; // bytes kept
    } cases[] = {
        {6, 5, "", 5},
        {6, 4, "\xC3\xA9", 4}, // the accented letter would need the terminator's byte
        {EDIT_TEXT_SIZE, 300, "", EDIT_TEXT_SIZE - 1},
        {EDIT_TEXT_SIZE, 254, "\xE6\x97\xA5", 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        const std::string text = std::string(c.letters, 'x') + c.tail;
        MenuEditField field(ID, 10, 10, 200, 20, font(), c.maxLength);
        field.setText(text.c_str());
        EXPECT_EQ(std::string(field.text()), text.substr(0, c.kept));
    }
}

TEST_F(EditFieldTest, SetNumberWritesAtMostSixDigitsWithoutLeadingZeros) {
    const std::pair<int32_t, const char*> cases[] = {
        {123456, "123456"}, {0, "0"}, {42, "42"}, {1234567, "999999"}, {-3, "0"},
    };
    MenuEditField field(ID, 10, 10, 200, 20, font(), 64);
    for (const auto& [number, text] : cases) {
        field.setNumber(number);
        EXPECT_STREQ(field.text(), text) << number;
    }
}

TEST_F(EditFieldTest, TheNumericValueIsThatOfTheLeadingDigits) {
    const std::pair<const char*, int32_t> cases[] = {
        {"123abc", 123}, {"007", 7}, {"abc", 0}, {"", 0}, {" 5", 0}, {"99999999999", INT32_MAX},
    };
    MenuEditField field(ID, 10, 10, 200, 20, font(), 64);
    for (const auto& [text, value] : cases) {
        field.setText(text);
        EXPECT_EQ(field.numericValue(), value) << text;
    }
}

TEST_F(EditFieldTest, TheTextIsDrawnWhiteAndKeepsTheBlinkingCursorInTheField) {
    openScreen(MASKS_565);
    useTestFont(FONT_PLASTILIN1, 255, 0, 0);
    const uint16_t white = colour(255, 255, 255);
    const uint16_t grey = colour(155, 155, 155);
    MenuEditField field(ID, 100, 100, 200, 30, font(), 64);
    field.setText("ab");
    field.draw();
    // Glyphs of 8 x 10: the text's top is (30 - 10) / 2 - 2 below the field's.
    EXPECT_EQ(pixel(100, 108), white);
    EXPECT_EQ(pixel(115, 117), white);
    EXPECT_EQ(pixel(100, 107), 0);
    EXPECT_EQ(pixel(116, 108), 0);
    // Thirty characters are wider than the field: while focused the text moves left so that the cursor
    // stays 3 pixels inside the right edge, and what lies outside the field is not drawn.
    clearScreen();
    field.setText(std::string(30, 'x').c_str());
    focusOn(field);
    advanceTo(500); // an odd half-second: the cursor shows
    field.draw();
    EXPECT_EQ(pixel(99, 108), 0);
    EXPECT_EQ(pixel(100, 108), white);
    EXPECT_EQ(pixel(296, 108), white);
    EXPECT_EQ(pixel(297, 108), grey); // 240 pixels of text, the cursor at 200 - 3
    EXPECT_EQ(pixel(299, 108), grey);
    EXPECT_EQ(pixel(300, 108), 0);
    clearScreen();
    advanceTo(1000); // an even one: no cursor
    field.draw();
    EXPECT_EQ(pixel(297, 108), 0);
    EXPECT_EQ(pixel(296, 108), white);
}

} // namespace
