#pragma once
// Draws the sprite packs and point tables of the towed guns for the isometric view, each picture
// turned to the 32 directions. The anti-tank gun and the howitzer: a base of wheels and split trail, a
// carriage (the anti-tank gun's with a shield) standing and moving, its shadows, a barrel that turns
// on its own (the howitzer's longer, thicker and raised) with a second set run back in recoil, the
// barrel's shadows, the remains and their shadow. The anti-aircraft gun: the limber wheels it travels
// on, a cross-shaped platform, its shadows, the barrel lowered and raised, each normal and in recoil,
// their shadows, the remains and their shadow. The point tables put the trail's end where a tractor
// hooks on and the muzzles at the drawn barrel tips.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <vector>

enum class GunLook : uint8_t {
    ANTI_TANK,
    HOWITZER,
    ANTI_AIRCRAFT,
};

constexpr int32_t GUN_PACK_FRAMES = 352;
constexpr int32_t ANTI_AIRCRAFT_PACK_FRAMES = 448;

// The first frame of each group of 32 directions in the anti-tank gun's and the howitzer's pack.
struct GunPackGroups {
    static constexpr int32_t BASE = 0;
    static constexpr int32_t CARRIAGE_STANDING = 32;
    static constexpr int32_t CARRIAGE_MOVING = 64;
    static constexpr int32_t CARRIAGE_SHADOW_STANDING = 96;
    static constexpr int32_t CARRIAGE_SHADOW_MOVING = 128;
    static constexpr int32_t BARREL = 160;
    static constexpr int32_t BARREL_RECOIL = 192;
    static constexpr int32_t BARREL_SHADOW = 224;
    static constexpr int32_t BARREL_SHADOW_RECOIL = 256;
    static constexpr int32_t REMAINS = 288;
    static constexpr int32_t REMAINS_SHADOW = 320;
};

// The same for the anti-aircraft gun; its barrel sets are set = raised + 2 x recoil.
struct AntiAircraftPackGroups {
    static constexpr int32_t LIMBER = 0;
    static constexpr int32_t CARRIAGE = 32;
    static constexpr int32_t CARRIAGE_SHADOW_MOVING = 64;
    static constexpr int32_t CARRIAGE_SHADOW_STANDING = 96;
    static constexpr int32_t BARREL_SETS = 128;
    static constexpr int32_t BARREL_SHADOW_SETS = 256;
    static constexpr int32_t REMAINS = 384;
    static constexpr int32_t REMAINS_SHADOW = 416;
};

// Whether frame i of the look's pack is a shadow (a shadow mask rather than palette runs).
bool isGunShadowFrame(GunLook look, int32_t i);

// The frames in the pack's order, encoded as 6-bit palette runs (shadows as shadow masks) through
// `palette`, which the function fills. Each look is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawGunFrames(GunLook look, SpritePalette& palette);
// The enemy's paint over the same frames: the carriage, trail and shield in red; barrels, tyres and
// remains as they are.
SpritePalette gunEnemyPalette(const SpritePalette& own);

// The ".hot" tables, screen offsets from the gun's ground point per direction. Table 0: the trail's
// end, where a tractor hooks on. The anti-tank gun and the howitzer: table 1 the muzzle of the barrel,
// table 2 of the barrel in recoil. The anti-aircraft gun: tables 1 to 4 are the muzzle sets by
// (barrel lowered ? 1 : 0) + 2 x recoil, so table 1 is the raised barrel's muzzle and table 2 the
// lowered one's.
std::vector<UnitPointTable> gunHotTables(GunLook look);

// How far behind the gun's middle the tractor hooks on, in map pixels.
constexpr double GUN_HITCH_BACK = 17.0;

// The living guns' paint: an olive that no other unit of the demo uses. Remains are burnt grey and
// brown and keep none of it.
constexpr uint32_t GUN_PAINT_RGB = 0x6A7240;
constexpr uint32_t GUN_PAINT_DARK_RGB = 0x4A5030;
constexpr uint32_t GUN_SHIELD_RGB = 0x7C8650;
