#include "tools/sprite/gun_pack_writer.h"

#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

#include <cmath>
#include <functional>

namespace {
constexpr int32_t DIRECTIONS = ISO_DIRECTIONS;
constexpr double TURN = 2.0 * 3.14159265358979323846;

// Every picture is drawn on one canvas around the gun's ground point; a raised barrel climbs high.
constexpr int32_t CANVAS_WIDTH = 80;
constexpr int32_t CANVAS_HEIGHT = 72;
constexpr IsoHot HOT = {40, 46};
// The 6-bit drawers read at most 64 colours.
constexpr size_t MAX_COLOURS = 64;

// Shadows fall to the lower right, a raised barrel's far beyond the gun.
constexpr double SHADOW_DX = 6.0;
constexpr double SHADOW_DY = 3.0;
constexpr double HIGH_SHADOW_DX = 12.0;
constexpr double HIGH_SHADOW_DY = 7.0;

constexpr uint32_t TYRE_RGB = 0x262622;
constexpr uint32_t HUB_RGB = 0x8A8A70;
constexpr uint32_t SHIELD_RGB = GUN_SHIELD_RGB;
constexpr uint32_t BARREL_RGB = 0x3A3E2C;
constexpr uint32_t BREECH_RGB = 0x5C6040;
constexpr uint32_t LOCK_RGB = 0x9A8A50;
constexpr uint32_t WRECK_RGB = 0x4C4238;
constexpr uint32_t WRECK_DARK_RGB = 0x3A3430;
constexpr uint32_t WRECK_LIGHT_RGB = 0x5A5048;
constexpr uint32_t RUST_RGB = 0x6A4028;
constexpr uint32_t SCORCH_RGB = 0x181410;
constexpr uint32_t SCORCH_EDGE_RGB = 0x2A221C;
constexpr uint32_t SCORCH_DEBRIS_RGB = 0x403428;
constexpr uint32_t SHADOW_MARK = 0x000000;

// The barrel as a tube from its breech to its muzzle: (along, height) of both ends in map pixels, how
// far it runs back in recoil, and whether it is drawn thick.
struct Tube {
    double a0, up0;
    double a1, up1;
    double recoil;
    bool thick;
};

// The shapes that make the kinds differ.
struct GunShape {
    double wheelAcross; // wheels on the axle at this distance from the middle
    double wheelRadius;
    bool shield;
    Tube barrel;
};

constexpr GunShape ANTI_TANK_SHAPE = {
    .wheelAcross = 7.0, .wheelRadius = 4.0, .shield = true, .barrel = {-4.0, 7.0, 16.0, 7.0, 3.0, false}};
// The howitzer's barrel is longer, thicker and raised; its wheels bigger.
constexpr GunShape HOWITZER_SHAPE = {
    .wheelAcross = 8.0, .wheelRadius = 5.0, .shield = false, .barrel = {-5.0, 7.0, 19.0, 14.0, 3.0, true}};
// The anti-aircraft gun's barrel lowered along the ground, and raised: short on the plan, climbing high.
constexpr Tube LOWERED_TUBE = {-4.0, 9.0, 17.0, 10.0, 2.5, false};
constexpr Tube RAISED_TUBE = {0.5, 9.0, 5.5, 28.0, 2.5, false};

SpritePicture canvas() {
    return SpritePicture(CANVAS_WIDTH, CANVAS_HEIGHT);
}

IsoVec at(int32_t d, double a, double c, double up = 0.0) {
    return isoScreenAt(d, a, c, up);
}

IsoVec shifted(IsoVec v, double dx, double dy) {
    return {v.x + dx, v.y + dy};
}

void fill(SpritePicture& picture, const std::vector<IsoVec>& corners, uint32_t rgb) {
    isoFillPolygon(picture, HOT, corners, rgb);
}

void line(SpritePicture& picture, IsoVec from, IsoVec to, uint32_t rgb) {
    isoDrawLine(picture, HOT, from, to, rgb);
}

// Pointing away from the viewer: drawn before what stands at its root.
bool pointsAway(int32_t d) {
    const IsoVec f = isoAlong(d);
    return f.x + f.y < 0;
}

// A wheel standing on the ground: a disc in the upright plane along the direction, across `c`, with a
// tyre a pixel thick and a light hub on its outer side.
void wheel(SpritePicture& picture, int32_t d, double a, double c, double radius) {
    const auto disc = [&](double across, double r, double centreUp) {
        std::vector<IsoVec> corners;
        for (int32_t k = 0; k < 12; ++k) {
            const double angle = TURN * k / 12;
            corners.push_back(at(d, a + r * std::cos(angle), across, centreUp + r * std::sin(angle)));
        }
        return corners;
    };
    const double outward = c < 0 ? -1.0 : 1.0;
    fill(picture, disc(c - 0.5 * outward, radius, radius), TYRE_RGB);
    fill(picture, disc(c + 0.5 * outward, radius, radius), TYRE_RGB);
    fill(picture, disc(c + 0.7 * outward, radius * 0.4, radius), HUB_RGB);
}

// Both wheels on their axle, the farther first.
void wheelsOnAxle(SpritePicture& picture, int32_t d, double a, double across, double radius, uint32_t axle) {
    const double farSide = at(d, a, -across).y < at(d, a, across).y ? -across : across;
    wheel(picture, d, a, farSide, radius);
    line(picture, at(d, a, -across, radius), at(d, a, across, radius), axle);
    wheel(picture, d, a, -farSide, radius);
}

// The base of the anti-tank gun and the howitzer: the split trail's two legs from the axle back to the
// spades on the ground, and the wheels.
SpritePicture basePicture(const GunShape& shape, int32_t d) {
    SpritePicture picture = canvas();
    for (double side : {-1.0, 1.0}) {
        line(picture, at(d, -1.0, side * 2.0, 3.0), at(d, -GUN_HITCH_BACK + 2.0, side * 4.5, 0.5),
             GUN_PAINT_DARK_RGB);
        fill(picture, isoBox(d, -GUN_HITCH_BACK + 1.5, side * 4.5, 1.0, 1.5, 0.0), GUN_PAINT_DARK_RGB);
    }
    wheelsOnAxle(picture, d, 0.0, shape.wheelAcross, shape.wheelRadius, GUN_PAINT_DARK_RGB);
    return picture;
}

// The shield: an upright plate across the gun in front of the axle, a pixel thick, with a dark rim on
// top; seen edge on it still shows as a post.
void shieldPlate(SpritePicture& picture, int32_t d) {
    constexpr int32_t BOTTOM = 4;
    constexpr int32_t TOP = 12;
    for (int32_t up = BOTTOM; up < TOP; ++up)
        fill(picture, isoBox(d, 1.8, 0, 0.5, 7.5, up), SHIELD_RGB);
    fill(picture, isoBox(d, 1.8, 0, 0.5, 7.5, TOP), GUN_PAINT_DARK_RGB);
}

// The carriage on the axle: the cradle box (and the shield). Moving, the travel lock holds the barrel:
// a bright bar from the top of the cradle back to the trail, over everything else.
SpritePicture carriagePicture(const GunShape& shape, int32_t d, bool moving) {
    SpritePicture picture = canvas();
    const double halfLength = shape.shield ? 3.0 : 4.5;
    const double halfWidth = shape.shield ? 2.5 : 3.0;
    // The shield stands in front of the cradle: seen from behind it hides it.
    if (shape.shield && pointsAway(d))
        shieldPlate(picture, d);
    for (int32_t up = 3; up < 7; ++up)
        fill(picture, isoBox(d, 0, 0, halfLength, halfWidth, up), GUN_PAINT_DARK_RGB);
    fill(picture, isoBox(d, 0, 0, halfLength, halfWidth, 7), GUN_PAINT_RGB);
    if (shape.shield && !pointsAway(d))
        shieldPlate(picture, d);
    if (moving)
        line(picture, at(d, 0, 0, 7.0), at(d, -10.0, 0, 2.0), LOCK_RGB);
    return picture;
}

// The ground under the wheels, the cradle and the trail; a gun being pushed holds its legs closer.
SpritePicture carriageShadow(const GunShape& shape, int32_t d, bool moving) {
    SpritePicture picture = canvas();
    const double w = shape.wheelAcross + 1.0;
    const double legs = moving ? 2.0 : 5.5;
    std::vector<IsoVec> outline = {at(d, shape.wheelRadius, -w),        at(d, shape.wheelRadius, w),
                                   at(d, -shape.wheelRadius, w),        at(d, -GUN_HITCH_BACK + 0.5, legs),
                                   at(d, -GUN_HITCH_BACK + 0.5, -legs), at(d, -shape.wheelRadius, -w)};
    for (IsoVec& v : outline)
        v = shifted(v, SHADOW_DX, SHADOW_DY);
    fill(picture, outline, SHADOW_MARK);
    if (shape.shield) {
        // The shield's shadow falls beyond it.
        std::vector<IsoVec> plate = isoBox(d, 2.0, 0, 1.5, 7.5, 0);
        for (IsoVec& v : plate)
            v = shifted(v, SHADOW_DX + 4.0, SHADOW_DY + 2.0);
        fill(picture, plate, SHADOW_MARK);
    }
    return picture;
}

// A tube between its two ends, run back along itself by `back` pixels; thick tubes are two lines side by
// side.
void tube(SpritePicture& picture, int32_t d, const Tube& t, double back, uint32_t rgb) {
    const double length = std::hypot(t.a1 - t.a0, t.up1 - t.up0);
    const double ua = (t.a1 - t.a0) / length;
    const double uu = (t.up1 - t.up0) / length;
    const double a0 = t.a0 - back * ua, up0 = t.up0 - back * uu;
    const double a1 = t.a1 - back * ua, up1 = t.up1 - back * uu;
    if (t.thick) {
        line(picture, at(d, a0, -0.7, up0), at(d, a1, -0.7, up1), rgb);
        line(picture, at(d, a0, 0.7, up0), at(d, a1, 0.7, up1), rgb);
    } else {
        line(picture, at(d, a0, 0, up0), at(d, a1, 0, up1), rgb);
    }
}

// Where a tube's muzzle is, run back or not.
IsoVec muzzle(int32_t d, const Tube& t, bool recoil) {
    const double length = std::hypot(t.a1 - t.a0, t.up1 - t.up0);
    const double back = recoil ? t.recoil : 0.0;
    return at(d, t.a1 - back * (t.a1 - t.a0) / length, 0, t.up1 - back * (t.up1 - t.up0) / length);
}

// The barrel turned to d on its breech block; in recoil it has run back.
SpritePicture barrelPicture(const Tube& t, int32_t d, bool recoil, double breechUp) {
    SpritePicture picture = canvas();
    const double back = recoil ? t.recoil : 0.0;
    const auto breech = [&] {
        fill(picture, isoBox(d, -back * 0.5, 0, 2.0, 1.5, breechUp), BREECH_RGB);
        fill(picture, isoBox(d, -back * 0.5, 0, 2.0, 1.5, breechUp + 1.0), BREECH_RGB);
    };
    if (!pointsAway(d))
        breech();
    tube(picture, d, t, back, BARREL_RGB);
    // The muzzle brake: a dark knot at the tip.
    const IsoVec tip = muzzle(d, t, recoil);
    fill(picture,
         {shifted(tip, -1.5, -0.5), shifted(tip, 1.5, -0.5), shifted(tip, 1.5, 1.5), shifted(tip, -1.5, 1.5)},
         GUN_PAINT_DARK_RGB);
    if (pointsAway(d))
        breech();
    return picture;
}

// The barrel's line on the ground under its breech, shifted as the shadows are.
SpritePicture barrelShadow(const Tube& t, int32_t d, bool recoil, double dx, double dy) {
    SpritePicture picture = canvas();
    const double back = recoil ? t.recoil : 0.0;
    line(picture, shifted(at(d, t.a0 - back, 0), dx, dy), shifted(at(d, t.a1 - back, 0), dx, dy),
         SHADOW_MARK);
    std::vector<IsoVec> breech = isoBox(d, -back * 0.5, 0, 2.0, 1.5, 0);
    for (IsoVec& v : breech)
        v = shifted(v, dx, dy);
    fill(picture, breech, SHADOW_MARK);
    return picture;
}

// Scorched ground around (a, 0): a ragged blot of soot, black in the middle and brown toward its
// broken rim.
void scorchGround(SpritePicture& picture, int32_t d, double a, double halfLength, double halfWidth) {
    isoGroundBlot(picture, HOT, d,
                  {.a = a,
                   .c = 0.0,
                   .halfLength = halfLength,
                   .halfWidth = halfWidth,
                   .core = SCORCH_RGB,
                   .mid = SCORCH_EDGE_RGB,
                   .rim = SCORCH_DEBRIS_RGB});
}

// What a destroyed gun leaves: scorched ground, a wheel lying flat, the other bent, the trail broken
// and the barrel drooping to the ground, all burnt.
SpritePicture remainsPicture(const GunShape& shape, int32_t d) {
    SpritePicture picture = canvas();
    scorchGround(picture, d, -3.0, 17.0, 14.0);
    std::vector<IsoVec> flat;
    for (int32_t k = 0; k < 8; ++k)
        flat.push_back(at(d, -4.0 + 3.5 * std::cos(TURN * k / 8),
                          shape.wheelAcross + 2.0 + 3.5 * std::sin(TURN * k / 8)));
    fill(picture, flat, TYRE_RGB);
    line(picture, at(d, -1.0, 2.0, 1.0), at(d, -8.0, 3.0, 0.5), WRECK_DARK_RGB);
    line(picture, at(d, -8.0, 3.0, 0.5), at(d, -14.0, 7.0, 0.0), RUST_RGB);
    line(picture, at(d, -1.0, -2.0, 1.0), at(d, -12.0, -5.0, 0.0), WRECK_DARK_RGB);
    wheel(picture, d, 0.0, -shape.wheelAcross, shape.wheelRadius - 1.0);
    for (int32_t up = 1; up < 4; ++up)
        fill(picture, isoBox(d, 0, 0, 3.0, 2.5, up), WRECK_RGB);
    if (shape.shield)
        fill(picture,
             {at(d, 2.0, -7.0, 1.0), at(d, 2.0, 5.0, 1.0), at(d, 4.0, 5.0, 6.0), at(d, 4.0, -6.0, 7.0)},
             WRECK_LIGHT_RGB);
    line(picture, at(d, -2.0, 0, 4.0), at(d, shape.barrel.a1 - 4.0, 2.5, 0.5), WRECK_LIGHT_RGB);
    return picture;
}

// A small dark patch where the remains lie, as ragged as the ground they lie on.
SpritePicture remainsShadow(int32_t d) {
    SpritePicture picture = canvas();
    isoGroundBlot(picture, HOT, d,
                  {.a = -2.0,
                   .c = 0.0,
                   .halfLength = 10.0,
                   .halfWidth = 8.0,
                   .dx = SHADOW_DX / 2,
                   .dy = SHADOW_DY / 2,
                   .core = SHADOW_MARK,
                   .mid = SHADOW_MARK,
                   .rim = SHADOW_MARK});
    return picture;
}

// The anti-aircraft gun's limber: a pair of wheels under each end of the platform.
SpritePicture limberPicture(int32_t d) {
    SpritePicture picture = canvas();
    // The pair behind the viewer's line first.
    const double first = pointsAway(d) ? 9.0 : -9.0;
    for (double a : {first, -first})
        wheelsOnAxle(picture, d, a, 6.0, 3.5, GUN_PAINT_DARK_RGB);
    return picture;
}

// The platform: a cross of beams with a pad at each end, the pedestal in the middle and a small shield.
SpritePicture platformPicture(int32_t d) {
    SpritePicture picture = canvas();
    for (int32_t up = 0; up < 2; ++up) {
        fill(picture, isoBox(d, 0, 0, 12.0, 1.5, up), GUN_PAINT_DARK_RGB);
        fill(picture, isoBox(d, 0, 0, 1.5, 11.0, up), GUN_PAINT_DARK_RGB);
    }
    fill(picture, isoBox(d, 0, 0, 12.0, 1.5, 2), GUN_PAINT_RGB);
    fill(picture, isoBox(d, 0, 0, 1.5, 11.0, 2), GUN_PAINT_RGB);
    for (const auto& [a, c] : {std::pair{12.0, 0.0}, {-12.0, 0.0}, {0.0, 11.0}, {0.0, -11.0}})
        fill(picture, isoBox(d, a, c, 1.5, 1.5, 0), GUN_PAINT_DARK_RGB);
    if (pointsAway(d))
        fill(picture,
             {at(d, 3.5, -5.0, 6.0), at(d, 3.5, 5.0, 6.0), at(d, 3.5, 4.5, 11.0), at(d, 3.5, -4.5, 11.0)},
             SHIELD_RGB);
    for (int32_t up = 3; up < 8; ++up)
        fill(picture, isoBox(d, 0, 0, 3.5, 3.5, up), GUN_PAINT_DARK_RGB);
    fill(picture, isoBox(d, 0, 0, 3.5, 3.5, 8), GUN_PAINT_RGB);
    if (!pointsAway(d))
        fill(picture,
             {at(d, 3.5, -5.0, 6.0), at(d, 3.5, 5.0, 6.0), at(d, 3.5, 4.5, 11.0), at(d, 3.5, -4.5, 11.0)},
             SHIELD_RGB);
    return picture;
}

// The platform's shadow: moving, one block over both limbers; standing, the cross.
SpritePicture platformShadow(int32_t d, bool moving) {
    SpritePicture picture = canvas();
    const auto shadowOf = [&](std::vector<IsoVec> corners) {
        for (IsoVec& v : corners)
            v = shifted(v, SHADOW_DX, SHADOW_DY);
        fill(picture, corners, SHADOW_MARK);
    };
    if (moving) {
        shadowOf(isoBox(d, 0, 0, 13.0, 7.0, 0));
    } else {
        shadowOf(isoBox(d, 0, 0, 13.0, 2.0, 0));
        shadowOf(isoBox(d, 0, 0, 2.0, 12.0, 0));
        shadowOf(isoBox(d, 0, 0, 4.0, 4.0, 0));
    }
    return picture;
}

const Tube& antiAircraftTube(int32_t set) {
    return set % 2 == 1 ? RAISED_TUBE : LOWERED_TUBE;
}

// The anti-aircraft gun's remains: the burnt cross and its barrel on the ground.
SpritePicture antiAircraftRemains(int32_t d) {
    SpritePicture picture = canvas();
    scorchGround(picture, d, 0.0, 18.0, 17.0);
    fill(picture, isoBox(d, 0, 0, 11.0, 1.5, 1), WRECK_DARK_RGB);
    fill(picture, isoBox(d + 3, 0, 0, 1.5, 9.0, 1), RUST_RGB);
    for (int32_t up = 1; up < 5; ++up)
        fill(picture, isoBox(d, 0, 0, 3.0, 3.0, up), WRECK_RGB);
    line(picture, at(d, -2.0, 0, 5.0), at(d, 13.0, 3.0, 0.5), WRECK_LIGHT_RGB);
    return picture;
}

// One picture of the pack, by its index, and whether it is a shadow.
using Frame = ShadedFrame;

Frame gunFrame(const GunShape& shape, int32_t i) {
    using G = GunPackGroups;
    const int32_t d = i % DIRECTIONS;
    const int32_t group = i - d;
    const Tube& t = shape.barrel;
    switch (group) {
    case G::BASE:
        return {basePicture(shape, d), false};
    case G::CARRIAGE_STANDING:
    case G::CARRIAGE_MOVING:
        return {carriagePicture(shape, d, group == G::CARRIAGE_MOVING), false};
    case G::CARRIAGE_SHADOW_STANDING:
    case G::CARRIAGE_SHADOW_MOVING:
        return {carriageShadow(shape, d, group == G::CARRIAGE_SHADOW_MOVING), true};
    case G::BARREL:
    case G::BARREL_RECOIL:
        return {barrelPicture(t, d, group == G::BARREL_RECOIL, t.up0 - 1.0), false};
    case G::BARREL_SHADOW:
    case G::BARREL_SHADOW_RECOIL:
        return {barrelShadow(t, d, group == G::BARREL_SHADOW_RECOIL, SHADOW_DX, SHADOW_DY), true};
    case G::REMAINS:
        return {remainsPicture(shape, d), false};
    default:
        return {remainsShadow(d), true};
    }
}

Frame antiAircraftFrame(int32_t i) {
    using G = AntiAircraftPackGroups;
    const int32_t d = i % DIRECTIONS;
    if (i < G::CARRIAGE)
        return {limberPicture(d), false};
    if (i < G::CARRIAGE_SHADOW_MOVING)
        return {platformPicture(d), false};
    if (i < G::BARREL_SETS)
        return {platformShadow(d, i < G::CARRIAGE_SHADOW_STANDING), true};
    if (i < G::BARREL_SHADOW_SETS) {
        const int32_t set = (i - G::BARREL_SETS) / DIRECTIONS;
        return {barrelPicture(antiAircraftTube(set), d, set >= 2, 7.0), false};
    }
    if (i < G::REMAINS) {
        const int32_t set = (i - G::BARREL_SHADOW_SETS) / DIRECTIONS;
        const bool raised = set % 2 == 1;
        return {barrelShadow(antiAircraftTube(set), d, set >= 2, raised ? HIGH_SHADOW_DX : SHADOW_DX,
                             raised ? HIGH_SHADOW_DY : SHADOW_DY),
                true};
    }
    if (i < G::REMAINS_SHADOW)
        return {antiAircraftRemains(d), false};
    return {remainsShadow(d), true};
}

int32_t frameCount(GunLook look) {
    return look == GunLook::ANTI_AIRCRAFT ? ANTI_AIRCRAFT_PACK_FRAMES : GUN_PACK_FRAMES;
}

Frame frameOf(GunLook look, int32_t i) {
    switch (look) {
    case GunLook::ANTI_TANK:
        return gunFrame(ANTI_TANK_SHAPE, i);
    case GunLook::HOWITZER:
        return gunFrame(HOWITZER_SHAPE, i);
    default:
        return antiAircraftFrame(i);
    }
}

// The drawing and encoding behind drawGunFrames, which keeps what this makes.
std::vector<std::vector<uint8_t>> drawFrames(GunLook look, SpritePalette& palette) {
    std::vector<Frame> frames;
    for (int32_t i = 0; i < frameCount(look); ++i)
        frames.push_back(frameOf(look, i));
    return encodeShadedFrames(frames, HOT.x, HOT.y, MAX_COLOURS, palette);
}

struct DrawnGun {
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
};

UnitPointTable tableOf(const std::function<UnitPoint(int32_t)>& point) {
    UnitPointTable table;
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        table.push_back(point(d));
    return table;
}

UnitPointTable muzzleTable(const Tube& t, bool recoil) {
    return tableOf([&](int32_t d) { return isoRounded(muzzle(d, t, recoil)); });
}
} // namespace

bool isGunShadowFrame(GunLook look, int32_t i) {
    if (i < 0 || i >= frameCount(look))
        return false;
    if (look == GunLook::ANTI_AIRCRAFT) {
        using G = AntiAircraftPackGroups;
        return (i >= G::CARRIAGE_SHADOW_MOVING && i < G::BARREL_SETS) ||
               (i >= G::BARREL_SHADOW_SETS && i < G::REMAINS) || i >= G::REMAINS_SHADOW;
    }
    using G = GunPackGroups;
    return (i >= G::CARRIAGE_SHADOW_STANDING && i < G::BARREL) || (i >= G::BARREL_SHADOW && i < G::REMAINS) ||
           i >= G::REMAINS_SHADOW;
}

std::vector<std::vector<uint8_t>> drawGunFrames(GunLook look, SpritePalette& palette) {
    static MemoTable<GunLook, DrawnGun> drawn;
    const DrawnGun& made = drawn.get(look, [look] {
        DrawnGun gun;
        gun.frames = drawFrames(look, gun.palette);
        return gun;
    });
    palette = made.palette;
    return made.frames;
}

SpritePalette gunEnemyPalette(const SpritePalette& own) {
    return enemyPaintPalette(own, {GUN_PAINT_RGB, GUN_PAINT_DARK_RGB, GUN_SHIELD_RGB});
}

std::vector<UnitPointTable> gunHotTables(GunLook look) {
    std::vector<UnitPointTable> tables;
    tables.push_back(tableOf([](int32_t d) { return isoRounded(isoScreenAt(d, -GUN_HITCH_BACK, 0)); }));
    if (look == GunLook::ANTI_AIRCRAFT) {
        for (int32_t recoil = 0; recoil < 2; ++recoil)
            for (int32_t lowered = 0; lowered < 2; ++lowered)
                tables.push_back(muzzleTable(lowered != 0 ? LOWERED_TUBE : RAISED_TUBE, recoil != 0));
        return tables;
    }
    const Tube& t = look == GunLook::HOWITZER ? HOWITZER_SHAPE.barrel : ANTI_TANK_SHAPE.barrel;
    tables.push_back(muzzleTable(t, false));
    tables.push_back(muzzleTable(t, true));
    return tables;
}
