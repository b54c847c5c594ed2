#pragma once
// Draws the sprite pack and point tables of the weapon emplacement for the isometric view: a horseshoe
// of sandbags open toward the top of the screen, a machine gun on its post behind a small shield turned to
// the 32 directions, the ring's shadow and the gun's shadows. The point tables put the muzzle at the drawn
// barrel's tip and the gunner where he kneels behind the gun.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <vector>

constexpr int32_t MACHINE_PACK_FRAMES = 66;

// The first frame of each group of the emplacement's pack: one base, the gun by direction, the base's
// shadow, the gun's shadows by direction.
struct MachinePackGroups {
    static constexpr int32_t BASE = 0;
    static constexpr int32_t GUN = 1;
    static constexpr int32_t BASE_SHADOW = 33;
    static constexpr int32_t GUN_SHADOW = 34;
};

// Whether frame i of the pack is a shadow (a shadow mask rather than palette runs).
bool isMachineShadowFrame(int32_t i);

// The frames in the pack's order, encoded as 6-bit palette runs (shadows as shadow masks) through
// `palette`, which the function fills. Drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawMachineFrames(SpritePalette& palette);
// The enemy's paint over the same frames: the gun's shield in red; the sandbags and the gun's metal as
// they are.
SpritePalette machineEnemyPalette(const SpritePalette& own);

// The ".hot" tables, screen offsets from the emplacement's ground point per gun direction: table 0 the
// muzzle at the barrel's tip, table 1 the gunner's feet behind the gun.
std::vector<UnitPointTable> machineHotTables();

// Map pixels from the emplacement's middle: the sandbags' inner and outer edge, the barrel's tip
// and how far behind the middle the gunner kneels.
constexpr double MACHINE_RING_INNER = 9.0;
constexpr double MACHINE_RING_OUTER = 13.0;
constexpr double MACHINE_BARREL_TIP = 19.0;
constexpr double MACHINE_GUNNER_BACK = 6.0;

// The sandbags' colours and the shield's olive, which only the gun wears.
constexpr uint32_t MACHINE_SANDBAG_RGB = 0xB09C68;
constexpr uint32_t MACHINE_SANDBAG_DARK_RGB = 0x94825A;
constexpr uint32_t MACHINE_SHIELD_RGB = 0x66703E;
