#pragma once
// The towed guns of the basic descriptions: an anti-tank gun ("pak"), a howitzer ("howitzer") and an
// anti-aircraft gun ("flak"), each with its generated ".hot", ".pck" and ".col", and the enemy's twin of
// each ("ru_pak" ..., tools/desc/enemy_kinds.h) with the same files in the enemy's paint. Their crew soldier
// is the description "art", written with the infantry; their weapons fire the basic shots "shell" and
// "bullet".
#include "tools/desc/desc_writer.h"
#include "tools/sprite/gun_pack_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// The pictures of one gun kind, entry by entry as the kind's sprite table holds them, and the look they
// are drawn with.
struct GunSpriteLayout {
    int32_t count;       // 352, or 448 for the anti-aircraft gun
    int32_t wreckFirst;  // 32 wreck pictures by direction
    int32_t shadowFirst; // their 32 shadows
    GunLook look = GunLook::ANTI_TANK;

    friend auto operator<=>(const GunSpriteLayout&, const GunSpriteLayout&) = default;
};
constexpr GunSpriteLayout GUN_LAYOUT = {.count = GUN_PACK_FRAMES, .wreckFirst = 288, .shadowFirst = 320};
constexpr GunSpriteLayout HOWITZER_LAYOUT = {
    .count = GUN_PACK_FRAMES, .wreckFirst = 288, .shadowFirst = 320, .look = GunLook::HOWITZER};
constexpr GunSpriteLayout SZENIT_LAYOUT = {.count = ANTI_AIRCRAFT_PACK_FRAMES,
                                           .wreckFirst = 384,
                                           .shadowFirst = 416,
                                           .look = GunLook::ANTI_AIRCRAFT};

// The pack of a gun kind (the frames of its look, in the groups of gun_pack_writer.h) with its colour
// file in `col`. Each look is drawn once a process and copied after that.
std::vector<uint8_t> gunSpritePack(const GunSpriteLayout& layout, std::vector<uint8_t>& col);
// The colour file of the enemy's twin of a gun kind: the same pack in the enemy's paint.
std::vector<uint8_t> gunEnemyCol(const GunSpriteLayout& layout);
// The tow points of a gun: 32 screen points where the trail ends behind the gun, one per direction.
UnitPointTable gunTowPoints();

// The three kinds as the basic descriptions write them: type, name, layout and description lines.
struct GunKind {
    std::string type;
    std::string name;
    GunSpriteLayout layout;
    std::vector<std::string> lines;
};
const std::vector<GunKind>& gunKinds();

// Writes the three descriptions, their twins and their graphics files into the game folder and appends their
// list entries to `units`; false when a file cannot be written.
bool writeGunDescriptions(const DescWriter& writer, const std::string& folder,
                          std::vector<DescListEntry>& units);
