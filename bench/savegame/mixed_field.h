#pragma once
// The savegame benchmark's battle of the demo's mix on the 512 x 512 open field: soldiers (riflemen,
// medics, sappers), towed guns (anti-tank guns, howitzers, anti-aircraft guns) with their crews and
// vehicles of every armoured and transport kind in ranks facing the other side within reach, as in the
// armoured battle; behind the ranks farmhouses, every other one garrisoned; farther back trains of an
// engine, a gun wagon and a carriage; and above them the planes of every plane group, in the air.
//
// The mission writers write the ranks, the houses (map objects) and the plane groups; a mission cannot
// hold a train, a garrison or a plane in flight, so placeMixedFieldBeforeFirstTick puts them there
// before the first world tick, as the depot arrival, soldiers entering and a sortie would.
#include <cstdint>
#include <string>

// The units of the mix in every block of 100 units of a side; both sides have as many blocks.
struct MixedFieldShares {
    int32_t soldiers; // riflemen, medics and sappers on foot
    int32_t guns;     // towed guns with their crews
    int32_t vehicles; // armoured and transport vehicles with their crews
    int32_t houses;   // farmhouses, half of them garrisoned
    int32_t wagons;   // huge units: trains' wagons
    int32_t planes;   // planes in the air
};
constexpr MixedFieldShares MIXED_FIELD_SHARES = {
    .soldiers = 36, .guns = 12, .vehicles = 30, .houses = 8, .wagons = 9, .planes = 5};
constexpr int32_t MIXED_FIELD_BLOCK = 100;
// The battle's units come in blocks of 100 on each side alike. A side's units, with the turrets of its
// gun wagons and its garrisoned houses, must fit in its owner's unit ids: 2,000 units is the most.
constexpr int32_t MIXED_FIELD_UNIT_STEP = 2 * MIXED_FIELD_BLOCK;

// The demo's data and players (with the plane groups the sorties need), the field and the ranks and
// houses of `units` units (a multiple of MIXED_FIELD_UNIT_STEP) as the mission. False, with a reason,
// when a file cannot be written or the count is no multiple of the step.
[[nodiscard]] bool writeMixedFieldFolder(const std::string& folder, int32_t units, std::string& error);

// What the placement before the first tick put on the field.
struct MixedFieldPlacement {
    int32_t trains = 0;
    int32_t wagons = 0;
    int32_t garrisonedHouses = 0;
    int32_t planesInAir = 0;
};

// In a session just started from the mixed field's mission of `units` units: the trains brought onto
// the field, the garrisons taken into their houses and the plane groups' sorties launched. False, with
// a reason, when any of them falls short of the mix.
[[nodiscard]] bool placeMixedFieldBeforeFirstTick(int32_t units, MixedFieldPlacement& placed,
                                                  std::string& error);
