#include "platform/win32/registry.h"

#include "platform/win32/profile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

struct Win32Key {
    std::string file; // the key's values.ini
};

namespace {
constexpr char VALUES_FILE[] = "values.ini";
constexpr char VALUES_SECTION[] = "values";

Win32Key g_localMachine;

// Values live in ini lines, which lose the blanks around a value and its matching quotes and end at a
// line break. A value the line would not hold exactly is written in double quotes with its
// backslashes and line breaks escaped; every other value is written plain, as older builds wrote
// all of them, so their files read back the same. (A plain line in double quotes never read back
// exactly, so that form was free for the escapes.)
constexpr char QUOTE = '"';
constexpr char ESCAPE = '\\';

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Whether the plain line would change the value on the way back.
bool needsQuotes(const std::string& text) {
    if (text.empty())
        return false;
    if (isBlank(text.front()) || isBlank(text.back()) || text.find_first_of("\r\n") != std::string::npos)
        return true;
    return text.size() >= 2 && (text.front() == QUOTE || text.front() == '\'') && text.back() == text.front();
}

std::string encodeValue(const std::string& text) {
    if (!needsQuotes(text))
        return text;
    std::string line(1, QUOTE);
    for (char c : text) {
        if (c == ESCAPE)
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    return line + QUOTE;
}

// The value of a line as the file holds it (blanks around it already gone).
std::string decodeValue(const std::string& line) {
    const bool quoted =
        line.size() >= 2 && line.front() == line.back() && (line.front() == QUOTE || line.front() == '\'');
    if (!quoted)
        return line;
    std::string inner = line.substr(1, line.size() - 2);
    if (line.front() != QUOTE)
        return inner; // single quotes only ever meant what the ini reading makes of them
    std::string text;
    for (size_t i = 0; i < inner.size(); ++i) {
        const char next = i + 1 < inner.size() ? inner[i + 1] : '\0';
        if (inner[i] != ESCAPE || (next != ESCAPE && next != 'n' && next != 'r')) {
            text += inner[i];
            continue;
        }
        text += next == 'n' ? '\n' : next == 'r' ? '\r' : ESCAPE;
        ++i;
    }
    return text;
}

// The key's folder; null when the name could leave the store (".." or an absolute part).
bool keyFolder(const char* subKey, std::filesystem::path* folder) {
    if (subKey == nullptr)
        return false;
    std::filesystem::path path = registryRootFolder();
    std::string part;
    std::string text = subKey;
    text += '\\';
    for (char c : text) {
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            path /= part;
        part.clear();
    }
    *folder = path;
    return true;
}
} // namespace

const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

std::string registryRootFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config";
}

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, DWORD, HKEY* result) {
    std::filesystem::path folder;
    if (root != HKEY_LOCAL_MACHINE || result == nullptr || !keyFolder(subKey, &folder))
        return ERROR_INVALID_PARAMETER;
    std::error_code error;
    if (!std::filesystem::is_regular_file(folder / VALUES_FILE, error))
        return ERROR_FILE_NOT_FOUND;
    *result = new Win32Key{(folder / VALUES_FILE).string()};
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY root, const char* subKey, HKEY* result) {
    std::filesystem::path folder;
    if (root != HKEY_LOCAL_MACHINE || result == nullptr || !keyFolder(subKey, &folder))
        return ERROR_INVALID_PARAMETER;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::filesystem::path file = folder / VALUES_FILE;
    if (!std::filesystem::exists(file, error))
        std::ofstream(file, std::ios::binary) << "[" << VALUES_SECTION << "]\r\n";
    if (!std::filesystem::is_regular_file(file, error))
        return ERROR_FILE_NOT_FOUND;
    *result = new Win32Key{file.string()};
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, uint8_t* data, DWORD* size) {
    if (key == nullptr || key == HKEY_LOCAL_MACHINE || name == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::string line;
    if (!readProfileValueText(VALUES_SECTION, name, key->file.c_str(), &line))
        return ERROR_FILE_NOT_FOUND;
    const std::string value = decodeValue(line);
    const auto needed = static_cast<DWORD>(value.size() + 1);
    if (type)
        *type = REG_SZ;
    if (size == nullptr)
        return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    if (data != nullptr && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr)
        std::memcpy(data, value.c_str(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const uint8_t* data, DWORD size) {
    if (key == nullptr || key == HKEY_LOCAL_MACHINE || name == nullptr || type != REG_SZ)
        return ERROR_INVALID_PARAMETER;
    // The size counts the terminator; a text without one ends at the size.
    std::string text(reinterpret_cast<const char*>(data), data ? size : 0);
    size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return WritePrivateProfileStringA(VALUES_SECTION, name, encodeValue(text).c_str(), key->file.c_str())
               ? ERROR_SUCCESS
               : ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) {
    if (key == nullptr || key == HKEY_LOCAL_MACHINE)
        return ERROR_INVALID_PARAMETER;
    delete key;
    return ERROR_SUCCESS;
}
