#pragma once
// Errors the player must see: a modal box owned by the host's window, and the same text framed in
// the debug log so it stands out among the ordinary lines.
#include "platform/win32/win32.h"

#include <cstdarg>

constexpr int ERROR_TEXT_SIZE = 512;

// The string table whose texts errorBoxId formats; the session's turn-settings reader (or the
// savegame reader) sets it.
extern HMODULE errorHostStrings;

int errorBox(const char* title, const char* format, va_list args);
int errorBoxId(const char* title, UINT id, va_list args);
int showError(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));
int showErrorById(const char* title, UINT id, ...);
