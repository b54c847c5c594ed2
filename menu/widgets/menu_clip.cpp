/*
 * Stores the box as the menu screen's inclusive clip edges: x 10 with w 20 gives 10 and 29.
 */
#include "menu/widgets/menu_clip.h"

#include "draw/screen_desc.h"
#include "menu/menu_host.h"

void clipMenuBox(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (g_menuScreen == nullptr)
        return;
    g_menuScreen->clipLeft = x;
    g_menuScreen->clipTop = y;
    g_menuScreen->clipRight = x + w - 1;
    g_menuScreen->clipBottom = y + h - 1;
}
