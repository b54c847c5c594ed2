/*
 * Turns a plane's measurements into numbered picture frames and into per-heading point lists. A
 * frame number is split into a heading and a look, and then a body, a shadow or a landing gear is
 * painted on a fresh canvas whose size depends on the shape alone. Parts pass through one painter
 * that turns, raises and projects them, and later parts cover earlier ones, so the order of the
 * calls is the depth order. Smoke and gun points use the same projection and wing geometry, so a
 * change to either moves pictures and points together.
 */
#include "tools/sprite/plane_drawing.h"

#include "tools/sprite/vehicle_drawing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double GEAR_HEIGHT = 3.0;      // the ground form's body above the ground
constexpr double GROUND_SHADOW_DX = 4.0; // the ground form's shadow falls to the lower right
constexpr double GROUND_SHADOW_DY = 2.0;
constexpr double PROPELLER_RADIUS = 3.5;
constexpr double NACELLE_HALF_LENGTH = 3.5;
constexpr double NACELLE_HALF_WIDTH = 1.4;
constexpr double BROKEN_WING_SHARE = 0.55; // what is left of the wreck's broken wing
// Spare pixels on each side, which leave room for the one pixel rim and for the ground shadow's
// shift of (4, 2).
constexpr int32_t CANVAS_MARGIN = 8;

constexpr uint32_t GLASS_RGB = 0x8CB4D0;
constexpr uint32_t PROPELLER_DISC_RGB = 0xB4B4AC;
constexpr uint32_t BLADE_RGB = 0x2C2C28;
constexpr uint32_t STRUT_RGB = 0x505048;
constexpr uint32_t MARKING_RGB = 0xE8E4D8;
constexpr uint32_t MARKING_CENTRE_RGB = 0xB02818;

// FLYING and ROLLING blur the propellers and STANDING shows still blades; ROLLING and STANDING are
// raised by GEAR_HEIGHT, while FLYING and WRECKED are drawn at height 0.
enum class PlaneLook : uint8_t { FLYING, ROLLING, STANDING, WRECKED };

uint32_t scaled(uint32_t rgb, double factor) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Without the clamp a brightened channel would spill into the next one: 0xC8 * 1.3 is 260
        // and becomes 255.
        const double channel = static_cast<double>((rgb >> shift) & 0xFF) * factor;
        out |= static_cast<uint32_t>(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return out;
}

// The colours one look draws in.
struct PlaneColours {
    uint32_t body, spine, wing, nacelle, outline;
};

// A wreck ignores the shape's paint, so wrecks of all shapes share their colours; the other three
// looks share one set derived from the shape.
PlaneColours coloursOf(const PlaneShape& shape, PlaneLook look) {
    if (look == PlaneLook::WRECKED)
        return {VEHICLE_WRECK_RGB, VEHICLE_WRECK_LIGHT_RGB, VEHICLE_WRECK_DARK_RGB, VEHICLE_SCORCH_RGB,
                VEHICLE_SCORCH_RGB};
    return {shape.bodyRgb, scaled(shape.bodyRgb, 1.3), shape.wingRgb, scaled(shape.bodyRgb, 0.6),
            scaled(shape.bodyRgb, 0.35)};
}

// A plan point at heading `heading` (radians, 0 along +x, turning toward +y) as a screen offset.
IsoVec planToScreen(double heading, double along, double across, double up) {
    // The point is first turned on the map, then projected. At heading 0, 10 forward lands at (10,
    // 5) and 10 to the right at (-10, 5); `up` is subtracted because screen y grows downward.
    const double mx = along * std::cos(heading) - across * std::sin(heading);
    const double my = along * std::sin(heading) + across * std::cos(heading);
    return {mx - my, (mx + my) / 2.0 - up};
}

struct PlanCorner {
    double along, across;
};

// Draws plan polygons into one picture at one heading, height and screen shift.
class PlanPainter {
  public:
    // The picture is held by reference and must outlive the painter. `up` is the height of the
    // whole plane, to which each part adds its own raise.
    PlanPainter(SpritePicture& picture, IsoHot hot, double heading, double up, IsoVec shift = {0.0, 0.0})
        : picture_(picture), hot_(hot), heading_(heading), up_(up), shift_(shift) {}

    void fill(const std::vector<PlanCorner>& corners, uint32_t rgb, double raise = 0.0) const {
        std::vector<IsoVec> screen;
        screen.reserve(corners.size());
        for (const PlanCorner& c : corners)
            screen.push_back(at(c.along, c.across, raise));
        isoFillPolygon(picture_, hot_, screen, rgb);
    }
    // A box of the plan around (along, across).
    void box(double along, double across, double halfLength, double halfWidth, uint32_t rgb,
             double raise = 0.0) const {
        fill({{along + halfLength, across - halfWidth},
              {along + halfLength, across + halfWidth},
              {along - halfLength, across + halfWidth},
              {along - halfLength, across - halfWidth}},
             rgb, raise);
    }
    // A polygon given by its screen offsets.
    void fillScreen(const std::vector<IsoVec>& corners, uint32_t rgb) const {
        // Corners made by at() already contain height and shift, so nothing is added here.
        isoFillPolygon(picture_, hot_, corners, rgb);
    }
    IsoVec at(double along, double across, double raise = 0.0) const {
        const IsoVec v = planToScreen(heading_, along, across, up_ + raise);
        // The shift is added after the projection, so it moves the drawing the same way on screen
        // at every heading.
        return {v.x + shift_.x, v.y + shift_.y};
    }
    // A line one pixel wide between two screen offsets.
    void line(IsoVec from, IsoVec to, uint32_t rgb) const {
        // The added 1 keeps steps above zero when both ends coincide, so the division below is
        // always defined.
        const int32_t steps =
            static_cast<int32_t>(std::ceil(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)))) + 1;
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            // Offsets are often negative; floor rounds them all the same way, where a plain cast
            // would pull both sides toward the hot point.
            const auto x = static_cast<int32_t>(std::floor(from.x + (to.x - from.x) * t)) + hot_.x;
            const auto y = static_cast<int32_t>(std::floor(from.y + (to.y - from.y) * t)) + hot_.y;
            if (x >= 0 && y >= 0 && x < picture_.width && y < picture_.height)
                picture_.at(x, y) = rgb;
        }
    }

  private:
    SpritePicture& picture_;
    IsoHot hot_;
    double heading_;
    double up_;
    IsoVec shift_;
};

// One wing, tailplane half or the like: root at the fuselage, tip outward on the side (+1 right, -1 left).
std::vector<PlanCorner> wingHalf(double rootLeading, double rootChord, double tipChord, double rootAcross,
                                 double halfSpan, double sweep, double side) {
    // The corners go round the edge: root front, tip front, tip back, root back. The default wing
    // gives along values 3, 2, -1 and -3.
    return {{rootLeading, side * rootAcross},
            {rootLeading - sweep, side * halfSpan},
            {rootLeading - sweep - tipChord, side * halfSpan},
            {rootLeading - rootChord, side * rootAcross}};
}

std::vector<PlanCorner> fuselage(const PlaneShape& s) {
    // The outline widens from a blunt nose to the full width, then tapers to the tail. With the
    // default length of 24 the full width lies at 12 - 0.2 * 12 = 9.6 and the taper's corner at
    // -12 + 0.35 * 12 = -7.8.
    const double w = s.bodyHalfWidth;
    return {{s.noseAlong, -0.45 * w},
            {s.noseAlong, 0.45 * w},
            {s.noseAlong - 0.2 * (s.noseAlong - s.tailAlong) / 2.0, w},
            {s.tailAlong + 0.35 * (s.noseAlong - s.tailAlong) / 2.0, 0.7 * w},
            {s.tailAlong, 0.3 * w},
            {s.tailAlong, -0.3 * w},
            {s.tailAlong + 0.35 * (s.noseAlong - s.tailAlong) / 2.0, -0.7 * w},
            {s.noseAlong - 0.2 * (s.noseAlong - s.tailAlong) / 2.0, -w}};
}

double wingSpanOf(const PlaneShape& s, double side, PlaneLook look) {
    // The wreck lost the outer part of its right wing.
    return look == PlaneLook::WRECKED && side > 0 ? s.wingHalfSpan * BROKEN_WING_SHARE : s.wingHalfSpan;
}

// Where an engine's nacelle sits along: in the nose, or hung ahead of the wing's leading edge.
double nacelleAlong(const PlaneShape& s, double across) {
    // Exactly 0 is the mark for a nose engine, so the comparison needs no tolerance.
    if (across == 0.0)
        return s.noseAlong - NACELLE_HALF_LENGTH;
    // The leading edge falls back evenly toward the tip: with the default wing an engine at 7 of
    // 14 sits at 3 - 0.5 + 1 = 3.5. The half span must not be zero.
    const double share = std::abs(across) / s.wingHalfSpan;
    return s.wingAlong - s.wingSweep * share + 1.0;
}

// The flat silhouette of wings, tailplane, fuselage and engines, each part in its colour.
void paintPlan(const PlanPainter& p, const PlaneShape& s, PlaneLook look, const PlaneColours& c, bool mask) {
    const uint32_t wingRgb = mask ? VEHICLE_SHADOW_MARK : c.wing;
    for (double side : {-1.0, 1.0}) {
        // The sweep shrinks with the span, so a broken wing keeps the slope of its leading edge:
        // 7.7 of 14 leaves 0.55 of a sweep of 1.
        p.fill(wingHalf(s.wingAlong, s.wingRootChord, s.wingTipChord, 0.0, wingSpanOf(s, side, look),
                        s.wingSweep * wingSpanOf(s, side, look) / s.wingHalfSpan, side),
               wingRgb);
        // A sweep of 0.4 and a tip of 0.6 of the chord add up to the whole chord, so the
        // tailplane's trailing edge is straight, 1 ahead of the tail's end.
        p.fill(wingHalf(s.tailAlong + s.tailChord + 1.0, s.tailChord, s.tailChord * 0.6, 0.0, s.tailHalfSpan,
                        s.tailChord * 0.4, side),
               wingRgb);
    }
    if (!mask && look != PlaneLook::WRECKED) {
        // Roundels near the wing tips.
        for (double side : {-1.0, 1.0}) {
            // Three quarters of the sweep and 0.6 of the tip chord back from the root's leading
            // edge is near the middle of the wing's depth there: 0.45 for the default shape.
            const double along = s.wingAlong - s.wingSweep * 0.75 - s.wingTipChord * 0.6;
            p.box(along, side * s.wingHalfSpan * 0.72, 1.3, 1.3, MARKING_RGB);
            p.box(along, side * s.wingHalfSpan * 0.72, 0.5, 0.5, MARKING_CENTRE_RGB);
        }
    }
    for (double across : s.engines) {
        if (across == 0.0)
            continue;
        // An engine beyond the break goes with the lost part of the right wing; those on the left
        // have negative positions and stay.
        if (look == PlaneLook::WRECKED && across > s.wingHalfSpan * BROKEN_WING_SHARE)
            continue;
        p.box(nacelleAlong(s, across), across, NACELLE_HALF_LENGTH, NACELLE_HALF_WIDTH,
              mask ? VEHICLE_SHADOW_MARK : c.nacelle, 0.5);
    }
    // Both wing halves and both tailplane halves meet on the axis, so the fuselage comes last to
    // cover the joint.
    p.fill(fuselage(s), mask ? VEHICLE_SHADOW_MARK : c.body, 0.8);
}

// What stands out of the silhouette: the spine, the cockpit, the fin and the propellers.
void paintDetails(const PlanPainter& p, const PlaneShape& s, PlaneLook look, const PlaneColours& c) {
    const double length = s.noseAlong - s.tailAlong;
    // Raises grow from the fuselage's 0.8 to 1.2 for the spine and 1.5 for the glass, so each lies
    // on top of the part below it.
    p.box(s.tailAlong + length * 0.5, 0.0, length * 0.32, s.bodyHalfWidth * 0.3, c.spine, 1.2);
    if (look != PlaneLook::WRECKED)
        p.box(s.noseAlong - length * 0.16, 0.0, length * 0.06, s.bodyHalfWidth * 0.55, GLASS_RGB, 1.5);
    // The fin: a vertical plate over the tail, drawn as its outline and a stroke at its trailing edge.
    const double finBase = s.tailAlong + s.tailChord + 2.0;
    const double finHeight = look == PlaneLook::WRECKED ? s.finHeight * 0.5 : s.finHeight;
    const IsoVec rootFront = p.at(finBase, 0.0, 1.0);
    const IsoVec rootBack = p.at(s.tailAlong + 0.5, 0.0, 1.0);
    // The top's front corner lies behind the base's, which slopes the leading edge: -10 above -7
    // for the default tail.
    const IsoVec topFront = p.at(s.tailAlong + 2.0, 0.0, 1.0 + finHeight);
    const IsoVec topBack = p.at(s.tailAlong + 0.5, 0.0, 1.0 + finHeight);
    p.fillScreen({rootFront, topFront, topBack, rootBack}, c.spine);
    // At heading pi / 4 all four corners fall into one screen column and the polygon has no width;
    // the strokes still show the fin.
    p.line(rootFront, topFront, c.spine);
    p.line(rootBack, topBack, c.outline);
    p.line(topFront, topBack, c.spine);
    if (look == PlaneLook::WRECKED)
        return;
    for (double across : s.engines) {
        // The propeller stands just ahead of the nose or the nacelle's front end, at 12.8 for a
        // default nose engine.
        const double front =
            across == 0.0 ? s.noseAlong + 0.8 : nacelleAlong(s, across) + NACELLE_HALF_LENGTH + 0.6;
        if (look == PlaneLook::STANDING) {
            // Two still blades, slanted across the disc.
            p.line(p.at(front, across - PROPELLER_RADIUS, 1.5), p.at(front, across + PROPELLER_RADIUS, 0.5),
                   BLADE_RGB);
        } else {
            // A spinning propeller is a thin plate across the heading, as wide as the still
            // blades.
            p.box(front, across, 0.4, PROPELLER_RADIUS, PROPELLER_DISC_RGB, 1.0);
        }
        p.box(front, across, 0.6, 0.6, BLADE_RGB, 1.0); // the spinner
    }
}

// The dark rim that keeps the plane readable over any ground: every empty pixel beside the picture.
void outline(SpritePicture& picture, uint32_t rgb) {
    // The test reads a copy, since rim pixels written into the picture would otherwise count as
    // plane and spread the rim further. Diagonal neighbours do not count, which keeps it thin.
    const SpritePicture before = picture;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            if (!before.transparentAt(x, y, SPRITE_KEY_RGB))
                continue;
            const bool beside = (x > 0 && !before.transparentAt(x - 1, y, SPRITE_KEY_RGB)) ||
                                (x + 1 < picture.width && !before.transparentAt(x + 1, y, SPRITE_KEY_RGB)) ||
                                (y > 0 && !before.transparentAt(x, y - 1, SPRITE_KEY_RGB)) ||
                                (y + 1 < picture.height && !before.transparentAt(x, y + 1, SPRITE_KEY_RGB));
            if (beside)
                picture.at(x, y) = rgb;
        }
}

double planeRadius(const PlaneShape& s) {
    // The tip's rear corner is taken as the wing's reach, hypot(-1, 14) or about 14.04 for the
    // default shape.
    const double tip = std::hypot(s.wingAlong - s.wingSweep - s.wingTipChord, s.wingHalfSpan);
    return std::max({s.noseAlong + 1.0, -s.tailAlong, tip, s.tailHalfSpan}) + 2.0;
}

// The size every frame of the shape is drawn on: the plan turned any way, raised to its fin's top.
IsoHot canvasSize(const PlaneShape& s) {
    // A turned point at distance r reaches at most 1.42 r sideways and 0.71 r up or down on
    // screen, so 1.5 and 0.75 cover every heading. Each half is rounded up before doubling, so
    // sizes are even and the hot point is the exact middle: the default shape gets 66 x 58 and
    // (33, 29).
    const double r = planeRadius(s);
    return {static_cast<int32_t>(std::ceil(1.5 * r)) * 2 + 2 * CANVAS_MARGIN,
            static_cast<int32_t>(std::ceil(0.75 * r + s.finHeight + GEAR_HEIGHT)) * 2 + 2 * CANVAS_MARGIN};
}

SpritePicture blankCanvas(const PlaneShape& s) {
    const IsoHot size = canvasSize(s);
    return SpritePicture(size.x, size.y);
}

double flyingHeading(int32_t d64) {
    // Half the directions make half a turn, so d64 = 16 is pi / 2.
    return d64 * PI / (PLANE_FLYING_DIRECTIONS / 2);
}

double groundHeading(int32_t d) {
    return d * PI / (PLANE_GROUND_DIRECTIONS / 2);
}

SpritePicture drawBody(const PlaneShape& s, double heading, PlaneLook look) {
    SpritePicture picture = blankCanvas(s);
    const double up = look == PlaneLook::ROLLING || look == PlaneLook::STANDING ? GEAR_HEIGHT : 0.0;
    const PlanPainter p(picture, planeFrameHot(s), heading, up);
    const PlaneColours colours = coloursOf(s, look);
    paintPlan(p, s, look, colours, false);
    paintDetails(p, s, look, colours);
    // The rim must come last, because it is found from the finished silhouette, fin and propellers
    // included.
    outline(picture, colours.outline);
    return picture;
}

SpritePicture drawShadow(const PlaneShape& s, double heading, PlaneLook look, IsoVec shift) {
    SpritePicture picture = blankCanvas(s);
    // The shadow is drawn at height 0 even for a raised body, and without details or rim. The look
    // still matters, since a wreck's shadow has the short wing too.
    const PlanPainter p(picture, planeFrameHot(s), heading, 0.0, shift);
    paintPlan(p, s, look, coloursOf(s, look), true);
    return picture;
}

// The gear the ground form stands on: main wheels under the wing roots (or the inner engines) and a
// tail wheel, each on its strut.
SpritePicture drawBase(const PlaneShape& s, double heading) {
    SpritePicture picture = blankCanvas(s);
    const PlanPainter p(picture, planeFrameHot(s), heading, 0.0);
    // The full half span doubles as the sign that no engine was found to the right. Only positive
    // positions are searched, because the wheels are mirrored to both sides below.
    double mainAcross = s.wingHalfSpan;
    for (double across : s.engines)
        if (across > 0.0)
            mainAcross = std::min(mainAcross, across);
    if (mainAcross == s.wingHalfSpan)
        mainAcross = s.bodyHalfWidth + 2.0;
    const double mainAlong = s.wingAlong - s.wingRootChord * 0.4;
    for (double side : {-1.0, 1.0}) {
        // The strut ends one pixel above the height at which the body is drawn, so the two meet;
        // the wheel then covers its foot.
        p.line(p.at(mainAlong, side * mainAcross, 0.0), p.at(mainAlong, side * mainAcross, GEAR_HEIGHT + 1.0),
               STRUT_RGB);
        p.box(mainAlong, side * mainAcross, 1.4, 0.7, VEHICLE_TYRE_RGB, 0.5);
    }
    const double tailAlong = s.tailAlong + s.tailChord * 0.5;
    p.line(p.at(tailAlong, 0.0, 0.0), p.at(tailAlong, 0.0, GEAR_HEIGHT), STRUT_RGB);
    p.box(tailAlong, 0.0, 0.8, 0.5, VEHICLE_TYRE_RGB, 0.3);
    return picture;
}

std::vector<UnitPoint> flyingBlock(double along, double across) {
    std::vector<UnitPoint> block;
    // Point d belongs to flying frame d, as both take their heading from flyingHeading.
    for (int32_t d = 0; d < PLANE_FLYING_DIRECTIONS; ++d)
        block.push_back(isoRounded(planToScreen(flyingHeading(d), along, across, 0.0)));
    return block;
}
} // namespace

std::vector<uint32_t> planePaintColours(const PlaneShape& shape) {
    // FLYING stands for every look but the wreck, whose colours do not come from the shape.
    const PlaneColours c = coloursOf(shape, PlaneLook::FLYING);
    return {c.body, c.spine, c.wing, c.nacelle, c.outline};
}

IsoHot planeFrameHot(const PlaneShape& shape) {
    const IsoHot size = canvasSize(shape);
    return {size.x / 2, size.y / 2};
}

ShadedFrame drawPlaneFrame(const PlaneShape& shape, int32_t frame) {
    // The tests go upward through the frame ranges, and each relies on the earlier ones having
    // returned. The flag beside the picture is true for shadow masks only.
    if (frame < PLANE_FLYING_SHADOW_FRAME)
        return {drawBody(shape, flyingHeading(frame), PlaneLook::FLYING), false};
    if (frame < PLANE_BASE_FRAME)
        return {drawShadow(shape, flyingHeading(frame - PLANE_FLYING_SHADOW_FRAME), PlaneLook::FLYING, {}),
                true};
    if (frame < PLANE_GROUND_BODY_FRAME)
        return {drawBase(shape, groundHeading(frame - PLANE_BASE_FRAME)), false};
    // Frame 300 gives 140, so set 2 and d 12: the wreck's body at direction 12. Frame 340 gives d
    // 52, which is past the 32 bodies and so the wreck's shadow at direction 20.
    const int32_t inSets = frame - PLANE_GROUND_BODY_FRAME;
    const int32_t set = inSets / PLANE_GROUND_SET_STRIDE;
    const int32_t d = inSets % PLANE_GROUND_SET_STRIDE;
    constexpr PlaneLook LOOKS[PLANE_GROUND_SETS] = {PlaneLook::ROLLING, PlaneLook::STANDING,
                                                    PlaneLook::WRECKED};
    // The limit keeps a frame number past the last set inside the table, where it draws as a
    // wreck.
    const PlaneLook look = LOOKS[std::min(set, PLANE_GROUND_SETS - 1)];
    if (d < PLANE_GROUND_DIRECTIONS)
        return {drawBody(shape, groundHeading(d), look), false};
    return {drawShadow(shape, groundHeading(d - PLANE_GROUND_DIRECTIONS), look,
                       {GROUND_SHADOW_DX, GROUND_SHADOW_DY}),
            true};
}

std::vector<std::vector<UnitPoint>> planeSmokeBlocks(const PlaneShape& shape) {
    std::vector<std::vector<UnitPoint>> blocks;
    // Blocks follow the order of the shape's engines, and a shape without engines gives an empty
    // list.
    for (double across : shape.engines) {
        // Behind a wing engine's nacelle, or beside a nose engine's exhausts.
        const double along = across == 0.0 ? shape.noseAlong - 2.0 * NACELLE_HALF_LENGTH
                                           : nacelleAlong(shape, across) - NACELLE_HALF_LENGTH - 1.0;
        blocks.push_back(flyingBlock(along, across));
    }
    return blocks;
}

std::vector<std::vector<UnitPoint>> planeGunBlocks(const PlaneShape& shape) {
    if (shape.gunAcross <= 0.0)
        return {};
    // The muzzles just behind the wing's leading edge.
    const double along = shape.wingAlong - shape.wingSweep * shape.gunAcross / shape.wingHalfSpan - 1.0;
    return {flyingBlock(along, -shape.gunAcross), flyingBlock(along, shape.gunAcross)};
}

std::vector<std::vector<UnitPoint>> planeExitBlocks(const PlaneShape& shape) {
    if (shape.doorAcross <= 0.0)
        return {};
    std::vector<std::vector<UnitPoint>> blocks;
    for (double side : {-1.0, 1.0}) {
        // Map offsets of the ground beside the door, off the cells the plane stands on.
        std::vector<UnitPoint> block;
        for (int32_t d = 0; d < PLANE_GROUND_DIRECTIONS; ++d) {
            const double heading = groundHeading(d);
            // The point lies as far behind the plane's centre as it lies to the side. With a door
            // at 8 and direction 0 the left exit is (-8, -8) and the right one (-8, 8).
            const double along = -shape.doorAcross;
            const double across = side * shape.doorAcross;
            // Only the turn on the map is applied, not the screen projection, because these are
            // map offsets: the left exit above becomes (0, -11) at direction 8.
            block.push_back(
                {static_cast<int32_t>(std::lround(along * std::cos(heading) - across * std::sin(heading))),
                 static_cast<int32_t>(std::lround(along * std::sin(heading) + across * std::cos(heading)))});
        }
        blocks.push_back(block);
    }
    return blocks;
}
