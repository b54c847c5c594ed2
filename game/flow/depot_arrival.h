#pragma once
// The depot arrival: the train that brings support units, creating, linking and placing each wagon in
// turn. What the train consist asks of it while the train still enters.
#include <cstdint>

class UnitDesc;
struct DepotArrival;

// The unit descriptions the arrival has still to place: their count, and each by index 0..count-1
// (null outside).
int32_t depotArrivalUnplacedCount(const DepotArrival& arrival);
const UnitDesc* depotArrivalUnplacedDesc(const DepotArrival& arrival, int32_t index);

// Savegames name a depot arrival by its key in the arrivals' relocator (its position in the arrival
// list + 1); 0 for none. The arrival a saved key names once the arrivals are read; null for 0 and
// unknown keys.
uint32_t depotArrivalSaveKey(const DepotArrival* arrival);
DepotArrival* relocatedDepotArrival(uint32_t key);
