/*
 * Sets up the screen, font and button pack that the list and scroll bar tests draw with, and turns
 * their mouse and key calls into ring events. Each click step pushes one event and lets the widget
 * run before the next. The button pack is shared by the whole menu, so the destructor frees what
 * the constructor filled.
 */
#include "tests/menu/widgets/menu_lists_fixture.h"

#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"

namespace {
// Frames 1, 3 and 5 (the pressed pictures) are not drawn by the bar; they take the arrow's frame.
std::vector<MenuFrameRect> buttonFrames() {
    return {UP_ARROW_FRAME, UP_ARROW_FRAME, DOWN_ARROW_FRAME, DOWN_ARROW_FRAME, THUMB_FRAME, THUMB_FRAME};
}
} // namespace

MenuListsTest::MenuListsTest()
    : buttons_(buttonFrames(), {ARROW_RGB, ARROW_RGB, ARROW_RGB, ARROW_RGB, THUMB_RGB, THUMB_RGB}) {
    mount();
    openScreen(MASKS_565);
    useTestFont(FONT_PHERMES, 255, 255, 255);
    SpritePack& pack = menuPack(PACK_SCROLLBAR_BT);
    pack.create(6);
    for (int32_t frame = 0; frame < 6; ++frame)
        pack.setFrame(frame, buttons_.pack().frame(frame));
}

MenuListsTest::~MenuListsTest() {
    menuPack(PACK_SCROLLBAR_BT).free();
}

void MenuListsTest::mouse(uint32_t region, uint32_t bit, bool leftHeld, int32_t cursorY, int32_t relativeY) {
    mouseInput.leftButton = leftHeld ? 1 : 0;
    mouseInput.y = cursorY;
    InputEvents::push(region, bit, 4, relativeY);
}

void MenuListsTest::keyDown(uint32_t virtualKey) {
    InputEvents::push(SOURCE_KEYBOARD, virtualKey + KBD_KEY_DOWN, 0, 0);
}

// The check pops the head event, so a second call looks at the next one; an empty ring gives
// false.
bool MenuListsTest::ringHolds(uint32_t source) const {
    InputEvent event{};
    return InputEvents::pop(&event, 0) != 0 && event.source == source;
}

void MenuListsTest::click(MenuWidget& widget, uint32_t region) {
    mouse(region, REGION_LEFT_DOWN, true);
    runAndRead(widget);
    mouse(region, REGION_LEFT_UP, false);
    runAndRead(widget);
}
