#include "tools/desc/land_descriptions.h"

#include "game/world/land/land_types.h"
#include "tools/desc/desc_writer.h"

static_assert(LAND_DESCRIPTION_TYPES == LAND_TYPE_COUNT);

namespace {
// The sprite list of each type's objects: scenery on the ground low, things that stand up among the
// units' lists, their tops above them.
struct LandLevels {
    const char* comment;
    int32_t level;
    int32_t cliffTop; // the cliffs' second list; 0 for the other types
};

constexpr LandLevels LAND_LEVELS[LAND_DESCRIPTION_TYPES] = {
    {"- images of dead units", 5, 0},
    {"- ground scenery", 3, 0},
    {"- paths", 3, 0},
    {"- trees", 10, 0},
    {"- standing scenery", 10, 0},
    {"- craters", 2, 0},
    {"- cliffs", 4, 9},
    {"- houses", 10, 0},
    {"- bridges", 4, 0},
    {"- breakable ground objects", 5, 0},
    {"- fences", 10, 0},
    {"- pontoons", 3, 0},
};
} // namespace

std::string landDescriptionFile(size_t typeIndex) {
    return std::string("land\\") + LAND_TYPE_NAMES[typeIndex];
}

std::vector<std::string> landDescriptionLines(size_t typeIndex, const std::vector<std::string>& added) {
    const LandLevels& levels = LAND_LEVELS[typeIndex];
    std::vector<std::string> lines{levels.comment};
    if (typeIndex == LAND_CLIFF) {
        lines.push_back("level1 " + std::to_string(levels.level));
        lines.push_back("level2 " + std::to_string(levels.cliffTop));
    } else {
        lines.push_back("level " + std::to_string(levels.level));
    }
    // Two standing trees make a cell block sight.
    if (typeIndex == LAND_TREE)
        lines.push_back("stolbnum 2");
    // Shots that fill craters and sink pontoons must land this near them.
    if (typeIndex == LAND_VOR)
        lines.push_back("radius default 12");
    if (typeIndex == LAND_PONTON)
        lines.push_back("radius 16");
    lines.insert(lines.end(), added.begin(), added.end());
    return lines;
}

bool writeLandDescriptions(const DescWriter& writer, const LandDescriptionLines& added) {
    for (size_t index = 0; index < LAND_DESCRIPTION_TYPES; ++index) {
        if (!writer.writeLines(landDescriptionFile(index), landDescriptionLines(index, added[index])))
            return false;
    }
    return true;
}
