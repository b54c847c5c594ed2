#pragma once
// The screen manager's state, shared by its source files.
#include "engine/screen/block_grid.h"
#include "game/view/screen/area.h"
#include "game/view/screen/screen_element.h"

#include <cstdint>

struct ScreenState {
    int32_t width = 0;
    int32_t height = 0;
    BlockGrid screenGrid;    // the battlefield picture's planes
    BlockGrid interfaceGrid; // the window pictures' planes
    Area* windowTop = nullptr;
    Area* windowBottom = nullptr;
    ScreenElement* elementTop = nullptr;
    ScreenElement* elementBottom = nullptr;
    Area* capture = nullptr;   // holds the mouse and gets keys first
    int32_t edgeDirection = 0; // 0, or 1..8 while the pointer is in a scrolling margin
    bool invalidateWindows = true;
    bool fullMapRedraw = true;
    bool wasInactive = false;
    int32_t clipCount = 0; // areas holding a cursor clip
    int32_t edgeSpeed = 32;
    int32_t keySpeed = 32;
    uint32_t lastMapTick = 0; // the world tick at the last map redraw
};

extern ScreenState g_screen;
