#pragma once
// Whether a text field holds the keyboard. The edit field sets it while it has the focus; choices
// then leave typed keys alone, so a letter typed into a name does not press the button it labels.
extern bool g_menuTextInput;
