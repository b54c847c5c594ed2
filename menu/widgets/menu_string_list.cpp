/*
 * Keeps copies of texts up to a fixed limit and hands them out by index, answering an index
 * outside with an empty text.
 */
#include "menu/widgets/menu_string_list.h"

#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"

#include <algorithm>
#include <cstring>

void MenuStringList::clear() {
    texts_.clear();
    // An emptied list may log a refusal again.
    refusalLogged_ = false;
}

bool MenuStringList::add(const char* text) {
    if (count() >= MENU_STRING_LIST_MAX) {
        if (!refusalLogged_ && debugLog != nullptr)
            debugLog->printf("MENU: a list holds at most %d texts; the rest are left out\n",
                             MENU_STRING_LIST_MAX);
        // Set even without a log, so one opened later stays silent until the list is cleared.
        refusalLogged_ = true;
        return false;
    }
    texts_.emplace_back(text != nullptr ? text : "");
    return true;
}

// The pointer holds only until the next add or clear, which can move or free the strings.
const char* MenuStringList::at(int32_t index) const {
    return index >= 0 && index < count() ? texts_[static_cast<size_t>(index)].c_str() : "";
}

void MenuStringList::get(int32_t index, char* out, int32_t size) const {
    if (out == nullptr || size <= 0)
        return;
    const char* text = at(index);
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(size - 1));
    std::memcpy(out, text, length);
    out[length] = '\0';
}
