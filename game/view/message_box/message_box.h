#pragma once
// The message box: the battle interface's modal question window with a text and one or two text
// buttons. It calls nobody back: its answer is a control event of its own window id, code 1 (the first
// button or Enter) or 2 (the second button or Escape), posted after the box has closed itself.
#include "game/view/screen/window_ids.h"

#include <cstdint>

// The window ids of the boxes: confirm exit, the quit question, overwrite and delete.
constexpr uint32_t WINDOW_ID_CONFIRM_EXIT_BOX = fourCharId("mbCE");
constexpr uint32_t WINDOW_ID_QUIT_BOX = fourCharId("mbEX");
constexpr uint32_t WINDOW_ID_OVERWRITE_BOX = fourCharId("mbOV");
constexpr uint32_t WINDOW_ID_DELETE_BOX = fourCharId("mbRM");

// Makes a box on the tagged heap (the tag names its creator, "confirmexitMB" or "i_msgb") and opens it
// with the text and the game texts of its buttons; false, and no box, when it cannot be made or shown.
[[nodiscard]] bool openMessageBox(const char* tag, uint32_t windowId, const char* text, uint32_t button1Text,
                                  uint32_t button2Text, bool isModal);
// Closes every open box of the window id without an answer.
void closeMessageBoxes(uint32_t windowId);
// Closes every open box without an answer: the battle's interface is closing.
void closeAllMessageBoxes();
