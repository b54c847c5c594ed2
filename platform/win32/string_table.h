#pragma once
// The host's string table read from a text file of lines "id = text". Blank lines and lines
// starting with '#' are skipped; "\n", "\t" and "\\" in a text stand for their characters, and any
// other backslash stays as it is.
#include "platform/win32/win32.h"

#include <map>
#include <string>

struct StringTable {
    Win32StringTable module;
    std::map<UINT, std::string> texts;

    StringTable();
    bool loadFile(const std::string& path); // false when the file cannot be read
    bool parse(const std::string& content); // false when a line is malformed (it is skipped)
    HMODULE handle() { return &module; }
};
