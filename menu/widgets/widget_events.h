#pragma once
// How widgets meet the input ring: their mouse regions' priority, and the events with which they tell
// their screen what happened (source MENU_WIDGET_EVENT, code = the widget's id, x = what happened).
#include <cstdint>

// "####": the source of every widget event.
constexpr uint32_t MENU_WIDGET_EVENT = 0x23232323;
// What happened, in the event's x.
constexpr int32_t WIDGET_CHANGED = 2;
constexpr int32_t WIDGET_PRESSED = 3; // pressed changed, either way
constexpr int32_t WIDGET_CLICKED = 4; // also each auto-repeat
constexpr int32_t WIDGET_ACTIVATED = 7;
constexpr int32_t WIDGET_RIGHT_CLICKED = 8;

// Every widget's mouse region has this priority.
constexpr int32_t MENU_REGION_PRIORITY = 0x8000;

// Appends a widget event to the input ring.
void pushWidgetEvent(uint32_t widgetId, int32_t what);
