#pragma once
// Writes the game modes' description sections of a game folder: "cgame\cgame" (single play) and
// "cgame\cgame_flags" (network games). The modes read them at every start, and a missing one fails it.
#include <cstdint>
#include <string>
#include <vector>

class DescWriter;

constexpr char CGAME_DESCRIPTION_FILE[] = "cgame\\cgame";
constexpr char CGAME_FLAGS_DESCRIPTION_FILE[] = "cgame\\cgame_flags";

// The sections' statements; the common game mode takes none, so both hold only comments by default.
struct CGameDescriptions {
    std::vector<std::string> single = {"- single play"};
    std::vector<std::string> flags = {"- capture the flags"};
};

// The capture-the-flags mode's settings: how near (octagonal cell distance, below the range) a unit
// must stand to hold a flag, the animation description its flags are drawn with, and whether each
// flag group can be captured only once in all.
struct FlagsModeSettings {
    int32_t captureRange = 3;
    std::string animation;
    int32_t once = 0;
};
// The flags section's statements for the settings: "capturerange", "animat" and "once".
std::vector<std::string> flagsModeLines(const FlagsModeSettings& settings);

// Writes both sections; false when one cannot be written.
bool writeCGameDescriptions(const DescWriter& writer, const CGameDescriptions& sections = {});
