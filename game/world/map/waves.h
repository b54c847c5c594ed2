#pragma once
// Waves: small animations that appear at random on the visible water of the battlefield. Each ground
// type of the misc tables may carry a wave animation and a count of tries per frame; the tries pick
// points of the map view and place a wave where the cell is open water the local side sees. Waves are
// effects for the local player alone: they draw from localRandom and change no game state.
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/misc_tables.h"

#include <cstdint>

constexpr char WAVES_FILE[] = "misc\\waves";
constexpr char WAVES_TAG[] = "SCREEN_WAVES";

// The wave of one ground type.
struct WaveKind {
    AnimRef animation; // no animation: no waves
    int32_t count;     // tries per frame; 0 none
};

struct Waves {
    WaveKind grounds[GROUND_TYPE_CAPACITY] = {};

    // For each ground type with waves, its count of random points of the view (its origin and size in
    // screen pixels of the map); a point whose cell is inside the margin, of that ground kind, seen by
    // the local side, water surface, without pontoon and without occupants gets the wave animation.
    // Once per frame.
    void spawn(int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight) const;
};

extern Waves waves;

// Reads "misc\waves" ("wave" <ground type> <count> <animation reference>) into `waves`; false when
// the file cannot be opened or a line is bad (reported). An empty file leaves no waves.
[[nodiscard]] bool loadWaves();
