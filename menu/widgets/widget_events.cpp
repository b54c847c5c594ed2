/*
 * Turns what a widget reports into an entry of the input ring, with the widget's id as the event
 * code.
 */
#include "menu/widgets/widget_events.h"

#include "engine/input/input.h"

void pushWidgetEvent(uint32_t widgetId, int32_t what) {
    InputEvents::push(MENU_WIDGET_EVENT, widgetId, what, 0);
}
