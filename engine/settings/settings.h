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

// Host string ids of the settings the session reads.
constexpr uint32_t STR_SETTING_TICK_MS = 65;
constexpr uint32_t STR_SETTING_COLOUR_SCALE = 84; // format completed with a number
constexpr uint32_t STR_SETTING_OWNER_COLOURS = 165;
constexpr uint32_t STR_SETTING_WEATHER_DROPS = 168;

// Reads the ini file's "debug" / "useinifile" switch, which selects the store for all settings.
uint32_t readUseIniFile();
// An integer setting of the main section; the default when it is missing.
int32_t readSettingInt(Str name, int32_t defaultValue);
