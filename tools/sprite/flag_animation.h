#pragma once
// The capture-the-flags mode's animation "flags": a waving flag on a pole, the base it stands on, and
// for every side the ring a holder leaves on the ground around the base: the own-side ring when the
// local side holds the flag, the enemy ring otherwise. Every file is an ".ani" of the plain palette
// format with its ".col" palette and the same number of frames, so that one phase plays them all; the
// hot point of each is the flag's foot on the ground.
//
// The flag's cloth is drawn in near-grey shades only and nothing else of the animation is near-grey:
// tinting the flag's palette with a group's colour (the colour palettes of "user.pl") colours the
// cloth alone, one colour block per group, while palette 0 keeps it grey.
#include <cstdint>
#include <string>
#include <vector>

// The animation description's name, as the mode's settings name it.
constexpr const char* FLAG_ANIMATION_NAME = "flags";
constexpr int32_t FLAG_ANIMATION_FRAMES = 8;
constexpr int32_t FLAG_ANIMATION_SIDES = 4;

// The files of the description in its order: the flag, its base, then per side its own-side ring and
// its enemy ring.
constexpr int32_t FLAG_FILE_FLAG = 0;
constexpr int32_t FLAG_FILE_BASE = 1;
constexpr int32_t flagOwnOverlayFile(int32_t side) {
    return 2 + 2 * side;
}
constexpr int32_t flagEnemyOverlayFile(int32_t side) {
    return 3 + 2 * side;
}
constexpr int32_t FLAG_ANIMATION_FILES = 2 + 2 * FLAG_ANIMATION_SIDES;

// One encoded file: its base name (at most 15 characters), frames and ".col" palette bytes.
struct FlagAnimationFile {
    std::string name;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> col;
};

// The files in the description's order, drawn on the first call and kept for the process.
const std::vector<FlagAnimationFile>& flagAnimationFiles();
// The description's lines: a comment, then one file statement per file (one variant, a quarter frame
// per tick, preloaded: the flags stand from the first frame on).
std::vector<std::string> flagAnimationLines();
// Writes "<name>.ani" and "<name>.col" of every file into the folder; false when one cannot be written.
bool writeFlagAnimationFiles(const std::string& folder);
