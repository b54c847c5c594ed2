#pragma once
// The module's command line split into arguments, and the values of "key=value" arguments. The menu
// asks for "loadsingle" and "ip".
//
// Splitting follows the common system rules: blanks and tabs outside quotes separate arguments; a
// double quote toggles quoting and is not copied; two double quotes inside a quoted part give one
// quote; 2n backslashes before a quote give n backslashes and the quote acts as a quote, 2n + 1 give n
// backslashes and a literal quote; other backslashes are copied as they are.
#include <cstdint>

// Splits the text (null: the current window record's command line) into the module's argument list,
// replacing the one before.
void parseCommandLine(const char* text);
// True, with the value of the first argument "key=value" whose key equals `key` in any letter case
// copied into out (at most size - 1 characters, terminated); false when there is none or out holds no
// character.
[[nodiscard]] bool commandLineValue(const char* key, char* out, int32_t size);
void freeCommandLine();

int32_t commandLineCount();
// Argument i, or null outside the list.
const char* commandLineArgument(int32_t index);
