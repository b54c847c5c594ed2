// Shift+Insert pastes the clipboard's text into the focused field: without the blanks around it and cut
// on a character boundary to what the field still holds. The clipboard is SDL's, under its dummy
// video driver.
#include "engine/input/input.h"
#include "platform/dinput/dinput.h"
#include "tests/menu/widgets/edit_field_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t ID = 90;
constexpr uint8_t HELD = 0x80;

class EditFieldPasteTest : public EditFieldTest {
  protected:
    EditFieldPasteTest() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        EXPECT_TRUE(videoUp_) << SDL_GetError();
    }
    ~EditFieldPasteTest() override {
        KeyboardInput::keyState[DIK_LSHIFT] = 0;
        KeyboardInput::keyState[DIK_RSHIFT] = 0;
        if (videoUp_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    // Shift+Insert into the field, with the clipboard holding `clip`.
    void paste(MenuEditField& field, const std::string& clip, uint8_t shiftKey = DIK_LSHIFT) {
        ASSERT_EQ(SDL_SetClipboardText(clip.c_str()), 0);
        KeyboardInput::keyState[shiftKey] = HELD;
        keyDown(VK_INSERT);
        runAndRead(field);
        KeyboardInput::keyState[shiftKey] = 0;
    }

    bool videoUp_ = false;
};

TEST_F(EditFieldPasteTest, PastedTextLosesItsBlanksAndIsCutToTheRoomLeft) {
    const struct Case {
        int32_t maxLength;
        const char* before; // the cursor stands at its end
        const char* clip;
        const char* after;
    } cases[] = {
        {32, "ab", "  Name \t\r\n", "abName"},
        {10, "ab", "  Long pasted name  ", "abLong pa"}, // seven bytes were left
        {10, "ab", "Long pas  ted", "abLong pa"},
        {10, "ab", "\t Long   pasted", "abLong"},                  // blanks the cut leaves at the end go too
        {6, "", " \xC3\xA9\xC3\xA9\xC3\xA9 ", "\xC3\xA9\xC3\xA9"}, // a third letter would cut into two
        {6, "abcde", "xyz", "abcde"},                              // full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        MenuEditField field(ID, 10, 10, 200, 20, font(), c.maxLength);
        field.setText(c.before);
        focusOn(field);
        paste(field, c.clip);
        EXPECT_STREQ(field.text(), c.after);
    }
}

TEST_F(EditFieldPasteTest, ThePasteGoesInAtTheCursorWithEitherShiftKey) {
    MenuEditField field(ID, 10, 10, 200, 20, font(), 32);
    field.setText("ad");
    focusOn(field);
    keyDown(VK_LEFT);
    runAndRead(field);
    paste(field, "bc", DIK_RSHIFT);
    EXPECT_STREQ(field.text(), "abcd");
    type("!"); // the cursor stands behind the pasted text
    runAndRead(field);
    EXPECT_STREQ(field.text(), "abc!d");
}

TEST_F(EditFieldPasteTest, InsertWithoutShiftOrAnEmptyClipboardPastesNothing) {
    MenuEditField field(ID, 10, 10, 200, 20, font(), 32);
    field.setText("ab");
    focusOn(field);
    ASSERT_EQ(SDL_SetClipboardText("xyz"), 0);
    keyDown(VK_INSERT);
    runAndRead(field);
    EXPECT_STREQ(field.text(), "ab");
    paste(field, "");
    EXPECT_STREQ(field.text(), "ab");
    paste(field, " \t ");
    EXPECT_STREQ(field.text(), "ab");
}

} // namespace
