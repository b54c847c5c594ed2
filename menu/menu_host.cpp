/*
 * Defines the two host pointers, null at first, and a clip reset that does nothing while no screen
 * is set.
 */
#include "menu/menu_host.h"

#include "draw/screen_desc.h"

SharedRecord* g_menuShared = nullptr;
ScreenDesc* g_menuScreen = nullptr;

void resetMenuClip() {
    if (g_menuScreen == nullptr)
        return;
    g_menuScreen->clipLeft = 0;
    g_menuScreen->clipTop = 0;
    g_menuScreen->clipRight = MENU_SCREEN_WIDTH - 1;
    g_menuScreen->clipBottom = MENU_SCREEN_HEIGHT - 1;
}
