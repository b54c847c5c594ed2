#pragma once
// The ids and layers of the battle interface's windows and elements. An id is four characters packed
// into 32 bits, the first in the most significant byte; it is also the id of the window's mouse region.
#include <cstdint>

constexpr uint32_t fourCharId(const char (&text)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

constexpr uint32_t WINDOW_ID_MAP = fourCharId("FILD");
constexpr uint32_t WINDOW_ID_PANEL = fourCharId("PANL");
constexpr uint32_t WINDOW_ID_TOOLTIP = fourCharId("TTWN");
constexpr uint32_t WINDOW_ID_OVERVIEW = fourCharId("TMAP");
constexpr uint32_t WINDOW_ID_ZIPLINE = fourCharId("ZL00"); // the first zipline window

// Layers of the battle interface; higher layers lie above lower ones.
constexpr int32_t LAYER_MAP = 0;
constexpr int32_t LAYER_PANEL = 10;
constexpr int32_t LAYER_TOOLTIP = 20;
constexpr int32_t LAYER_OVERVIEW = 25;
constexpr int32_t LAYER_COUNTDOWN = 30;
constexpr int32_t LAYER_PAUSE_INDICATOR = 40;
