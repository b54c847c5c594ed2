#pragma once
// Small value groups that several unit classes write into their savegame records in the same shape.
// A class copies its fields into one of these to write it and out of it after reading it.
#include <cstdint>

class SaveIn;
class SaveOut;
struct VehicleFootprint;

// A turret or barrel: the recoil countdown after a shot, its direction 0..31, the wanted direction
// (255: follow the body) and the turn-delay countdown. 4 bytes.
struct TurretAim {
    uint8_t recoil = 0;
    uint8_t direction = 0;
    uint8_t wanted = 0;
    uint8_t turnDelay = 0;

    void save(SaveOut& out) const;
    void load(SaveIn& in);
};

// A countdown to the next target scan. 2 bytes.
struct ScanCountdown {
    uint16_t ticks = 0;

    void save(SaveOut& out) const;
    void load(SaveIn& in);
};

// Two bytes written one after the other (an animation and its frame, a building step).
struct BytePair {
    uint8_t first = 0;
    uint8_t second = 0;

    void save(SaveOut& out) const;
    void load(SaveIn& in);
};

// The cells a vehicle or turret holds on the occupancy grid: cell x and y (i16 each), the footprint's
// direction and mode (u8 each). 6 bytes. The load refuses a direction or mode that indexes no table,
// naming whose footprint it was ("a turret's").
void saveFootprint(const VehicleFootprint& footprint, SaveOut& out);
[[nodiscard]] bool loadFootprint(VehicleFootprint& footprint, SaveIn& in, const char* whose);
