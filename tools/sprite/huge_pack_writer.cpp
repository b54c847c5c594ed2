#include "tools/sprite/huge_pack_writer.h"

#include "tools/sprite/hull_painter.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t QUARTER = DIRECTIONS / 4;
constexpr size_t MAX_COLOURS = 64;
// Every picture is drawn on one canvas around the unit's centre on the ground.
constexpr int32_t CANVAS_WIDTH = 216;
constexpr int32_t CANVAS_HEIGHT = 168;
constexpr IsoHot HOT = {108, 112};
// The arc points lie far from their record, so that rounding to whole pixels never moves a direction.
constexpr double ARC_POINT_DISTANCE = 256.0;

// The colours of the living pictures; faces turned from the light are drawn darker (hull_painter.h).
constexpr uint32_t CHASSIS_RGB = 0x2E2C2A;
constexpr uint32_t WHEEL_RGB = 0x9A2A1C;
constexpr uint32_t STEEL_WHEEL_RGB = 0x3C3A38;
constexpr uint32_t BEAM_RGB = 0xB8301C;
constexpr uint32_t BOILER_RGB = 0x24442C;
constexpr uint32_t BRASS_RGB = 0xC8A040;
constexpr uint32_t CAB_RGB = 0x2E5A36;
constexpr uint32_t BLACK_RGB = 0x181818;
constexpr uint32_t COAL_RGB = 0x0E0E0E;
constexpr uint32_t GLASS_RGB = 0x8CA4B4;
constexpr uint32_t ARMOUR_RGB = 0x4E5A52;
constexpr uint32_t ARMOUR_TOP_RGB = 0x687468;
constexpr uint32_t SLIT_RGB = 0x101010;
constexpr uint32_t WOOD_RGB = 0x7C3A24;
constexpr uint32_t ROOF_RGB = 0x6C6C6A;
constexpr uint32_t HULL_RGB = 0x5C646E;
constexpr uint32_t DECK_RGB = 0x9C8660;
constexpr uint32_t WATERLINE_RGB = 0x6A2A22;
constexpr uint32_t SUPER_RGB = 0x7E868E;

struct Geometry {
    double halfLength;
    double halfWidth;
    int32_t split; // screen height between the lower and the upper picture
};

Geometry geometryOf(HugeShape shape) {
    switch (shape) {
    case HugeShape::ENGINE:
        return {48, 13, 14};
    case HugeShape::GUN_WAGON:
        return {56, 14, 14};
    case HugeShape::CARRIAGE:
        return {48, 13, 16};
    case HugeShape::GUNBOAT:
        return {72, 22, 10};
    }
    return {48, 13, 14};
}

// The wagons look the same from both ends.
int32_t drawnFacing(const HugeArt& art) {
    const bool symmetric = art.shape == HugeShape::GUN_WAGON || art.shape == HugeShape::CARRIAGE;
    return symmetric ? art.facing % 2 : art.facing & 3;
}

int32_t directionOf(const HugeArt& art) {
    return drawnFacing(art) * QUARTER;
}

// Wheels on both sides at the given places along the body.
void addWheels(std::vector<HullPart>& parts, double halfWidth, std::initializer_list<double> places, double radius,
               uint32_t rgb) {
    for (double side : {-1.0, 1.0})
        for (double a : places)
            parts.push_back(hullBox({a - radius, a + radius}, {side * halfWidth - 1.0, side * halfWidth + 1.0},
                                    {0, static_cast<int32_t>(2 * radius)}, rgb, rgb));
}

// A body rounded across its top and bottom, as a boiler is, from three boxes.
void addBoiler(std::vector<HullPart>& parts, HullSpan along, double radius, int32_t centre, uint32_t rgb,
               HullRole role = HullRole::BODY) {
    const auto r = static_cast<int32_t>(radius);
    const int32_t shoulder = static_cast<int32_t>(radius * 0.6);
    parts.push_back(hullBox(along, {-radius * 0.6, radius * 0.6}, {centre - r, centre - shoulder}, rgb, rgb, role));
    parts.push_back(hullBox(along, {-radius, radius}, {centre - shoulder, centre + shoulder}, rgb, rgb, role));
    parts.push_back(hullBox(along, {-radius * 0.6, radius * 0.6}, {centre + shoulder, centre + r}, rgb, rgb, role));
}

// The buffer beams at both ends.
void addBeams(std::vector<HullPart>& parts, double halfLength, double halfWidth) {
    parts.push_back(hullBox({halfLength - 3, halfLength}, {-halfWidth + 1, halfWidth - 1}, {5, 10}, BEAM_RGB, BEAM_RGB));
    parts.push_back(hullBox({-halfLength, -halfLength + 3}, {-halfWidth + 1, halfWidth - 1}, {5, 10}, BEAM_RGB, BEAM_RGB));
}

// A band of the trains' own colour along both sides.
void addMark(std::vector<HullPart>& parts, HullSpan along, double halfWidth, HullHeights heights) {
    parts.push_back(hullBox(along, {-halfWidth - 0.3, halfWidth + 0.3}, heights, HUGE_MARK_RGB, HUGE_MARK_RGB,
                            HullRole::MARK));
}

// A steam engine, its front at +along: a coal bunker and the cab behind, the boiler with its dome and
// chimney ahead, three red driving wheels a side.
std::vector<HullPart> engineParts() {
    std::vector<HullPart> parts;
    addWheels(parts, 12, {-36.0, 36.0}, 4, WHEEL_RGB);
    addWheels(parts, 12, {-10.0, 5.0, 20.0}, 7, WHEEL_RGB);
    parts.push_back(hullBox({-46, 46}, {-11, 11}, {5, 9}, CHASSIS_RGB, CHASSIS_RGB));
    addBeams(parts, 48, 12);
    // The bunker, heaped with coal.
    parts.push_back(hullBox({-46, -31}, {-12, 12}, {9, 22}, CAB_RGB, CAB_RGB));
    parts.push_back(hullBox({-45, -32}, {-10, 10}, {22, 24}, COAL_RGB, COAL_RGB, HullRole::FRAGILE));
    // The cab with its windows and roof.
    parts.push_back(hullBox({-31, -10}, {-12, 12}, {9, 31}, CAB_RGB, CAB_RGB));
    parts.push_back(hullBox({-28, -13}, {-12.4, 12.4}, {21, 27}, GLASS_RGB, GLASS_RGB, HullRole::GLASS));
    parts.push_back(hullBox({-33, -8}, {-14, 14}, {31, 33}, BLACK_RGB, BLACK_RGB, HullRole::FRAGILE));
    addMark(parts, {-31, -10}, 12, {12, 14});
    // The boiler, its bands, the smokebox, dome and chimney.
    addBoiler(parts, {-10, 40}, 9, 19, BOILER_RGB);
    for (double band : {2.0, 24.0})
        addBoiler(parts, {band, band + 2}, 9.4, 19, BRASS_RGB);
    addBoiler(parts, {40, 44}, 9, 19, BLACK_RGB);
    parts.push_back(hullBox({14, 20}, {-3, 3}, {27, 31}, BRASS_RGB, BRASS_RGB, HullRole::FRAGILE));
    parts.push_back(hullBox({34, 39}, {-2.5, 2.5}, {27, 39}, BLACK_RGB, BLACK_RGB, HullRole::FRAGILE));
    parts.push_back(hullBox({33, 40}, {-3.5, 3.5}, {39, 41}, BLACK_RGB, BLACK_RGB, HullRole::FRAGILE));
    return parts;
}

// An armoured wagon: a plated box on two bogies with firing slits along its sides, a ring at each end
// of the roof for a turret and a cupola between them.
std::vector<HullPart> gunWagonParts() {
    std::vector<HullPart> parts;
    addWheels(parts, 12.5, {-46.0, -34.0, 34.0, 46.0}, 5, STEEL_WHEEL_RGB);
    parts.push_back(hullBox({-54, 54}, {-12, 12}, {5, 9}, CHASSIS_RGB, CHASSIS_RGB));
    addBeams(parts, 56, 12);
    parts.push_back(hullBox({-52, 52}, {-14, 14}, {9, 21}, ARMOUR_RGB, ARMOUR_TOP_RGB));
    parts.push_back(hullBox({-20, 20}, {-14.4, 14.4}, {16, 18}, SLIT_RGB, SLIT_RGB, HullRole::FRAGILE));
    addMark(parts, {-52, 52}, 14, {11, 13});
    parts.push_back(hullBox({-50, 50}, {-12, 12}, {21, 23}, ARMOUR_TOP_RGB, ARMOUR_TOP_RGB));
    for (double ring : {-28.0, 28.0})
        parts.push_back(hullBox({ring - 9, ring + 9}, {-9, 9}, {23, 24}, SLIT_RGB, ARMOUR_RGB));
    parts.push_back(hullBox({-5, 5}, {-5, 5}, {23, 32}, ARMOUR_RGB, ARMOUR_TOP_RGB, HullRole::FRAGILE));
    return parts;
}

// A passenger carriage: a wooden body with a row of windows on two bogies, under a grey roof with a
// raised middle.
std::vector<HullPart> carriageParts() {
    std::vector<HullPart> parts;
    addWheels(parts, 12, {-38.0, -28.0, 28.0, 38.0}, 4.5, STEEL_WHEEL_RGB);
    parts.push_back(hullBox({-46, 46}, {-11, 11}, {5, 9}, CHASSIS_RGB, CHASSIS_RGB));
    addBeams(parts, 48, 12);
    parts.push_back(hullBox({-46, 46}, {-13, 13}, {9, 28}, WOOD_RGB, WOOD_RGB));
    for (int32_t k = -3; k <= 3; ++k)
        parts.push_back(hullBox({12.0 * k - 3.5, 12.0 * k + 3.5}, {-13.4, 13.4}, {17, 23}, GLASS_RGB, GLASS_RGB,
                                HullRole::GLASS));
    addMark(parts, {-46, 46}, 13, {11, 13});
    parts.push_back(hullBox({-47, 47}, {-14, 14}, {28, 30}, ROOF_RGB, ROOF_RGB, HullRole::FRAGILE));
    parts.push_back(hullBox({-38, 38}, {-5, 5}, {30, 33}, ROOF_RGB, ROOF_RGB, HullRole::FRAGILE));
    return parts;
}

// A river gunboat, its bow at +along: a grey hull narrowing to the bow over a red waterline, a wooden
// deck, the superstructure with its bridge, funnel and mast amidships, a gun mount at the stern; its
// turret stands on the foredeck.
std::vector<HullPart> gunboatParts() {
    std::vector<HullPart> parts;
    struct Section {
        HullSpan along;
        double halfWidth;
    };
    constexpr Section SECTIONS[] = {{{-72, 40}, 20}, {{40, 46}, 18}, {{46, 52}, 15}, {{52, 58}, 12},
                                    {{58, 64}, 9},   {{64, 69}, 6},  {{69, 72}, 3}};
    for (const Section& s : SECTIONS) {
        parts.push_back(hullBox(s.along, {-s.halfWidth + 1, s.halfWidth - 1}, {0, 2}, WATERLINE_RGB, WATERLINE_RGB));
        parts.push_back(hullBox(s.along, {-s.halfWidth, s.halfWidth}, {2, 10}, HULL_RGB, DECK_RGB));
    }
    addMark(parts, {-72, 40}, 20, {6, 8});
    parts.push_back(hullBox({-30, 10}, {-11, 11}, {10, 22}, SUPER_RGB, SUPER_RGB));
    parts.push_back(hullBox({0, 10}, {-9, 9}, {22, 28}, SUPER_RGB, SUPER_RGB, HullRole::FRAGILE));
    parts.push_back(hullBox({1, 9}, {-9.4, 9.4}, {24, 26}, GLASS_RGB, GLASS_RGB, HullRole::GLASS));
    parts.push_back(hullBox({-16, -8}, {-4, 4}, {22, 36}, BLACK_RGB, BLACK_RGB, HullRole::FRAGILE));
    parts.push_back(hullBox({-2, 0}, {-0.8, 0.8}, {28, 46}, BLACK_RGB, BLACK_RGB, HullRole::FRAGILE));
    // The stern gun behind its shield.
    parts.push_back(hullBox({-60, -54}, {-3, 3}, {10, 14}, SUPER_RGB, SUPER_RGB, HullRole::FRAGILE));
    parts.push_back(hullBox({-66, -60}, {-0.6, 0.6}, {12, 13}, BLACK_RGB, BLACK_RGB, HullRole::FRAGILE));
    return parts;
}

std::vector<HullPart> partsOf(HugeShape shape) {
    switch (shape) {
    case HugeShape::ENGINE:
        return engineParts();
    case HugeShape::GUN_WAGON:
        return gunWagonParts();
    case HugeShape::CARRIAGE:
        return carriageParts();
    case HugeShape::GUNBOAT:
        return gunboatParts();
    }
    return {};
}

// Scorch marks of a damaged body and the burnt wreck's, spread along its near side and roof.
std::vector<HullScorch> scorchesOf(const HugeArt& art, int32_t state) {
    const Geometry g = geometryOf(art.shape);
    std::vector<HullScorch> marks;
    if (state == 0)
        return marks;
    const double spots[] = {-0.55, -0.1, 0.35, 0.75};
    for (double spot : spots)
        marks.push_back({.along = spot * g.halfLength, .across = g.halfWidth, .up = 12.0, .radius = 7.0});
    for (double spot : spots)
        marks.push_back({.along = -spot * g.halfLength, .across = -g.halfWidth, .up = 14.0, .radius = 6.0});
    marks.push_back({.along = 0.1 * g.halfLength, .across = 0.0, .up = 24.0, .radius = 6.0});
    if (state == 2)
        for (double spot : spots)
            marks.push_back({.along = (spot + 0.2) * g.halfLength, .across = 0.0, .up = 24.0, .radius = 6.0});
    return marks;
}

// A state's lower and upper picture, painted together.
void paintState(const HugeArt& art, int32_t state, std::vector<ShadedFrame>& frames) {
    const Geometry g = geometryOf(art.shape);
    const HullLook look = state == 0 ? HullLook::INTACT : (state == 1 ? HullLook::DAMAGED : HullLook::WRECK);
    SpritePicture lower(CANVAS_WIDTH, CANVAS_HEIGHT);
    SpritePicture upper(CANVAS_WIDTH, CANVAS_HEIGHT);
    const auto split = static_cast<double>(g.split);
    paintHull({{&lower, {0.0, split}}, {&upper, {split, 1000.0}}}, HOT, directionOf(art), partsOf(art.shape), look);
    for (SpritePicture* picture : {&lower, &upper}) {
        scorchHull(*picture, HOT, directionOf(art), scorchesOf(art, state));
        frames.push_back({std::move(*picture), false});
    }
}

// The shadow of the body falls to the lower right: the ground plan swept along the light.
ShadedFrame shadowOf(const HugeArt& art) {
    const Geometry g = geometryOf(art.shape);
    SpritePicture picture(CANVAS_WIDTH, CANVAS_HEIGHT);
    const std::vector<IsoVec> plan = isoBox(directionOf(art), 0, 0, g.halfLength, g.halfWidth, 0);
    constexpr int32_t STEPS = 8;
    for (int32_t step = 0; step <= STEPS; ++step) {
        std::vector<IsoVec> moved = plan;
        for (IsoVec& v : moved)
            v = {v.x + 12.0 * step / STEPS, v.y + 7.0 * step / STEPS};
        isoFillPolygon(picture, HOT, moved, 0x000000);
    }
    return {std::move(picture), true};
}

struct DrawnHuge {
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
};

DrawnHuge drawHuge(const HugeArt& art) {
    std::vector<ShadedFrame> frames;
    frames.push_back(shadowOf(art));
    for (int32_t state = 0; state < HUGE_ART_STATES; ++state)
        paintState(art, state, frames);
    DrawnHuge drawn;
    drawn.frames = encodeShadedFrames(frames, HOT.x, HOT.y, MAX_COLOURS, drawn.palette);
    return drawn;
}

UnitPoint screenPoint(const HugeArt& art, double along, double across, double up) {
    return isoRounded(isoScreenAt(directionOf(art), along, across, up));
}

// Whether the side at `across` (+1 or -1) faces the viewer in this facing.
bool nearSide(const HugeArt& art, double across) {
    const IsoVec side = isoScreenAt(directionOf(art), 0, across, 0);
    return side.y > 0;
}

// A gun mount: its place on the body and the arc it covers, in directions relative to the front.
struct Mount {
    double along;
    double across;
    int32_t up;
    int32_t arcFrom;
    int32_t arcTo;
};

std::vector<Mount> mountsOf(HugeShape shape) {
    switch (shape) {
    case HugeShape::GUN_WAGON:
        // A machine gun behind the slits of each side, covering that side.
        return {{0, 14.5, 17, 2, 14}, {0, -14.5, 17, 18, 30}};
    case HugeShape::GUNBOAT:
        // The stern gun covers the water behind; the bridge wings' guns the sides.
        return {{-66, 0, 12, 6, 26}, {5, 10, 26, 2, 14}, {5, -10, 26, 18, 30}};
    default:
        return {};
    }
}

// The mounts ordered with the near side's first; how many those are.
std::vector<Mount> orderedMounts(const HugeArt& art, int32_t& nearCount) {
    std::vector<Mount> near;
    std::vector<Mount> far;
    for (const Mount& m : mountsOf(art.shape))
        (m.across != 0 && nearSide(art, m.across) ? near : far).push_back(m);
    nearCount = static_cast<int32_t>(near.size());
    near.insert(near.end(), far.begin(), far.end());
    return near;
}

int32_t turned(const HugeArt& art, int32_t relative) {
    return (directionOf(art) + relative) & (DIRECTIONS - 1);
}

HugeRecordPoints recordAt(UnitPoint at, int32_t arcStart, int32_t arcEnd) {
    if (arcStart == 0 && arcEnd == DIRECTIONS)
        return {.at = at, .arcFrom = at, .arcTo = at};
    return {.at = at, .arcFrom = hugeArcPoint(at, arcStart), .arcTo = hugeArcPoint(at, arcEnd)};
}
} // namespace

std::vector<std::vector<uint8_t>> drawHugeFrames(const HugeArt& art, SpritePalette& palette) {
    static MemoTable<HugeArt, DrawnHuge> drawn;
    const HugeArt key{art.shape, drawnFacing(art)};
    const DrawnHuge& made = drawn.get(key, [&key] { return drawHuge(key); });
    palette = made.palette;
    return made.frames;
}

HugeSize hugeArtSize(HugeShape shape) {
    const Geometry g = geometryOf(shape);
    return {static_cast<int32_t>(g.halfLength), static_cast<int32_t>(g.halfWidth)};
}

std::vector<HugeTurretRing> hugeTurretRings(const HugeArt& art) {
    switch (art.shape) {
    case HugeShape::GUN_WAGON:
        // Each ring fires all round but over the other turret.
        return {{28, 24, turned(art, 20), turned(art, 12), turned(art, 0)},
                {-28, 24, turned(art, 4), turned(art, 28), turned(art, 16)}};
    case HugeShape::GUNBOAT:
        // The foredeck turret cannot fire through the bridge behind it.
        return {{34, 10, turned(art, 20), turned(art, 12), turned(art, 0)}};
    default:
        return {};
    }
}

UnitPoint hugeArcPoint(UnitPoint at, int32_t direction) {
    // The reader turns the screen point to the map, (u, v) = (y + x / 2, y - x / 2), and counts an
    // arc point's direction from the far side: the point lies opposite the direction it stands for.
    const double u = at.y + std::floor(at.x / 2.0);
    const double v = at.y - std::floor(at.x / 2.0);
    const IsoVec along = isoAlong(direction);
    const double pu = u - ARC_POINT_DISTANCE * along.x;
    const double pv = v - ARC_POINT_DISTANCE * along.y;
    return {static_cast<int32_t>(std::lround(pu - pv)), static_cast<int32_t>(std::lround((pu + pv) / 2.0))};
}

int32_t hugeArtNearMounts(const HugeArt& art) {
    int32_t nearCount = 0;
    (void)orderedMounts(art, nearCount);
    return nearCount;
}

HugeHotFile hugeArtHot(const HugeArt& art) {
    const Geometry g = geometryOf(art.shape);
    const auto halfLength = static_cast<int32_t>(g.halfLength);
    const auto halfWidth = static_cast<int32_t>(g.halfWidth);
    const bool alongX = drawnFacing(art) % 2 == 0;
    HugeHotFile hot;
    // The box in map pixels around the centre; the ends as screen points along the axis.
    hot.boxA = alongX ? -halfLength : -halfWidth;
    hot.boxB = alongX ? halfLength : halfWidth;
    hot.boxC = alongX ? -halfWidth : -halfLength;
    hot.boxD = alongX ? halfWidth : halfLength;
    hot.front = isoRounded(isoScreenAt(alongX ? 0 : QUARTER, halfLength, 0));
    hot.rear = isoRounded(isoScreenAt(alongX ? 0 : QUARTER, -halfLength, 0));
    int32_t nearCount = 0;
    for (const Mount& m : orderedMounts(art, nearCount))
        hot.places.push_back(recordAt(screenPoint(art, m.along, m.across, m.up), turned(art, m.arcFrom),
                                      turned(art, m.arcTo)));
    for (const HugeTurretRing& ring : hugeTurretRings(art))
        hot.turrets.push_back(recordAt(screenPoint(art, ring.along, 0, 0), ring.arcStart, ring.arcEnd));
    // Where units board and leave: beside the doors, clear of the body (a ship's at the banks).
    const double beside = art.shape == HugeShape::GUNBOAT ? 34.0 : g.halfWidth + 10.0;
    const std::vector<double> doors = art.shape == HugeShape::CARRIAGE ? std::vector<double>{-30.0, 30.0}
                                      : art.shape == HugeShape::ENGINE ? std::vector<double>{-20.0}
                                                                       : std::vector<double>{-12.0};
    for (double side : {1.0, -1.0})
        for (double door : doors)
            hot.lists[0].push_back(screenPoint(art, door, side * beside, 0));
    // Tracks behind the bogies, or the bow wave and the wake.
    if (art.shape == HugeShape::GUNBOAT) {
        hot.lists[1] = {screenPoint(art, g.halfLength - 6, 0, 0), screenPoint(art, -g.halfLength + 2, 0, 0)};
        hot.lists[2] = {screenPoint(art, -12, 0, 37)};
    } else {
        hot.lists[1] = {screenPoint(art, g.halfLength - 10, 0, 0), screenPoint(art, -g.halfLength + 10, 0, 0)};
        if (art.shape == HugeShape::ENGINE)
            hot.lists[2] = {screenPoint(art, 36.5, 0, 42)};
    }
    return hot;
}
