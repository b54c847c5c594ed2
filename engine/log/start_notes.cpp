#include "engine/log/start_notes.h"

#include <algorithm>

namespace {
bool g_collecting = false;
std::vector<std::string> g_notes;
size_t g_dropped = 0;

// One line of plain text: the message log reads '~' as the start of a command and low bytes as
// values, so neither may come from a file name.
std::string plainLine(const char* text) {
    std::string line;
    for (const char* c = text; *c != '\0' && line.size() < START_NOTE_TEXT_MAX; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        line += byte < 0x20 || byte == '~' ? ' ' : static_cast<char>(byte);
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}
} // namespace

namespace StartNotes {
void begin() {
    g_collecting = true;
    g_notes.clear();
    g_dropped = 0;
}

void end() {
    g_collecting = false;
    g_notes.clear();
    g_dropped = 0;
}

void add(const char* text) {
    if (!g_collecting || text == nullptr)
        return;
    std::string line = plainLine(text);
    if (line.empty() || std::find(g_notes.begin(), g_notes.end(), line) != g_notes.end())
        return;
    if (g_notes.size() >= START_NOTES_MAX) {
        ++g_dropped;
        return;
    }
    g_notes.push_back(std::move(line));
}

void add(const char* title, const char* text) {
    if (!g_collecting || text == nullptr)
        return;
    add((std::string(title != nullptr ? title : "") + ": " + text).c_str());
}

const std::vector<std::string>& notes() {
    return g_notes;
}

size_t notesDropped() {
    return g_dropped;
}
} // namespace StartNotes
