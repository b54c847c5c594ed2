#pragma once
// What the generated vehicle packs draw alike: solid boxes and wheels raised from the ground, shadows
// fallen to the lower right, the colours every vehicle shares, and a whole pack drawn and encoded once a
// process.
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <functional>
#include <vector>

constexpr uint32_t VEHICLE_TYRE_RGB = 0x222220;
constexpr uint32_t VEHICLE_GLASS_RGB = 0x90A8B8;
constexpr uint32_t VEHICLE_WRECK_RGB = 0x4A4440;
constexpr uint32_t VEHICLE_WRECK_DARK_RGB = 0x302C2A;
constexpr uint32_t VEHICLE_WRECK_LIGHT_RGB = 0x5E5650;
constexpr uint32_t VEHICLE_SCORCH_RGB = 0x181410;
constexpr uint32_t VEHICLE_SHADOW_MARK = 0x000000;

// A solid box of the plan raised from `bottom` to `top`, its top face in its own colour.
void isoBlock(SpritePicture& picture, IsoHot hot, int32_t d, double a, double c, double halfLength,
              double halfWidth, int32_t bottom, int32_t top, uint32_t side, uint32_t roof);
// A tyre of the radius standing on the ground at (a, c).
void isoWheel(SpritePicture& picture, IsoHot hot, int32_t d, double a, double c, double radius);
// Pointing away from the viewer: the vehicle's rear is nearer than its front.
bool isoPointsAway(int32_t d);
// The ground corners moved to where their shadow falls, to the lower right.
std::vector<IsoVec> isoShadowed(std::vector<IsoVec> corners);

// A blot on the ground: an oval of the plan around (a, c) along direction d (half length and half
// width in map pixels), moved by (dx, dy) screen pixels (where a shadow falls). Its outline wobbles, so
// that no side of it is straight, and its outer half is broken by a fixed grain that thins toward the
// edge, so that it fades rather than ends: the core colour in the middle, the mid colour out to three
// quarters and the rim colour beyond.
// A shadow mask gives all three the mark.
struct IsoGroundBlot {
    double a;
    double c;
    double halfLength;
    double halfWidth;
    double dx = 0.0;
    double dy = 0.0;
    uint32_t core;
    uint32_t mid;
    uint32_t rim;
};
void isoGroundBlot(SpritePicture& picture, IsoHot hot, int32_t d, const IsoGroundBlot& blot);
// The shadow mask of a wreck of the plan (half length, half width around the ground point): a ragged
// blot fallen to the lower right as the living vehicle's shadow falls, without a straight edge.
void isoWreckShadow(SpritePicture& picture, IsoHot hot, int32_t d, double halfLength, double halfWidth);

// A vehicle pack's encoded frames and the palette they share.
struct DrawnVehiclePack {
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
};
// The pack of `count` frames that `make(i)` draws around the hot point, encoded in at most the 64
// colours that the 6-bit drawers read; made on the first call for the table's count and kept after.
const DrawnVehiclePack& drawVehiclePack(MemoTable<int32_t, DrawnVehiclePack>& drawn, int32_t count,
                                        IsoHot hot, const std::function<ShadedFrame(int32_t)>& make);
