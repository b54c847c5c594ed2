#pragma once
// The muzzle flashes of the armoured vehicles: animation files of 32 directions of 5 frames each, a
// tongue of fire leaving the muzzle along the direction that flares and dies away, in the plain
// palette format with their ".col" palettes. The cannon's flash is larger than the machine gun's.
// The rocket lorry's launch flash is one more of them.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t MUZZLE_FLASH_DIRECTIONS = 32;
constexpr int32_t MUZZLE_FLASH_FRAMES = 5;

struct MuzzleFlash {
    std::string name; // file base name and the "animat" description's name
    double length;    // map pixels the flame reaches at its largest
    double width;     // map pixels across at its largest
};

// "gunflash" and "mgflash", the rocket lorry's launch flash "rocketflash" at the rail a rocket
// leaves, "windowfire", the small flash of a rifle in a house's window, and "wingflash", the long thin
// flame of a fighter's wing cannon.
const std::vector<MuzzleFlash>& muzzleFlashes();

struct EncodedMuzzleFlash {
    std::vector<std::vector<uint8_t>> frames; // direction-major: frame f of direction d at d x 5 + f
    std::vector<uint8_t> col;
};
EncodedMuzzleFlash encodeMuzzleFlash(const MuzzleFlash& flash);

// Writes "<name>.ani" and "<name>.col" of every flash into the folder; false when a file cannot be
// written.
bool writeMuzzleFlashes(const std::string& folder);
