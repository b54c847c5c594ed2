/*
 * Loads a file into one string and records the offset at which each line starts, so that a line
 * can be copied out without searching from the top.
 */
#include "menu/widgets/menu_text_file.h"

#include "engine/data/data.h"

#include <algorithm>
#include <cstring>

bool MenuTextFile::load(const char* name) {
    text_.clear();
    lineStarts_.clear();
    if (name == nullptr)
        return true;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name, bytes))
        return false;
    // The text ends at its first zero byte, as a terminated text would.
    const auto zero = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    text_.assign(bytes.begin(), zero);
    // One byte replaces one byte, so lengths stay the same.
    std::replace(text_.begin(), text_.end(), '\t', ' ');
    if (text_.empty())
        return true;
    lineStarts_.push_back(0);
    for (size_t at = 0; at < text_.size(); ++at) {
        // A line feed at the very end opens a last, empty line: "a\n" has starts 0 and 2 and
        // counts two lines.
        if (text_[at] == '\n')
            lineStarts_.push_back(at + 1);
    }
    return true;
}

bool MenuTextFile::line(int32_t index, char* out, size_t size) const {
    if (size == 0)
        return false;
    // Terminated before the index is checked, so a refused line still leaves an empty text.
    out[0] = '\0';
    if (index < 0 || index >= lineCount())
        return false;
    const size_t start = lineStarts_[static_cast<size_t>(index)];
    // A carriage return ends the line as well, which keeps it out of the copy when lines end in
    // both characters.
    size_t end = text_.find_first_of("\r\n", start);
    if (end == std::string::npos)
        end = text_.size();
    const size_t length = std::min(end - start, size - 1);
    std::memcpy(out, text_.data() + start, length);
    out[length] = '\0';
    return true;
}
