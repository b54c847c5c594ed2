/*
 * Paints a turret from a few measures per shape, as filled octagons and lines on a fixed canvas,
 * and works out where its muzzles are. buildOf, barrelOffsets and barrelOf supply the geometry to
 * the pictures and the muzzle tables alike, so a changed measure moves both. drawTurret encodes
 * the intact and destroyed frames in one call, which gives them a common palette, and
 * drawTurretFrames keeps that result for each TurretArt.
 */
#include "tools/sprite/turret_pack_writer.h"

#include "tools/sprite/hull_painter.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

namespace {
constexpr size_t MAX_COLOURS = 64;
constexpr int32_t CANVAS_WIDTH = 104;
constexpr int32_t CANVAS_HEIGHT = 96;
// The pivot's ground point on the canvas: the middle column of 104, with 64 rows above it for the
// raised body and barrels. Drawing and encoding must use the same point.
constexpr IsoHot HOT = {52, 64};

// The wagons' armour, and the gunboat's grey.
constexpr uint32_t TURRET_SIDE_RGB = 0x4E5A52;
constexpr uint32_t TURRET_TOP_RGB = 0x687468;
constexpr uint32_t NAVAL_SIDE_RGB = 0x6E767E;
constexpr uint32_t NAVAL_TOP_RGB = 0x8A929A;
constexpr uint32_t BARREL_RGB = 0x262A22;
constexpr uint32_t SHADOW_RGB = 0x000000;

// The shape's measures in map pixels (radius, barrel) and screen pixels above the ring (heights).
struct Build {
    double radius;      // of the octagonal body
    int32_t height;     // of the body
    double barrelStart; // along the direction, from the pivot
    double barrelLength;
    int32_t barrelUp; // where the barrel leaves the body
    int32_t climb;    // how much higher the muzzle is than the breech
    double spacing;   // between twin barrels, across the direction
};

Build buildOf(TurretShape shape) {
    switch (shape) {
    case TurretShape::FIELD_GUN:
        return {10, 8, 7, 22, 5, 0, 0};
    case TurretShape::TWIN_FLAK:
        return {8, 5, 2, 13, 5, 10, 4};
    case TurretShape::TWIN_GUN:
        return {9, 7, 7, 18, 4, 0, 5};
    }
    return {10, 8, 7, 22, 5, 0, 0};
}

// The barrels' places across the direction, even about the middle: a spacing of 5 gives -2.5 and
// 2.5.
std::vector<double> barrelOffsets(TurretShape shape) {
    const Build b = buildOf(shape);
    if (turretBarrelCount(shape) == 1)
        return {0.0};
    return {-b.spacing / 2, b.spacing / 2};
}

// Four steps of 32 are 45 degrees, and the extra 2 makes a flat side, not a corner, face direction
// d: for d = 0 the corners lie at 2, 6 and so on to 30. The sum can reach 31 + 28 + 2 = 61, which
// isoScreenAt has to take as a further turn.
std::vector<IsoVec> octagon(int32_t d, double radius, double up) {
    std::vector<IsoVec> corners;
    for (int32_t k = 0; k < 8; ++k)
        corners.push_back(isoScreenAt(d + 4 * k + 2, radius, 0.0, up));
    return corners;
}

// A barrel's breech and muzzle as screen offsets; a wreck's barrel droops, shorter.
struct Barrel {
    IsoVec breech;
    IsoVec muzzle;
};
Barrel barrelOf(const TurretArt& art, int32_t d, double across, bool destroyed) {
    const Build b = buildOf(art.shape);
    const double up = art.raise + b.barrelUp;
    // A wrecked FIELD_GUN keeps 22 x 0.7 = 15.4 of its barrel, so its muzzle is 22.4 from the
    // pivot instead of 29. shadowPicture repeats the factor and must keep to it.
    const double length = destroyed ? b.barrelLength * 0.7 : b.barrelLength;
    const double climb = destroyed ? -3.0 : b.climb;
    return {isoScreenAt(d, b.barrelStart, across, up), isoScreenAt(d, b.barrelStart + length, across, up + climb)};
}

void drawBarrels(SpritePicture& picture, const TurretArt& art, int32_t d, bool destroyed) {
    for (double across : barrelOffsets(art.shape)) {
        const Barrel barrel = barrelOf(art, d, across, destroyed);
        isoDrawLine(picture, HOT, barrel.breech, barrel.muzzle,
                    destroyed ? VEHICLE_WRECK_DARK_RGB : BARREL_RGB);
    }
}

void drawBody(SpritePicture& picture, const TurretArt& art, int32_t d, bool destroyed) {
    const Build b = buildOf(art.shape);
    const bool naval = art.shape == TurretShape::TWIN_GUN;
    const uint32_t side = destroyed ? VEHICLE_WRECK_RGB : (naval ? NAVAL_SIDE_RGB : TURRET_SIDE_RGB);
    const uint32_t top = destroyed ? VEHICLE_WRECK_LIGHT_RGB : (naval ? NAVAL_TOP_RGB : TURRET_TOP_RGB);
    // The wall is a stack of octagons one pixel apart, drawn upwards: height 8 fills levels 0 to 7
    // and the top goes on level 8. The top's radius is 1 smaller, which leaves a rim in the side
    // colour.
    for (int32_t up = 0; up < b.height; ++up)
        isoFillPolygon(picture, HOT, octagon(d, b.radius, art.raise + up), side);
    isoFillPolygon(picture, HOT, octagon(d, b.radius - 1.0, art.raise + b.height), top);
    // A hatch behind the guns marks the turret's back.
    isoFillPolygon(picture, HOT, isoBox(d, -b.radius * 0.4, 0.0, 1.5, 1.5, art.raise + b.height), side);
}

SpritePicture bodyPicture(const TurretArt& art, int32_t d, bool destroyed) {
    SpritePicture picture(CANVAS_WIDTH, CANVAS_HEIGHT);
    // The barrels pointing away lie behind the body.
    if (isoPointsAway(d))
        drawBarrels(picture, art, d, destroyed);
    drawBody(picture, art, d, destroyed);
    if (!isoPointsAway(d))
        drawBarrels(picture, art, d, destroyed);
    if (destroyed) {
        const Build b = buildOf(art.shape);
        // Painted last, so that the scorching at the middle of the top is not covered by the body
        // or the barrels.
        scorchHull(picture, HOT, d, {{.along = 0, .across = 0, .up = art.raise + b.height + 0.0, .radius = 4.0}});
    }
    return picture;
}

// The body's and the barrels' shadow on the ground, thrown to the lower right as far as the ring is
// high.
SpritePicture shadowPicture(const TurretArt& art, int32_t d, bool destroyed) {
    SpritePicture picture(CANVAS_WIDTH, CANVAS_HEIGHT);
    const Build b = buildOf(art.shape);
    // A ring 15 pixels up throws the shadow 6 + 5 = 11 across and 4 + 3 = 7 down. Body and barrels
    // need the same shift, or they would come apart.
    const IsoVec thrown = {6.0 + art.raise / 3.0, 4.0 + art.raise / 5.0};
    std::vector<IsoVec> plan = octagon(d, b.radius, 0);
    for (IsoVec& v : plan)
        v = {v.x + thrown.x, v.y + thrown.y};
    isoFillPolygon(picture, HOT, plan, SHADOW_RGB);
    for (double across : barrelOffsets(art.shape)) {
        const double length = destroyed ? b.barrelLength * 0.7 : b.barrelLength;
        const IsoVec from = isoScreenAt(d, b.barrelStart, across, 0);
        const IsoVec to = isoScreenAt(d, b.barrelStart + length, across, 0);
        isoDrawLine(picture, HOT, {from.x + thrown.x, from.y + thrown.y}, {to.x + thrown.x, to.y + thrown.y},
                    SHADOW_RGB);
    }
    return picture;
}

struct DrawnTurret {
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
};

DrawnTurret drawTurret(const TurretArt& art) {
    std::vector<ShadedFrame> frames;
    // The order of these loops is the pack's layout, which TurretPackGroups numbers. The flag
    // beside each picture is true for a shadow.
    for (bool destroyed : {false, true}) {
        for (int32_t d = 0; d < TURRET_PACK_DIRECTIONS; ++d)
            frames.push_back({bodyPicture(art, d, destroyed), false});
        for (int32_t d = 0; d < TURRET_PACK_DIRECTIONS; ++d)
            frames.push_back({shadowPicture(art, d, destroyed), true});
    }
    DrawnTurret drawn;
    drawn.frames = encodeShadedFrames(frames, HOT.x, HOT.y, MAX_COLOURS, drawn.palette);
    return drawn;
}
} // namespace

int32_t turretBarrelCount(TurretShape shape) {
    return shape == TurretShape::FIELD_GUN ? 1 : 2;
}

std::vector<std::vector<uint8_t>> drawTurretFrames(const TurretArt& art, SpritePalette& palette) {
    static MemoTable<TurretArt, DrawnTurret> drawn;
    // The key is shape and raise together, so the same shape on a higher ring is drawn anew.
    const DrawnTurret& made = drawn.get(art, [&art] { return drawTurret(art); });
    palette = made.palette;
    return made.frames;
}

std::vector<UnitPointTable> turretBarrelTables(const TurretArt& art) {
    std::vector<UnitPointTable> tables;
    // The tables follow the order of barrelOffsets, and a point's place in its table is its
    // direction. They hold the intact barrels' muzzles only.
    for (double across : barrelOffsets(art.shape)) {
        UnitPointTable table;
        for (int32_t d = 0; d < TURRET_PACK_DIRECTIONS; ++d)
            table.push_back(isoRounded(barrelOf(art, d, across, false).muzzle));
        tables.push_back(std::move(table));
    }
    return tables;
}
