// The aircraft as drawn and as the game's own loaders read them from a folder the tools wrote: each
// plan seen nose first along every heading with its shadow under it, the ground form's sets on their
// gear, the classes told apart by size, the smoke, gun and exit points where the drawing puts engines,
// guns and doors; every description links its explosions, sounds and ground form and loads its 352
// frames in the encodings their drawers read.
#include "draw/sprite_frame.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/transport_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/avia_descriptions.h"
#include "tools/desc/transport_descriptions.h"
#include "tools/sprite/plane_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int32_t CELL = 32;
constexpr int32_t DEMO_MAP_CELLS = 64;
const char* const FILES[] = {"scout", "bomber", "fighter", "cargo"};

// The screen offset of a map offset (x - y, (x + y) / 2), raised.
struct Screen {
    double x, y;
};
Screen screenOf(double heading, double along, double across, double up) {
    const double mx = along * std::cos(heading) - across * std::sin(heading);
    const double my = along * std::sin(heading) + across * std::cos(heading);
    return {mx - my, (mx + my) / 2.0 - up};
}

bool opaqueAt(const SpritePicture& picture, IsoHot hot, Screen at) {
    const auto x = static_cast<int32_t>(std::floor(at.x)) + hot.x;
    const auto y = static_cast<int32_t>(std::floor(at.y)) + hot.y;
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
           !picture.transparentAt(x, y, SPRITE_KEY_RGB);
}

struct Extent {
    int32_t pixels = 0;
    double meanX = 0.0, meanY = 0.0;
    int32_t left = 1 << 20, right = -(1 << 20);
};
Extent extentOf(const SpritePicture& picture) {
    Extent e;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (!picture.transparentAt(x, y, SPRITE_KEY_RGB)) {
                ++e.pixels;
                e.meanX += x;
                e.meanY += y;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
            }
    if (e.pixels > 0) {
        e.meanX /= e.pixels;
        e.meanY /= e.pixels;
    }
    return e;
}

bool samePicture(const SpritePicture& a, const SpritePicture& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

int32_t groundBody(int32_t set, int32_t d) {
    return PLANE_GROUND_BODY_FRAME + PLANE_GROUND_SET_STRIDE * set + d;
}

TEST(PlaneDrawing, EveryFlyingHeadingShowsThePlaneNoseFirstAlongIt) {
    for (const char* file : FILES) {
        SCOPED_TRACE(file);
        const PlaneShape& shape = planeShapeOf(file);
        const IsoHot hot = planeFrameHot(shape);
        std::vector<SpritePicture> bodies;
        for (int32_t d = 0; d < PLANE_FLYING_DIRECTIONS; ++d) {
            SCOPED_TRACE(d);
            const ShadedFrame frame = drawPlaneFrame(shape, d);
            EXPECT_FALSE(frame.shadow);
            const double heading = d * PI / 32.0;
            // The fuselage lies along the heading: its middle and the nose are drawn, nothing lies
            // a few pixels beyond the nose.
            EXPECT_TRUE(opaqueAt(frame.picture, hot, screenOf(heading, shape.noseAlong - 1.0, 0.0, 1.0)));
            EXPECT_TRUE(opaqueAt(frame.picture, hot, screenOf(heading, 0.0, 0.0, 1.0)));
            EXPECT_FALSE(opaqueAt(frame.picture, hot, screenOf(heading, shape.noseAlong + 5.0, 0.0, 0.0)));
            // And so do the wing tips across it.
            for (double side : {-1.0, 1.0})
                EXPECT_TRUE(opaqueAt(frame.picture, hot,
                                     screenOf(heading, shape.wingAlong - shape.wingSweep - 1.0,
                                              side * (shape.wingHalfSpan - 1.0), 0.0)));
            for (const SpritePicture& before : bodies)
                EXPECT_FALSE(samePicture(before, frame.picture));
            bodies.push_back(frame.picture);
        }
    }
}

TEST(PlaneDrawing, TheFlyingShadowLiesUnderTheBodyAndTheGroundShadowFallsToTheLowerRight) {
    for (const char* file : FILES) {
        SCOPED_TRACE(file);
        const PlaneShape& shape = planeShapeOf(file);
        for (int32_t d = 0; d < PLANE_FLYING_DIRECTIONS; ++d) {
            SCOPED_TRACE(d);
            const ShadedFrame shadow = drawPlaneFrame(shape, PLANE_FLYING_SHADOW_FRAME + d);
            EXPECT_TRUE(shadow.shadow);
            const Extent body = extentOf(drawPlaneFrame(shape, d).picture);
            const Extent under = extentOf(shadow.picture);
            ASSERT_GT(under.pixels, 0);
            // At height 0 the game draws both at the same point: their middles meet (the body's fin and
            // cockpit stand a little above it).
            EXPECT_NEAR(under.meanX, body.meanX, 2.0);
            EXPECT_NEAR(under.meanY, body.meanY, 3.0);
        }
        for (int32_t set = 0; set < PLANE_GROUND_SETS; ++set)
            for (int32_t d = 0; d < PLANE_GROUND_DIRECTIONS; ++d) {
                SCOPED_TRACE(set * 100 + d);
                const ShadedFrame shadow =
                    drawPlaneFrame(shape, groundBody(set, d) + PLANE_GROUND_DIRECTIONS);
                EXPECT_TRUE(shadow.shadow);
                const Extent body = extentOf(drawPlaneFrame(shape, groundBody(set, d)).picture);
                const Extent under = extentOf(shadow.picture);
                EXPECT_GT(under.meanX, body.meanX + 2.0);
                EXPECT_GT(under.meanY, body.meanY + 1.0);
            }
    }
}

TEST(PlaneDrawing, TheGroundFormRollsStandsAndLiesWreckedOverItsGear) {
    for (const char* file : FILES) {
        SCOPED_TRACE(file);
        const PlaneShape& shape = planeShapeOf(file);
        for (int32_t d = 0; d < PLANE_GROUND_DIRECTIONS; ++d) {
            SCOPED_TRACE(d);
            const SpritePicture rolling = drawPlaneFrame(shape, groundBody(0, d)).picture;
            const SpritePicture standing = drawPlaneFrame(shape, groundBody(1, d)).picture;
            const SpritePicture wreck = drawPlaneFrame(shape, groundBody(2, d)).picture;
            // The propellers spin while it rolls and stand still while it stands.
            EXPECT_FALSE(samePicture(rolling, standing));
            // The wreck is burnt: none of the paint is left, and it is smaller (a wing broke off).
            std::set<uint32_t> paint = {shape.bodyRgb, shape.wingRgb};
            for (uint32_t rgb : wreck.rgb)
                EXPECT_EQ(paint.count(rgb & 0xFFFFFF), 0u);
            EXPECT_LT(extentOf(wreck).pixels, extentOf(standing).pixels);
            // The base is the gear: a few pixels, all of them within the body's width.
            const ShadedFrame base = drawPlaneFrame(shape, PLANE_BASE_FRAME + d);
            EXPECT_FALSE(base.shadow);
            const Extent gear = extentOf(base.picture);
            EXPECT_GT(gear.pixels, 0);
            EXPECT_LT(gear.pixels, extentOf(standing).pixels / 4);
            EXPECT_GE(gear.left, extentOf(standing).left);
            EXPECT_LE(gear.right, extentOf(standing).right);
            // The flying frame of the same heading is the rolling body without its gear's lift.
            EXPECT_FALSE(samePicture(drawPlaneFrame(shape, 2 * d).picture, rolling));
        }
    }
}

TEST(PlaneDrawing, TheClassesAreToldApartBySize) {
    const auto span = [](const char* file) {
        const Extent e = extentOf(drawPlaneFrame(planeShapeOf(file), 16).picture); // seen broadside
        return e.right - e.left;
    };
    const auto area = [](const char* file) {
        return extentOf(drawPlaneFrame(planeShapeOf(file), 0).picture).pixels;
    };
    EXPECT_GT(span("bomber"), span("cargo"));
    EXPECT_GT(span("cargo"), span("scout"));
    EXPECT_GT(span("scout"), span("fighter"));
    EXPECT_GT(area("bomber"), area("cargo"));
    EXPECT_GT(area("cargo"), area("fighter"));
    // The bomber's four engines, the cargo plane's two, the single nose engines.
    EXPECT_EQ(planeShapeOf("bomber").engines.size(), 4u);
    EXPECT_EQ(planeShapeOf("cargo").engines.size(), 2u);
    EXPECT_EQ(planeShapeOf("fighter").engines.size(), 1u);
}

TEST(PlaneDrawing, SmokeAndGunPointsSitOnTheEnginesAndWingsAsDrawn) {
    for (const char* file : FILES) {
        SCOPED_TRACE(file);
        const PlaneShape& shape = planeShapeOf(file);
        const IsoHot hot = planeFrameHot(shape);
        const AviaHotFile points = aviaHotOf(file);
        ASSERT_EQ(points.smokes.size(), shape.engines.size());
        for (size_t e = 0; e < shape.engines.size(); ++e) {
            ASSERT_EQ(points.smokes[e].size(), size_t{PLANE_FLYING_DIRECTIONS});
            for (int32_t d = 0; d < PLANE_FLYING_DIRECTIONS; ++d) {
                // The game turns a screen offset back into a map offset: (oy + ox / 2, oy - ox / 2).
                const UnitPoint o = points.smokes[e][static_cast<size_t>(d)];
                const double mx = o.y + o.x / 2.0;
                const double my = o.y - o.x / 2.0;
                const double heading = d * PI / 32.0;
                const double across = -mx * std::sin(heading) + my * std::cos(heading);
                EXPECT_NEAR(across, shape.engines[e], 1.5) << d;
                // On the plane as drawn: the engine's wing behind its nacelle, or the nose.
                EXPECT_TRUE(opaqueAt(drawPlaneFrame(shape, d).picture, hot, {o.x + 0.5, o.y + 0.5})) << d;
            }
        }
        ASSERT_EQ(points.guns.size(), shape.gunAcross > 0.0 ? 2u : 0u);
        for (const std::vector<UnitPoint>& gun : points.guns)
            for (int32_t d = 0; d < PLANE_FLYING_DIRECTIONS; ++d) {
                const UnitPoint o = gun[static_cast<size_t>(d)];
                EXPECT_TRUE(opaqueAt(drawPlaneFrame(shape, d).picture, hot, {o.x + 0.5, o.y + 0.5})) << d;
            }
    }
    EXPECT_EQ(aviaHotOf("fighter").guns.size(), 2u);
}

// The cells of the 5 x 5 around a plane unit that its body covers when it stands square to the map
// (direction & 7 = 0): the middle row and column.
bool coveredWhenSquare(int32_t dx, int32_t dy) {
    return std::abs(dx) <= 2 && std::abs(dy) <= 2 && (dx == 0 || dy == 0);
}

TEST(PlaneDrawing, ExitsOfTheCarriersLieBesideTheDoorsOffTheCellsOfAParkedPlane) {
    for (const char* file : {"scout", "cargo"}) {
        SCOPED_TRACE(file);
        const AviaHotFile points = aviaHotOf(file);
        ASSERT_EQ(points.exits.size(), 2u);
        std::set<std::pair<int32_t, int32_t>> cells;
        for (const std::vector<UnitPoint>& exit : points.exits) {
            ASSERT_EQ(exit.size(), size_t{PLANE_GROUND_DIRECTIONS});
            // The game takes direction 0, added to the plane's pixel in the middle of its cell.
            const UnitPoint o = exit[0];
            const int32_t dx = static_cast<int32_t>(std::floor((CELL / 2 + o.x) / double{CELL}));
            const int32_t dy = static_cast<int32_t>(std::floor((CELL / 2 + o.y) / double{CELL}));
            EXPECT_FALSE(coveredWhenSquare(dx, dy)) << dx << "," << dy;
            EXPECT_LE(std::max(std::abs(dx), std::abs(dy)), 2);
            cells.insert({dx, dy});
            // The doors turn with the plane.
            for (int32_t d = 0; d < PLANE_GROUND_DIRECTIONS; ++d)
                EXPECT_NEAR(std::hypot(exit[static_cast<size_t>(d)].x, exit[static_cast<size_t>(d)].y),
                            std::hypot(o.x, o.y), 1.5);
        }
        EXPECT_EQ(cells.size(), 2u); // one on each side
    }
    EXPECT_TRUE(aviaHotOf("bomber").exits.empty());
}

// ---- through the game's readers

class PlaneArtTest : public BasicSetTest {
  protected:
    static AviaDesc* plane(const std::string& name) {
        Desc* found = nullptr;
        if (!aviaKind().find(name.c_str(), &found, DescNone::REFUSED))
            return nullptr;
        return dynamic_cast<AviaDesc*>(found);
    }
    static SpriteEncoding encodingOf(const SpriteFrame* frame) {
        return readSpriteFrameHeader(frame->header).encoding;
    }
    static bool isShadowFrame(int32_t i) {
        if (i < PLANE_BASE_FRAME)
            return i >= PLANE_FLYING_SHADOW_FRAME;
        if (i < PLANE_GROUND_BODY_FRAME)
            return false;
        return (i - PLANE_GROUND_BODY_FRAME) % PLANE_GROUND_SET_STRIDE >= PLANE_GROUND_DIRECTIONS;
    }
};

TEST_F(PlaneArtTest, EveryPlaneLoadsItsFramesAndPointsAsDrawn) {
    loadBasicSet();
    for (const AviaKind& kind : aviaKinds()) {
        SCOPED_TRACE(kind.name);
        AviaDesc* desc = plane(kind.name);
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->loadInfo());
        ASSERT_TRUE(desc->loadSprites());
        for (int32_t i = 0; i < AVIA_SPRITE_COUNT; ++i) {
            ASSERT_NE(desc->sprites[i], nullptr) << i;
            // Bodies through the 6-bit drawers with the plane's palette, shadows as masks.
            EXPECT_EQ(encodingOf(desc->sprites[i]),
                      isShadowFrame(i) ? SpriteEncoding::SHADOW : SpriteEncoding::RLE6)
                << i;
        }
        const AviaHotFile points = aviaHotOf(kind.file);
        ASSERT_EQ(desc->smokeCount, static_cast<int32_t>(points.smokes.size()));
        ASSERT_EQ(desc->gunCount, static_cast<int32_t>(points.guns.size()));
        ASSERT_EQ(desc->exitCount, static_cast<int32_t>(points.exits.size()));
        for (int32_t s = 0; s < desc->smokeCount; ++s)
            for (int32_t d = 0; d < AVIA_SMOKE_POINTS; ++d) {
                const UnitHotPoint& read = desc->smokeOffsets[s * AVIA_SMOKE_POINTS + d];
                EXPECT_EQ(read.x, points.smokes[static_cast<size_t>(s)][static_cast<size_t>(d)].x);
                EXPECT_EQ(read.y, points.smokes[static_cast<size_t>(s)][static_cast<size_t>(d)].y);
            }
        for (int32_t g = 0; g < desc->gunCount; ++g)
            for (int32_t d = 0; d < AVIA_SMOKE_POINTS; ++d) {
                const UnitHotPoint& read = desc->gunOffsets[g * AVIA_SMOKE_POINTS + d];
                EXPECT_EQ(read.x, points.guns[static_cast<size_t>(g)][static_cast<size_t>(d)].x);
                EXPECT_EQ(read.y, points.guns[static_cast<size_t>(g)][static_cast<size_t>(d)].y);
            }
        for (int32_t e = 0; e < desc->exitCount; ++e) {
            const UnitHotPoint& read = desc->exitOffsets[e * AVIA_EXIT_POINTS];
            EXPECT_EQ(read.x, points.exits[static_cast<size_t>(e)][0].x);
            EXPECT_EQ(read.y, points.exits[static_cast<size_t>(e)][0].y);
        }
    }
}

TEST_F(PlaneArtTest, EveryPlaneSmokesFallsAndCrashesWithItsOwnExplosions) {
    loadBasicSet();
    for (const AviaKind& kind : aviaKinds()) {
        SCOPED_TRACE(kind.name);
        AviaDesc* desc = plane(kind.name);
        ASSERT_NE(desc, nullptr);
        const ExplosionDesc* fall = asExplosionDesc(desc->fallSmoke);
        const ExplosionDesc* crash = asExplosionDesc(desc->explosion);
        ASSERT_NE(fall, nullptr);
        ASSERT_NE(crash, nullptr);
        EXPECT_STREQ(fall->name, AVIA_FALL_SMOKE);
        EXPECT_STREQ(crash->name, AVIA_CRASH_EXPLOSION);
        // Smoke in the air leaves no crater and hurts nobody; the crash leaves one.
        EXPECT_EQ(fall->craterKind, EXPLOSION_NO_CRATER);
        EXPECT_NE(fall->noDamage, 0);
        EXPECT_NE(crash->craterKind, EXPLOSION_NO_CRATER);
        EXPECT_GT(fall->animCount, 0);
        EXPECT_GT(crash->animCount, 0);
        // Only planes with engines on their wings trail exhaust.
        const bool wingEngines = planeShapeOf(kind.file).engines.size() > 1;
        if (wingEngines) {
            const ExplosionDesc* exhaust = asExplosionDesc(desc->flySmoke);
            ASSERT_NE(exhaust, nullptr);
            EXPECT_EQ(exhaust->craterKind, EXPLOSION_NO_CRATER);
            EXPECT_NE(exhaust->noDamage, 0);
        } else {
            EXPECT_EQ(desc->flySmoke, nullptr);
        }
    }
}

TEST_F(PlaneArtTest, FlightValuesMakeAPlaneThePlayerCanFollowAndLand) {
    loadBasicSet();
    for (const AviaKind& kind : aviaKinds()) {
        SCOPED_TRACE(kind.name);
        AviaDesc* desc = plane(kind.name);
        ASSERT_NE(desc, nullptr);
        // A few cells a second at 25 ticks a second.
        EXPECT_GE(desc->flySpeed, 2.0f);
        EXPECT_LE(desc->flySpeed, 8.0f);
        // The turning circle (speed / turn) fits beside the demo's runway, a couple of cells wide.
        ASSERT_GT(desc->turnSpeed, 0.0f);
        const float radius = desc->flySpeed / desc->turnSpeed;
        EXPECT_GE(radius, 1.0f * CELL);
        EXPECT_LE(radius, 4.0f * CELL);
        // High enough to clear the houses and drawn within a screen's height of the ground.
        EXPECT_GE(desc->altitude, 80.0f);
        EXPECT_LE(desc->altitude, 200.0f);
        // A sortie on the demo's map enters (64 + 10) cells from its middle: the way to the middle and
        // back fits in the flight time before the warning, which comes 1500 ticks before the end.
        const float roundTrip = 2.0f * (DEMO_MAP_CELLS + 10) * CELL / desc->flySpeed;
        EXPECT_GT(static_cast<float>(desc->crashTime), roundTrip + 1500.0f);
        EXPECT_GT(desc->health, 0);
        EXPECT_GT(desc->fallDownSpeed, 0.0f);
    }
}

TEST_F(PlaneArtTest, TheAeroplaneOnTheAirfieldIsTheReconnaissancePlanesGroundForm) {
    loadBasicSet();
    Desc* found = nullptr;
    ASSERT_TRUE(unitsKind().find("airplane", &found, DescNone::REFUSED));
    auto* unit = dynamic_cast<PlaneDesc*>(found);
    ASSERT_NE(unit, nullptr);
    AviaDesc* scout = plane("scout");
    ASSERT_NE(scout, nullptr);
    // Each is the other's form: the plane takes off as the scout and the scout lands as the plane.
    EXPECT_EQ(unit->aircraft, scout);
    EXPECT_EQ(scout->unitForm, unit);
    ASSERT_TRUE(unit->loadSprites());
    // Its crew flies the scout, and it has room for passengers to carry.
    EXPECT_GE(unit->crewNumber, 1);
    EXPECT_NE(unit->crewUnit, nullptr);
    EXPECT_GT(unit->stock, 0);
    EXPECT_GT(unit->reloadTime, 0);
    EXPECT_STREQ(asExplosionDesc(unit->collisionExplosion)->name, AVIA_CRASH_EXPLOSION);
    // It taxis slower than the scout rolls at lift-off (the flying speed x 200 in 1/256 pixel a tick),
    // so the take-off roll speeds up.
    EXPECT_GT(unit->moveSpeed.base, 0);
    EXPECT_LT(unit->moveSpeed.base + unit->moveSpeed.spread, static_cast<int32_t>(scout->flySpeed * 200));
}

} // namespace
