#pragma once
// Drawing vehicles for the isometric view: an offset along and across one of the 32 directions of the
// map, raised above the ground, becomes a screen offset (map step (mx, my) shows as (mx - my,
// (mx + my) / 2)); convex polygons and lines two pixels thick are drawn around a picture's hot point.
#include "tools/sprite/sprite_picture.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <vector>

constexpr int32_t ISO_DIRECTIONS = 32;

struct IsoVec {
    double x;
    double y;
};

// The picture's pixel that stands for offset (0, 0).
struct IsoHot {
    int32_t x;
    int32_t y;
};

// Direction d along the map: 0 along +x, turning toward +y.
IsoVec isoAlong(int32_t d);
// A map offset `a` along direction d and `c` across it, as a screen offset raised by `up` pixels.
IsoVec isoScreenAt(int32_t d, double a, double c, double up = 0.0);
UnitPoint isoRounded(IsoVec v);
// The four corners of a box of the plan (half length along d, half width across) around (a, c),
// raised.
std::vector<IsoVec> isoBox(int32_t d, double a, double c, double halfLength, double halfWidth, double up);
// Fills the convex polygon (screen offsets from the hot point, in order around it); pixels outside the
// picture are dropped.
void isoFillPolygon(SpritePicture& picture, IsoHot hot, const std::vector<IsoVec>& corners, uint32_t rgb);
// A line two pixels thick between two screen offsets.
void isoDrawLine(SpritePicture& picture, IsoHot hot, IsoVec from, IsoVec to, uint32_t rgb);
