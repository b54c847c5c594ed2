#pragma once
// Settings from the registry store or the host's ini file; names are host string ids.
#include <cstdint>

// An owning heap string; the setting functions take their Str arguments over.
class Str {
  public:
    Str() = default;
    Str(const Str& other);
    Str(Str&& other) noexcept;
    Str& operator=(Str other) noexcept;
    ~Str();

    // Expands the format into a 1024-character buffer and copies it to the heap.
    static Str format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Loads the host string (at most 63 characters) and uses it as the format.
    static Str fromResource(uint32_t id, ...);

    const char* c_str() const { return text_ ? text_ : ""; }

    // Takes over a text allocated with new[].
    static void adopt(Str& target, char* text);

  private:
    char* text_ = nullptr;
};

// The ini file's section and key that choose the ini file over the registry.
constexpr char SETTINGS_DEBUG_SECTION[] = "debug";
constexpr char SETTINGS_USE_INI_FILE_KEY[] = "useinifile";
// Host string ids with a fixed role in the settings.
constexpr uint32_t STR_SECTION_MAIN = 45;   // main section of the ini file
constexpr uint32_t STR_SECTION_PATHS = 155; // paths section of the ini file
constexpr uint32_t STR_REGISTRY_KEY = 52;   // key below HKEY_LOCAL_MACHINE that holds every setting

// Host string ids of the settings the session reads.
constexpr uint32_t STR_SETTING_TICK_MS = 65;
constexpr uint32_t STR_SETTING_COLOUR_SCALE = 84; // format completed with a number
constexpr uint32_t STR_SETTING_OWNER_COLOURS = 165;
constexpr uint32_t STR_SETTING_WEATHER_DROPS = 168;

// Non-zero: settings come from the host's ini file; 0: from the registry store.
extern uint32_t useIniFile;

// Reads the ini file's "debug" / "useinifile" switch, which selects the store for all settings.
uint32_t readUseIniFile();
// A text setting of the given section (the section plays no part in the registry store); a copy of
// the default when it is missing.
Str readSetting(uint32_t sectionId, Str name, Str defaultValue);
Str readSettingStr(Str name, Str defaultValue);
Str readPathSetting(Str name, Str defaultValue);
// An integer setting of the main section; the default when it is missing.
int32_t readSettingInt(Str name, int32_t defaultValue);
// Writes a text setting into the main section; a missing registry key is made.
void writeSetting(Str name, Str value);
