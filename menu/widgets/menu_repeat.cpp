/*
 * Times the repeats of a held button; the unsigned subtraction stays right when the tick count
 * wraps to zero.
 */
#include "menu/widgets/menu_repeat.h"

#include "platform/win32/win32.h"

void MenuRepeat::restart() {
    last = GetTickCount();
    count = 0;
}

bool MenuRepeat::due() {
    const uint32_t now = GetTickCount();
    const uint32_t wait = count == 0 ? MENU_REPEAT_FIRST_MS : MENU_REPEAT_NEXT_MS;
    if (now - last <= wait)
        return false;
    last = now;
    ++count;
    return true;
}
