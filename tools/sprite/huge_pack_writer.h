#pragma once
// Draws the sprite packs and information files of the trains and ships ("huge") for the isometric
// view: a steam engine, a gun wagon carrying two turret rings, a passenger carriage and a river
// gunboat. A huge unit never turns: each picture lies along one map axis and faces one of the four
// ways along it (the engine's chimney and the gunboat's bow lead; the wagons look the same both ways,
// so facings 0 and 2, and 1 and 3, draw alike). A pack holds seven frames: the shadow, then for each
// state (intact, damaged, destroyed) a lower and an upper picture. The lower one holds the running gear
// or the hull up to the waist, the upper one what stands above it: figures working beside the track and
// the turrets on the roof are drawn between the two. The information puts the box, the ends, the gun
// mounts, the turret rings and the boarding, trace and smoke points where the pictures show them.
#include "tools/sprite/huge_info_writer.h"
#include "tools/sprite/sprite_palette.h"

#include <compare>
#include <cstdint>
#include <vector>

enum class HugeShape : uint8_t { ENGINE, GUN_WAGON, CARRIAGE, GUNBOAT };

// A picture: the shape and the way its front faces, as a train's direction counts them (0 toward
// increasing map x, 1 increasing y, 2 decreasing x, 3 decreasing y).
struct HugeArt {
    HugeShape shape = HugeShape::ENGINE;
    int32_t facing = 0;

    friend auto operator<=>(const HugeArt&, const HugeArt&) = default;
};

constexpr int32_t HUGE_PACK_FRAMES = 7;
constexpr int32_t HUGE_PACK_SHADOW = 0;
constexpr int32_t HUGE_ART_STATES = 3; // intact, damaged, destroyed
// The pack's frame of a state's lower or upper picture.
constexpr int32_t hugePackFrame(int32_t state, bool upper) {
    return 1 + 2 * state + (upper ? 1 : 0);
}

// The colour that only the trains' and ships' pictures wear (a band along every living hull), so that
// a screenshot shows where they are. Wrecks keep none of it.
constexpr uint32_t HUGE_MARK_RGB = 0xE07818;

// The frames in the pack's order: pictures as 6-bit palette runs through `palette`, which the function
// fills, the shadow as a mask. Each picture is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawHugeFrames(const HugeArt& art, SpritePalette& palette);

// The half length and half width of the shape's box, in map pixels.
struct HugeSize {
    int32_t halfLength;
    int32_t halfWidth;
};
HugeSize hugeArtSize(HugeShape shape);

// A turret ring on the roof or deck: where along the body it stands (map pixels from the middle toward
// the front), how high its ring sits on screen, the arc it may turn through and the way it rests, as
// directions 0..31 of the map (start 0 and end 32: all round).
struct HugeTurretRing {
    int32_t along;
    int32_t raise;
    int32_t arcStart;
    int32_t arcEnd;
    int32_t defaultDirection;
};
std::vector<HugeTurretRing> hugeTurretRings(const HugeArt& art);

// The ".hot" contents: the box and ends, the gun mounts (the ones on the side nearer the viewer
// first: their flashes show over the upper picture), the turret rings at the ground point under each
// ring, and the point lists: where units board and leave, where the tracks or wakes show, and where
// smoke rises (the chimney's or the funnel's top).
HugeHotFile hugeArtHot(const HugeArt& art);
// The mounts of the first group in hugeArtHot: the ".inf" crew place count.
int32_t hugeArtNearMounts(const HugeArt& art);

// A screen point that a reader of the ".hot" turns into a map offset lying at `direction` (0..31)
// from the record at screen offset `at`, as the arc points of a place or turret record say it.
UnitPoint hugeArcPoint(UnitPoint at, int32_t direction);
