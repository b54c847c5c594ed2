/*
 * Reads and rewrites ini files line by line without a cache: each lookup loads the whole file
 * again through readLines. The three readers share findValue, which follows the current section
 * with isSection and splits pairs with keyOf; the string and integer readers then drop matching
 * quotes. Writing changes one line of the loaded list and puts the entire list back, so comments,
 * blank lines and other sections survive.
 */
#include "platform/win32/profile.h"

#include "platform/win32/byte_order_mark.h"
#include "platform/win32/files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The file's lines without their line breaks; *marked tells whether a byte-order mark came first.
std::vector<std::string> readLines(const std::string& path, bool* marked = nullptr) {
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // The mark has to go before a line is parsed, or a heading on the first line would not begin
    // with '['. A file that cannot be opened gives no lines, hence the check for empty.
    const bool hasMark = !lines.empty() && stripByteOrderMark(lines[0]);
    if (marked != nullptr)
        *marked = hasMark;
    return lines;
}

bool isSection(const std::string& line, std::string* name) {
    std::string stripped = trim(line);
    if (stripped.size() < 2 || stripped.front() != '[')
        return false;
    // The name ends at the first ']' and the rest is ignored: "[ a ] x" names section "a".
    size_t close = stripped.find(']');
    if (close == std::string::npos)
        return false;
    *name = trim(stripped.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line, empty for other lines; the value as the line holds it, without the
// blanks around it.
std::string keyOf(const std::string& line, std::string* value) {
    std::string stripped = trim(line);
    if (stripped.empty() || stripped[0] == ';' || stripped[0] == '[')
        return {};
    // The first '=' splits, so "path=a=b" gives key "path" and value "a=b"; for a line that is no
    // pair, *value stays untouched.
    size_t equals = stripped.find('=');
    if (equals == std::string::npos)
        return {};
    *value = trim(stripped.substr(equals + 1));
    return trim(stripped.substr(0, equals));
}

// A value in matching quotes loses them.
std::string unquoted(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// *value also serves as scratch space for the keys passed on the way, so after a false return it
// may hold another key's text.
bool findValue(const char* section, const char* key, const char* fileName, std::string* value) {
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return false;
    bool inSection = false;
    for (const std::string& line : readLines(resolveWindowsPath(fileName))) {
        std::string name;
        if (isSection(line, &name)) {
            inSection = sameName(name, section);
            continue;
        }
        if (inSection && sameName(keyOf(line, value), key))
            return true;
    }
    return false;
}

} // namespace

bool readProfileValueText(const char* section, const char* key, const char* fileName, std::string* value) {
    return value != nullptr && findValue(section, key, fileName, value);
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer,
                               DWORD size, const char* fileName) {
    if (buffer == nullptr || size == 0)
        return 0;
    std::string value;
    if (findValue(section, key, fileName, &value))
        value = unquoted(value);
    else
        value = defaultValue ? trim(defaultValue) : "";
    // One byte is kept for the terminator: with size 4, "hello" is stored as "hel" and 3 is
    // returned. A size of 0, turned away above, would make size - 1 wrap around.
    size_t length = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName) {
    std::string value;
    if (!findValue(section, key, fileName, &value))
        return static_cast<UINT>(defaultValue);
    // "12abc" gives 12, text without leading digits gives 0 rather than the default, and "-1"
    // comes back as 4294967295.
    return static_cast<UINT>(std::strtol(unquoted(value).c_str(), nullptr, 10));
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return 0;
    std::string path = resolveWindowsPath(fileName);
    bool marked = false;
    std::vector<std::string> lines = readLines(path, &marked);
    std::string line = std::string(key) + "=" + (value ? value : "");
    int sectionLine = -1;
    int insertAt = -1;
    bool written = false;
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name, old;
        if (isSection(lines[i], &name)) {
            if (sectionLine >= 0)
                break; // the section ended without the key
            if (sameName(name, section))
                sectionLine = static_cast<int>(i);
            continue;
        }
        if (sectionLine < 0)
            continue;
        // Marks the place after the section's last non-blank line, so a new key lands before the
        // blank lines that part it from the next heading. With "[a]", "x=1", "" and "[b]" at 0 to
        // 3, insertAt ends at 2.
        if (!trim(lines[i]).empty())
            insertAt = static_cast<int>(i) + 1;
        if (sameName(keyOf(lines[i], &old), key)) {
            // A null value removes the line; the loop ends right after, so the shifted indices are
            // not used.
            if (value)
                lines[i] = line;
            else
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            written = true;
        }
    }
    if (!written && value) {
        if (sectionLine < 0) {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(line);
        } else {
            int at = insertAt >= 0 ? insertAt : sectionLine + 1;
            lines.insert(lines.begin() + at, line);
        }
    }
    // Opening truncates the file, so its lines must be in memory by now. Each goes out with CR LF,
    // whatever ending it had.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (marked)
        file << UTF8_BOM;
    for (const std::string& text : lines)
        file << text << "\r\n";
    return file.good() ? 1 : 0;
}
