/*
 * Keeps named settings in one of two stores and picks the store anew on each call by the
 * useIniFile flag: the host's ini file, or one registry key below HKEY_LOCAL_MACHINE. The flag
 * starts at 0, so a call made before readUseIniFile goes to the registry. The text getters all end
 * in readSetting; readSettingInt asks the ini file directly but takes the text path for the
 * registry. Section names and the registry key name come from the host string table.
 */
#include "engine/settings/settings.h"

#include "engine/frame/module_frame.h"
#include "engine/text/leading_int.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"

#include <cstring>

uint32_t useIniFile = 0;

namespace {
constexpr int SECTION_NAME_SIZE = 64; // host strings of names keep 63 characters
constexpr int VALUE_SIZE = 256;
constexpr char MISSING_VALUE[] = "!"; // what the registry read of an integer gets for a missing value

const char* iniPath() {
    return hostContext != nullptr ? hostContext->iniPath : "";
}

void hostString(uint32_t id, char (&buffer)[SECTION_NAME_SIZE]) {
    LoadStringA(hostStringTable(), id, buffer, SECTION_NAME_SIZE);
}

// Reads the value from the registry key of the host string table; false when key or value is missing.
bool readRegistry(const char* name, char (&value)[VALUE_SIZE]) {
    char keyName[SECTION_NAME_SIZE];
    hostString(STR_REGISTRY_KEY, keyName);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    // The size goes in as the buffer's capacity; a value longer than 256 bytes makes the query
    // fail and so counts as missing.
    DWORD size = sizeof value;
    LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size);
    RegCloseKey(key);
    // A value of another type, such as REG_DWORD, counts as missing too.
    return result == ERROR_SUCCESS && type == REG_SZ;
}
} // namespace

uint32_t readUseIniFile() {
    useIniFile = GetPrivateProfileIntA(SETTINGS_DEBUG_SECTION, SETTINGS_USE_INI_FILE_KEY, 0, iniPath());
    return useIniFile;
}

Str readSetting(uint32_t sectionId, Str name, Str defaultValue) {
    char value[VALUE_SIZE];
    if (useIniFile) {
        char section[SECTION_NAME_SIZE];
        hostString(sectionId, section);
        GetPrivateProfileStringA(section, name.c_str(), defaultValue.c_str(), value, sizeof value, iniPath());
        // The "%s" keeps percent signs in the stored text from being read as format directives.
        return Str::format("%s", value);
    }
    if (readRegistry(name.c_str(), value))
        return Str::format("%s", value);
    return defaultValue;
}

Str readSettingStr(Str name, Str defaultValue) {
    return readSetting(STR_SECTION_MAIN, std::move(name), std::move(defaultValue));
}

Str readPathSetting(Str name, Str defaultValue) {
    return readSetting(STR_SECTION_PATHS, std::move(name), std::move(defaultValue));
}

int32_t readSettingInt(Str name, int32_t defaultValue) {
    if (useIniFile) {
        char section[SECTION_NAME_SIZE];
        hostString(STR_SECTION_MAIN, section);
        return static_cast<int32_t>(GetPrivateProfileIntA(section, name.c_str(), defaultValue, iniPath()));
    }
    // The marker as default tells a missing value from a stored 0. A stored text equal to the
    // marker gives the default as well.
    Str text = readSettingStr(std::move(name), Str::format("%s", MISSING_VALUE));
    char value[SECTION_NAME_SIZE];
    // strncpy writes no terminator when the text fills the 63 characters, so the next line sets
    // it.
    std::strncpy(value, text.c_str(), sizeof value - 1);
    value[sizeof value - 1] = '\0';
    if (std::strcmp(value, MISSING_VALUE) == 0)
        return defaultValue;
    return leadingInt(value);
}

void writeSetting(Str name, Str value) {
    if (useIniFile) {
        char section[SECTION_NAME_SIZE];
        hostString(STR_SECTION_MAIN, section);
        WritePrivateProfileStringA(section, name.c_str(), value.c_str(), iniPath());
        return;
    }
    char keyName[SECTION_NAME_SIZE];
    hostString(STR_REGISTRY_KEY, keyName);
    // A first write makes the key: a setting written once must be there the next time.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyName, &key) != ERROR_SUCCESS)
        return;
    const char* text = value.c_str();
    // The size of a REG_SZ value counts the terminator: "12" is stored as 3 bytes.
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const uint8_t*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
}
