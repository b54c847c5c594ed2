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
    // A value that is not there answers with the marker, which no stored text can hold.
    constexpr char MISSING[] = "\x01missing\x01";
    char value[4096];
    GetPrivateProfileStringA(VALUES_SECTION, name, MISSING, value, sizeof value, key->file.c_str());
    if (std::strcmp(value, MISSING) == 0)
        return ERROR_FILE_NOT_FOUND;
    DWORD needed = static_cast<DWORD>(std::strlen(value) + 1);
    if (type)
        *type = REG_SZ;
    if (size == nullptr)
        return data == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    if (data != nullptr && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr)
        std::memcpy(data, value, needed);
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
    return WritePrivateProfileStringA(VALUES_SECTION, name, text.c_str(), key->file.c_str())
               ? ERROR_SUCCESS
               : ERROR_FILE_NOT_FOUND;
}

LONG RegCloseKey(HKEY key) {
    if (key == nullptr || key == HKEY_LOCAL_MACHINE)
        return ERROR_INVALID_PARAMETER;
    delete key;
    return ERROR_SUCCESS;
}
