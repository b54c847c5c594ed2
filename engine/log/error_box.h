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

// Bounds the boxes of one source of errors (a data file with many bad lines): while a limit lives,
// errors past its first `boxes` are written to the debug log as ever but show no box. Limits nest;
// the newest one still alive counts, and they may end in any order.
class ErrorBoxLimit {
  public:
    explicit ErrorBoxLimit(int boxes);
    ~ErrorBoxLimit();
    ErrorBoxLimit(const ErrorBoxLimit&) = delete;
    ErrorBoxLimit& operator=(const ErrorBoxLimit&) = delete;

    // Takes one box from the innermost live limit; false when it has none left. True without a limit.
    [[nodiscard]] static bool takeBox();
    int boxesLeft() const { return left_; }

  private:
    int left_;
    ErrorBoxLimit* outer_;
};
