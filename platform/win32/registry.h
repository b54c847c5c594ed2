#pragma once
// The registry as a settings store: a key below HKEY_LOCAL_MACHINE is a folder of that name under
// $XDG_CONFIG_HOME (default ~/.config), and its values live in the folder's "values.ini", in the
// ini format, section "values". A key exists when that file exists. Every text reads back exactly as
// it was set: one that a plain ini line would change is written in double quotes with escapes.
#include "platform/win32/win32.h"

#include <string>

struct Win32Key;
using HKEY = Win32Key*;
using LONG = int32_t;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_INVALID_PARAMETER = 87;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD REG_SZ = 1;

// The one root the system uses.
extern const HKEY HKEY_LOCAL_MACHINE;

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyExA(HKEY root, const char* subKey, HKEY* result);
// Text values only: the data, its length with the terminator and REG_SZ.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, uint8_t* data, DWORD* size);
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const uint8_t* data, DWORD size);
LONG RegCloseKey(HKEY key);

// The folder of the store's root (for tests and the host's log).
std::string registryRootFolder();
