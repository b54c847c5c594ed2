#pragma once
// The UTF-8 byte-order mark that some editors write at the start of a text file (ini files, the host
// string table). It is no part of the file's first line: left there it would hide that line's section
// or id.
#include <string>

inline constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

// Removes the mark from the start of the text; whether there was one.
inline bool stripByteOrderMark(std::string& text) {
    if (!text.starts_with(UTF8_BOM))
        return false;
    text.erase(0, sizeof UTF8_BOM - 1);
    return true;
}
