#pragma once
// The settings behind the sliders and the check button of the menu's sound, speed and graphics
// pages: what a slider shows and how often it reports, and what a report changes and writes.
#include "game/view/menu_controls/menu_lists.h"

#include <cstdint>

// Control ids of the settings.
constexpr int32_t MENU_SLIDER_SPEED = 50;
constexpr int32_t MENU_SLIDER_EDGE_SCROLL = 51;
constexpr int32_t MENU_SLIDER_KEY_SCROLL = 52;
constexpr int32_t MENU_SLIDER_GAME_VOLUME = 54;
constexpr int32_t MENU_SLIDER_INTERFACE_VOLUME = 55;
constexpr int32_t MENU_SLIDER_MAP_COLOURS = 56;
constexpr int32_t MENU_SLIDER_PICTURE_COLOURS = 57;
constexpr int32_t MENU_SLIDER_MESSAGE_TIME = 58;
constexpr int32_t MENU_CHECK_FIRST = 59;
constexpr int32_t MENU_CHECK_STEREO = 60;

// Host strings of the settings the menu changes that no other part names.
constexpr uint32_t STR_SETTING_STEREO = 47;
constexpr uint32_t STR_SETTING_GAME_VOLUME = 77;
constexpr uint32_t STR_SETTING_INTERFACE_VOLUME = 78;

// The slider's maximum, the value it shows (limited to 0..maximum) and its report delay; all 0 for
// an id that is no setting.
SliderRange menuSettingRange(int32_t id);
// A slider's report: value, and final (1) when the page closes.
void applyMenuSetting(int32_t id, int32_t value, int32_t final);
bool menuCheckValue(int32_t id);
void applyMenuCheck(int32_t id, bool value);

// The sound device's stereo panning switch (not built yet: see pending.cpp).
void setSoundStereoPanning(bool on);
