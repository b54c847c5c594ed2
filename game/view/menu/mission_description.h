#pragma once
// The mission description of the menu's description page: a read-only list box whose rows are the
// description text wrapped to the row width. The text is the one a mission phrase asked to show
// (once), else the exchange folder's "mis_desc".
#include "game/view/menu_controls/menu_lists.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr const char* MISSION_DESCRIPTION_FILE = "XCHNG\\TOGAME\\mis_desc";
constexpr const char* MN_BRIEFING_TAG = "mn_briefing";

// The shown part of a description: nothing from the first '#' on, no '~', and when it begins with
// '$' its first line and the line breaks after it dropped.
std::string filterMissionDescription(const std::string& text);
// The rows of a text no wider than lineWidth by widthOf (the width of a fragment of text): CR, LF or CR
// LF break a row; a row too wide breaks at its last blank run, else before the character that does
// not fit (a character wider than a row gets a row of its own).
std::vector<std::string> wrapMissionDescription(const std::string& text, int32_t lineWidth,
                                                const std::function<int32_t(const std::string&)>& widthOf);
// The pending text, taken over (and cleared) by the next description control; the description file
// when there is none, empty when that cannot be read.
std::string takeMissionDescriptionText();

class MN_BRIEFING : public MN_LISTBOX {
  public:
    // Takes the description text at once.
    MN_BRIEFING(uint8_t controlId, int32_t rows, uint8_t scrollerId, int32_t hint);

    // Wraps the text into the list's strings, then lays out the rows as the list box does.
    void onAttach(int32_t argument) override;
    // Only the scroll bar moves it; clicks on rows select nothing.
    int32_t onEvent(uint32_t windowId, int32_t code, int32_t argument, int32_t value) override;

    std::string text; // emptied once the lines are built
};
