// Fuzz target of the ini files and the registry store built on them. The input is read as an ini
// file and as a key's values file of the store: every section and key it names is read back with
// buffers of several sizes, which must come back terminated inside them. Then a value made from the
// input is written into each and must read back: the ini file keeps a one-line value without
// surrounding blanks, and the store keeps every text exactly as it was set.
#include "tests/fuzz/fuzz_folder.h"

#include "platform/win32/profile.h"
#include "platform/win32/registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {
constexpr char INI_FILE[] = "settings.ini";
constexpr char STORE_KEY[] = "Fuzz\\Store";
constexpr char STORE_VALUES_FILE[] = "Fuzz\\Store\\values.ini";
constexpr char WRITTEN_SECTION[] = "zqfuzz";
constexpr char WRITTEN_NAME[] = "written";
constexpr size_t MAX_NAMES = 16;
constexpr size_t MAX_WRITTEN_VALUE = 64;
constexpr DWORD BUFFER_SIZES[] = {1, 2, 7, 4096};

struct Names {
    std::vector<std::string> sections;
    std::vector<std::string> keys;
};

// Section and key names as a line shows them, found without the reader: "[name" up to ']', and
// the text before a '='. Blanks around them stay, the reader ignores them.
Names namesOf(std::string_view text) {
    Names names;
    size_t start = 0;
    while (start < text.size() && names.sections.size() + names.keys.size() < MAX_NAMES) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        size_t open = line.find('[');
        size_t close = line.find(']');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open)
            names.sections.emplace_back(line.substr(open + 1, close - open - 1));
        else if (size_t equals = line.find('='); equals != std::string_view::npos)
            names.keys.emplace_back(line.substr(0, equals));
        start = end + 1;
    }
    names.sections.emplace_back("values");
    return names;
}

// The copied value ends at its length inside the buffer. A value holding zero bytes may look shorter
// to strlen, so only the terminator at the length is asked for.
void checkTerminated(const char* buffer, DWORD size, DWORD length) {
    if (length >= size || buffer[length] != '\0')
        std::abort();
}

// A text of the input without zero bytes: what a caller could store.
std::string valueOf(std::string_view text) {
    std::string value(text.substr(0, MAX_WRITTEN_VALUE));
    value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
    return value;
}

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

void fuzzIniFile(const std::string& file, const Names& names, std::string_view text) {
    char buffer[4096];
    for (const std::string& section : names.sections) {
        for (const std::string& key : names.keys) {
            for (DWORD size : BUFFER_SIZES) {
                std::memset(buffer, 'x', sizeof buffer);
                DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "default", buffer, size,
                                                        file.c_str());
                checkTerminated(buffer, size, length);
            }
            (void)GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, file.c_str());
        }
    }
    // A one-line value without the characters that start comments and sections when they lead.
    std::string value = valueOf(text);
    value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }),
                value.end());
    value = trimmed(value);
    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
        return;
    // A section of its own, which a file that names it already could hide.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.find(WRITTEN_SECTION) != std::string::npos)
        return;
    if (!WritePrivateProfileStringA(WRITTEN_SECTION, WRITTEN_NAME, value.c_str(), file.c_str()))
        return;
    GetPrivateProfileStringA(WRITTEN_SECTION, WRITTEN_NAME, "", buffer, sizeof buffer, file.c_str());
    if (value != buffer)
        std::abort();
}

void fuzzStore(const Names& names, std::string_view text) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, STORE_KEY, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        std::abort();
    uint8_t data[4096];
    for (const std::string& name : names.keys) {
        DWORD type = 0;
        DWORD size = sizeof data;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, data, &size) == ERROR_SUCCESS &&
            (size == 0 || size > sizeof data || data[size - 1] != '\0'))
            std::abort();
    }
    const std::string value = valueOf(text);
    if (RegSetValueExA(key, WRITTEN_NAME, 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS) {
        DWORD size = sizeof data;
        if (RegQueryValueExA(key, WRITTEN_NAME, nullptr, nullptr, data, &size) != ERROR_SUCCESS ||
            size != value.size() + 1 || std::memcmp(data, value.c_str(), size) != 0)
            std::abort();
    }
    RegCloseKey(key);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool storeHere = setenv("XDG_CONFIG_HOME", fuzzFolder().c_str(), 1) == 0;
    if (!storeHere)
        std::abort();
    clearFuzzFolder();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Names names = namesOf(text);
    const std::string iniFile = writeFuzzFile(INI_FILE, data, size);
    if (writeFuzzFile(STORE_VALUES_FILE, data, size).empty() || iniFile.empty())
        std::abort();
    fuzzIniFile(iniFile, names, text);
    fuzzStore(names, text);
    return 0;
}
