#pragma once
// The towed guns of the basic descriptions: an anti-tank gun ("pak"), a howitzer ("howitzer") and an
// anti-aircraft gun ("flak"), each with its generated ".hot", ".pck" and ".col". Their crew soldier is
// the description "art", written with the infantry; their weapons fire the basic shots "shell" and
// "bullet".
#include "tools/desc/desc_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// The pictures of one gun kind, entry by entry as the kind's sprite table holds them.
struct GunSpriteLayout {
    int32_t count;       // 352, or 448 for the anti-aircraft gun
    int32_t wreckFirst;  // 32 wreck pictures by direction
    int32_t shadowFirst; // their 32 shadows

    friend auto operator<=>(const GunSpriteLayout&, const GunSpriteLayout&) = default;
};
constexpr GunSpriteLayout GUN_LAYOUT = {.count = 352, .wreckFirst = 288, .shadowFirst = 320};
constexpr GunSpriteLayout SZENIT_LAYOUT = {.count = 448, .wreckFirst = 384, .shadowFirst = 416};

// The pack of a gun kind: gun pictures by direction (32 per group) up to the wreck, the wreck and its
// shadow by direction, more gun pictures after them. The colour file goes to `col`. Each layout is
// drawn once a process and copied after that.
std::vector<uint8_t> gunSpritePack(const GunSpriteLayout& layout, std::vector<uint8_t>& col);
// The tow points of a gun: 32 screen points on a small circle behind the gun, one per direction.
UnitPointTable gunTowPoints();

// Writes the three descriptions and their graphics files into the game folder and appends their
// list entries to `units`; false when a file cannot be written.
bool writeGunDescriptions(const DescWriter& writer, const std::string& folder,
                          std::vector<DescListEntry>& units);
