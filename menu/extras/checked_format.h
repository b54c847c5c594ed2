#pragma once
// Formats a text of the menu's language files (data, like the texts of files and peers that fill it)
// with arguments the caller gives. The text is a format only when its conversions are exactly the
// caller's: the same number, in order, "%d", "%i", "%u" or "%x" (with flags, width and precision digits)
// for a number and "%s" for a text, "%%" anywhere. Any other text, or one that does not match, is
// shown as it stands, so no data can make the formatter read an argument that is not there.
#include <cstdint>
#include <initializer_list>
#include <string>

struct MenuFormatArg {
    MenuFormatArg(int32_t value) : number(value) {}
    MenuFormatArg(const char* value) : text(value != nullptr ? value : ""), isText(true) {}
    int32_t number = 0;
    const char* text = "";
    bool isText = false;
};

std::string formatMenuText(const char* format, std::initializer_list<MenuFormatArg> args);
