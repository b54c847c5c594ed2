#pragma once
// Internal parts of engine/input, open to its tests.
#include "platform/win32/win32.h"

#include <cstdint>

// The first id of firstId .. lastId that no region uses; 0 when every one is taken.
uint32_t findFreeRegionId(uint32_t firstId, uint32_t lastId);

// The handle-chain callback that turns window messages into input events; never consumes one.
uint32_t inputMessageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
