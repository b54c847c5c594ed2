#pragma once
// Answers the menu's message box by its keys, Enter for Yes (or OK) and Escape for No, as a player
// pressing and letting go of the key. The widget events the box's button tells are dropped, as the
// menu's input loop drops what nobody takes.
#include "engine/input/input.h"
#include "menu/menu_message_box.h"
#include "menu/widgets/menu_text_block.h"

#include <cstdint>

inline void answerMessageBoxByKey(bool yes) {
    const uint32_t key = yes ? MENU_KEY_ENTER : MENU_KEY_ESCAPE;
    for (uint32_t code : {key + UTF_KEY_DOWN, key + UTF_KEY_UP}) {
        InputEvents::push(SOURCE_UNICODE, code, 0, 0);
        menuMessageBox.update();
        InputEvents::clear();
    }
}
