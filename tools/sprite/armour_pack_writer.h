#pragma once
// Draws the sprite packs and point tables of the armoured vehicles: a hull box on tracks turned to
// each of the 32 directions of the isometric view, its disabled and burnt-out looks, the wreck's
// debris on the ground, the shadows, and a turret with its barrel (or the flak tank's four barrels,
// lowered and raised) turned to each direction. The point tables put the turret on the hull deck, the
// muzzles at the barrels' ends and the figures on the deck, so that flashes and riders sit where the
// pictures show them.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/unit_info_writer.h"

#include <compare>
#include <cstdint>
#include <vector>

// Frames of a turreted kind and of the turretless assault gun.
constexpr int32_t ARMOUR_TURRET_FRAMES = 288;
constexpr int32_t ARMOUR_HULL_FRAMES = 192;
// The x of a point that says the muzzle is absent.
constexpr int32_t ARMOUR_NO_POINT = 0x7FFFFFFF;

// The colours of a living vehicle: a turquoise that no other picture of the demo uses, so that a
// screenshot shows where the vehicles are. Wrecks are burnt grey and brown and keep none of it.
constexpr uint32_t ARMOUR_DECK_RGB = 0x00E0D0;
constexpr uint32_t ARMOUR_SIDE_RGB = 0x009888;
constexpr uint32_t ARMOUR_TURRET_RGB = 0x10F8E8;

// The other side's paint: the same vehicles in signal red, so that friend and foe differ at a glance.
// Every turquoise of the living paint turns red; tracks, barrels and burnt wrecks keep their colours.
SpritePalette enemyArmourPalette(const SpritePalette& own);

enum class ArmourShape : uint8_t {
    TURRET, // one gun in a turret ("tank", "tank2", "apc")
    FLAK,   // four barrels in a turret, lowered or raised ("mzenit")
    HULL,   // the gun fixed in the hull ("samo")
};

struct ArmourArt {
    ArmourShape shape = ArmourShape::TURRET;
    bool hullGun = false; // a machine gun in the hull front (muzzle 2)
    uint32_t crewPlaces = 0;
    uint32_t riderPlaces = 0;
    int32_t extraTables = 0; // tables past header and places that the kind reads

    friend auto operator<=>(const ArmourArt&, const ArmourArt&) = default;
};

// The frames in the pack's order, encoded as 6-bit palette runs (shadows as shadow masks) through
// `palette`, which the function fills. Each look is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawArmourFrames(const ArmourArt& art, SpritePalette& palette);

// The ".hot" tables: turret pivot per hull direction, muzzle 1 from the pivot per turret direction,
// muzzle 2 per hull direction (absent without a hull gun); for the assault gun its two muzzles per hull
// direction; then the hull places (crew, then riders) from the pivot, and the tables the kind reads
// past them (the carrier's hitch, the flak tank's barrels from byte 256 on).
std::vector<UnitPointTable> armourHotTables(const ArmourArt& art);
