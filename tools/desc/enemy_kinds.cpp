/*
 * Turns a kind's description lines into those of its enemy twin, one line out for each line in and
 * in the same order. Only lines that name graphics or a twinned kind, or that give the first
 * side's camouflage, are changed.
 */
#include "tools/desc/enemy_kinds.h"

#include "tools/desc/infantry_descriptions.h"

#include <array>

namespace {
// The keys whose word names another kind that has an enemy twin.
constexpr std::array<const char*, 4> NAMING_KEYS = {"crew_unit", "soldonarmor", "planeform", "unitform"};
constexpr char BORROWED = '!';

// The space belongs to the match, so a longer key that merely begins with this one is not taken
// for it.
bool startsWith(const std::string& line, const std::string& key) {
    return line.rfind(key + " ", 0) == 0;
}

std::string enemyLine(const std::string& line) {
    if (startsWith(line, "file")) {
        const std::string file = line.substr(5);
        // The mark stays in front of the prefix: "!pak" becomes "!ru_pak".
        if (!file.empty() && file[0] == BORROWED)
            return "file " + std::string(1, BORROWED) + enemyKindName(file.substr(1));
        return "file " + enemyKindName(file);
    }
    for (const char* key : NAMING_KEYS) {
        const std::string word = std::string(key);
        if (startsWith(line, word)) {
            const std::string name = line.substr(word.size() + 1);
            return name == "none" ? line : word + " " + enemyKindName(name);
        }
    }
    if (line == std::string("camouflage ") + INFANTRY_OWN_CAMOUFLAGE)
        return std::string("camouflage ") + INFANTRY_ENEMY_CAMOUFLAGE;
    return line;
}
} // namespace

std::string enemyKindName(const std::string& name) {
    return ENEMY_KIND_PREFIX + name;
}

std::vector<std::string> enemyKindLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(enemyLine(line));
    return out;
}
