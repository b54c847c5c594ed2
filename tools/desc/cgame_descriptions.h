#pragma once
// Writes the game modes' description sections of a game folder: "cgame\cgame" (single play) and
// "cgame\cgame_flags" (network games). The modes read them at every start, and a missing one fails it.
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

// Writes both sections; false when one cannot be written.
bool writeCGameDescriptions(const DescWriter& writer, const CGameDescriptions& sections = {});
