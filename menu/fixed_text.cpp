/*
 * Converts between strings and zero-padded fields of a fixed width.
 */
#include "menu/fixed_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

void writeFieldText(ByteWriter& out, const std::string& text, size_t width) {
    if (width == 0)
        return;
    std::vector<char> field(width, '\0');
    // The last byte stays zero: "menu" in a field of 4 is stored as "men" and a zero. A width of 0
    // returned earlier, since width - 1 would wrap.
    std::memcpy(field.data(), text.data(), std::min(text.size(), width - 1));
    out.writeBytes(field.data(), field.size());
}

bool readFieldText(ByteReader& in, size_t width, std::string& text) {
    std::vector<char> field(width, '\0');
    if (!in.readBytes(field.data(), field.size()))
        return false;
    const auto end = std::find(field.begin(), field.end(), '\0');
    if (end == field.end())
        return false;
    text.assign(field.begin(), end);
    return true;
}
