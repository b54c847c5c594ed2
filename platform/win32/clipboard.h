#pragma once
// The system clipboard, read through SDL: its text comes as UTF-8, so no code page conversion is needed.
// SDL keeps the clipboard with its video subsystem; while that is not running there is no clipboard.
#include <string>

// The clipboard's text; false, and `text` empty, when the clipboard holds no text or there is none.
[[nodiscard]] bool readClipboardText(std::string& text);
