/*
 * Builds a framed list for a screen and later collects what that list reported. The screen
 * receives ownership of the widgets, so the returned list box pointer is only borrowed and must
 * not be deleted by the caller.
 */
#include "menu/screens/framed_list.h"

#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/screen_group.h"
#include "menu/widgets/widget_events.h"

#include <memory>

MenuListBox* addFramedList(ScreenGroup& screen, const FramedListPlace& place) {
    auto* frame = static_cast<MenuFrame*>(screen.add(
        std::make_unique<MenuFrame>(place.frame[0], place.frame[1], place.frame[2], place.frame[3])));
    // The frame has to exist first, because the list box takes its position and size from the
    // frame's inner area.
    return static_cast<MenuListBox*>(screen.add(std::make_unique<MenuListBox>(
        MENU_LIST_ID, frame->innerX(), frame->innerY(), frame->innerWidth(), frame->innerHeight(),
        std::make_unique<MenuScrollBar>(MENU_LIST_SCROLL_BAR_ID, place.scrollX, place.scrollY,
                                        place.scrollHeight),
        menuFont(FONT_PHERMES), std::make_unique<MenuStringList>())));
}

bool takeListEvents(const std::function<void()>& changed) {
    bool activated = false;
    for (;;) {
        const InputEvent* event = peekInput(false);
        // The first event that is not the list's stays in the ring, so list events behind it wait
        // for a later call.
        if (event == nullptr || event->source != MENU_WIDGET_EVENT || event->code != MENU_LIST_ID)
            return activated;
        const int32_t action = event->x;
        peekInput(true);
        if (action == WIDGET_ACTIVATED)
            activated = true;
        else if (action == WIDGET_CHANGED && changed)
            changed();
    }
}
