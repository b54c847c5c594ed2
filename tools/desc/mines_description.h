#pragma once
// Writes the mine settings file "misc\mines" of a game folder: one key and its value a line. A shot
// key whose name is empty is left out, so that damaged files can be made too.
#include <cstdint>
#include <string>
#include <vector>

class DescWriter;

constexpr char MINES_DESCRIPTION_FILE[] = "misc\\mines";

struct MinesDescription {
    int32_t vor = 0;      // marker sprite number of the crater land type
    std::string shot;     // explosion shot of the mines set off by vehicles
    std::string shotAuto; // of the timed mines
    std::string shotSold; // of the mines set off by soldiers too
    int32_t damage = 0;
    int32_t level = 0; // sprite list of the markers
    int32_t destroyObjs = 0;
    int32_t radius = 0;    // pixels
    int32_t explDelay = 0; // ticks
};

// The file's lines for the settings, with a comment line first.
std::vector<std::string> minesDescriptionLines(const MinesDescription& mines);
// Writes "misc\mines"; false when it cannot be written.
bool writeMinesDescription(const DescWriter& writer, const MinesDescription& mines);
