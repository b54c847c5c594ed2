/*
 * Turns lines of "id = text" into a map and serves it through the callback and owner pointer that
 * the constructor puts into module. loadFile hands a file's content to parse, which adds to the
 * texts already held, a repeated id replacing the earlier text. findText returns a pointer into
 * the map's own string, valid until that text changes or the table is destroyed.
 */
#include "platform/win32/string_table.h"

#include "platform/win32/byte_order_mark.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
const char* findText(const Win32StringTable* module, UINT id) {
    auto* table = static_cast<const StringTable*>(module->owner);
    auto it = table->texts.find(id);
    return it == table->texts.end() ? nullptr : it->second.c_str();
}

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only "\n", "\t" and "\\" are escapes: a lone backslash stays, since registry keys and
        // data paths are written with backslashes.
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Skipping the second character stops an escaped backslash from starting a new escape: two
        // backslashes and an n give one backslash and an n.
        if (text[i] == '\\' && (next == 'n' || next == 't' || next == '\\')) {
            out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

StringTable::StringTable() {
    // The owner pointer is this object's address, so the table has to stay where it was built
    // while module is in use.
    module.find = findText;
    module.owner = this;
}

bool StringTable::loadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream content;
    content << file.rdbuf();
    // Also false when parse skipped a malformed line, though the well-formed ones are then loaded.
    return parse(content.str());
}

bool StringTable::parse(const std::string& content) {
    bool wellFormed = true;
    std::string body = content;
    stripByteOrderMark(body);
    std::istringstream lines(body);
    std::string line;
    while (std::getline(lines, line)) {
        std::string stripped = trim(line);
        if (stripped.empty() || stripped[0] == '#')
            continue;
        size_t equals = stripped.find('=');
        char* end = nullptr;
        std::string idText = trim(stripped.substr(0, equals == std::string::npos ? 0 : equals));
        unsigned long id = std::strtoul(idText.c_str(), &end, 10);
        if (equals == std::string::npos || idText.empty() || *end != '\0' || id > 0xFFFFFFFFul) {
            wellFormed = false;
            continue;
        }
        // The text keeps inner blanks; only the blanks around '=' are layout.
        std::string text = stripped.substr(equals + 1);
        size_t first = text.find_first_not_of(" \t");
        // Blanks are cut before unescaping, so a tab written as "\t" at the start of a text
        // survives.
        texts[static_cast<UINT>(id)] = unescape(first == std::string::npos ? "" : text.substr(first));
    }
    return wellFormed;
}
