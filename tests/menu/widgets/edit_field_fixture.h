#pragma once
// What the edit field tests share: typing into the input ring as the window messages would, and a
// field of the test font.
#include "engine/input/input.h"
#include "menu/widgets/menu_edit_field.h"
#include "platform/win32/messages.h"
#include "tests/menu/widgets/widget_fixture.h"

#include <cstdint>
#include <string>

class EditFieldTest : public WidgetTest {
  protected:
    EditFieldTest() { mount(); }

    // Each character of the UTF-8 text as a typed character event.
    static void type(const std::string& text);
    static void keyDown(UINT virtualKey) {
        InputEvents::push(SOURCE_UNICODE, virtualKey + UTF_KEY_DOWN, 0, 0);
    }
    static void keyUp(UINT virtualKey) { InputEvents::push(SOURCE_UNICODE, virtualKey + UTF_KEY_UP, 0, 0); }
    static void click(uint32_t id) { InputEvents::push(id, REGION_LEFT_UP, 2, 2); }
    // Gives the field the keyboard and reads what it told, so that typing reaches it at the head.
    void focusOn(MenuEditField& field) {
        field.focus();
        takeWidgetEvents();
    }
    // Whether the ring still holds an event (one the widgets left).
    static bool ringHoldsEvent();

    MenuFont& font() { return menuFont(FONT_PLASTILIN1); }
};
