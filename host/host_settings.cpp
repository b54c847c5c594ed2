/*
 * Looks up text and integer settings, choosing between ini file and registry anew on each call.
 * The section name and the registry key are host strings themselves, so the records need their
 * string table and ini path before the first lookup.
 */
#include "host/host_settings.h"

#include "engine/settings/settings.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/win32.h"

#include <charconv>

namespace {
constexpr int VALUE_BYTES = 1024;
} // namespace

std::string hostString(ModuleRecords& records, uint32_t id) {
    char text[VALUE_BYTES] = {};
    LoadStringA(records.strings.handle(), id, text, sizeof text);
    return text;
}

std::string hostSetting(ModuleRecords& records, const std::string& name) {
    const char* ini = records.context.iniPath;
    char value[VALUE_BYTES] = {};
    if (GetPrivateProfileIntA(SETTINGS_DEBUG_SECTION, SETTINGS_USE_INI_FILE_KEY, 0, ini) != 0) {
        GetPrivateProfileStringA(hostString(records, STR_SECTION_MAIN).c_str(), name.c_str(), "", value,
                                 sizeof value, ini);
        return value;
    }
    HKEY registry = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, hostString(records, STR_REGISTRY_KEY).c_str(), 0, KEY_READ,
                      &registry) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    // One byte is held back: registry text stored without a terminator still ends at the last zero
    // of the cleared buffer.
    DWORD size = sizeof value - 1;
    const LONG read =
        RegQueryValueExA(registry, name.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(value), &size);
    RegCloseKey(registry);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

int32_t hostIntegerSetting(ModuleRecords& records, const std::string& name, int32_t defaultValue) {
    const std::string text = hostSetting(records, name);
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12" gives 12, while "12x", " 12", "+12" and a value beyond
    // 32 bits give the default.
    return text.empty() || failure != std::errc() || stop != end ? defaultValue : value;
}
