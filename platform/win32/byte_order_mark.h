#pragma once
// The UTF-8 byte-order mark that some editors write at the start of a text file (ini files, the host
// string table, the language files and the key map). It is no part of the file's first line: left
// there it would hide that line's section, id, name or keyword.
#include <cstring>
#include <string>

inline constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";
inline constexpr size_t UTF8_BOM_SIZE = sizeof UTF8_BOM - 1;

// Removes the mark from the start of the text; whether there was one.
inline bool stripByteOrderMark(std::string& text) {
    if (!text.starts_with(UTF8_BOM))
        return false;
    text.erase(0, UTF8_BOM_SIZE);
    return true;
}

// The line after its leading byte-order mark, or the line itself when it has none.
inline const char* skipByteOrderMark(const char* line) {
    return std::strncmp(line, UTF8_BOM, UTF8_BOM_SIZE) == 0 ? line + UTF8_BOM_SIZE : line;
}
