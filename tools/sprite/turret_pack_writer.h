#pragma once
// Draws the sprite packs and barrel tables of the turrets that trains and ships carry ("turret"): a
// field gun in a rounded house, a twin anti-aircraft mount with its barrels raised, and a twin gun
// turret, each turned to the 32 directions of the map. A pack holds 128 frames: the bodies by
// direction, their shadows, the burnt-out bodies (barrels drooping) and their shadows. The pictures'
// hot point is the ground point under the turret's pivot, so that a huge unit's turret record holds
// the map place of the turret; the body stands as high above it as the ring it sits on. The barrel
// table gives, per barrel and direction, the screen offset of the muzzle from that point.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/unit_info_writer.h"

#include <compare>
#include <cstdint>
#include <vector>

constexpr int32_t TURRET_PACK_FRAMES = 128;
constexpr int32_t TURRET_PACK_DIRECTIONS = 32;
// The first frame of each group.
struct TurretPackGroups {
    static constexpr int32_t BODY = 0;
    static constexpr int32_t SHADOW = 32;
    static constexpr int32_t DESTROYED_BODY = 64;
    static constexpr int32_t DESTROYED_SHADOW = 96;
};

enum class TurretShape : uint8_t {
    FIELD_GUN, // one long barrel
    TWIN_FLAK, // two short barrels raised steeply
    TWIN_GUN,  // two barrels side by side
};

struct TurretArt {
    TurretShape shape = TurretShape::FIELD_GUN;
    int32_t raise = 0; // screen pixels from the ground to the ring the turret turns on

    friend auto operator<=>(const TurretArt&, const TurretArt&) = default;
};

int32_t turretBarrelCount(TurretShape shape);

// The frames in the pack's order: pictures as 6-bit palette runs through `palette`, which the function
// fills, shadows as masks. Each turret is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawTurretFrames(const TurretArt& art, SpritePalette& palette);

// One table of 32 muzzle points per barrel: the ".hot" file of the turret.
std::vector<UnitPointTable> turretBarrelTables(const TurretArt& art);
