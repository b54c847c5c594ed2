/*
 * Draws the frames of a van pack and a jeep pack and works out their hitch and seat points. The
 * draw functions give a frame callback to drawVehiclePack; the callback splits the frame number
 * into direction, state and kind, and picks the painter. Painters lay shapes over one another on
 * equal canvases around one shared ground point, so the sets and shadows of a vehicle line up. The
 * enemy palettes list the paint colours again, so a new paint has to be added in both places.
 */
#include "tools/sprite/transport_pack_writer.h"

#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

#include <array>

namespace {
constexpr int32_t DIRECTIONS = ISO_DIRECTIONS;
// The state number indexes the rows of both paint tables, which keep this order.
constexpr int32_t STATES = 3; // intact, disabled, destroyed

// Every picture is drawn on one canvas around the vehicle's ground point.
constexpr int32_t CANVAS_WIDTH = 64;
constexpr int32_t CANVAS_HEIGHT = 56;
// Centred across the width; 38 rows lie above it and 17 below, as bodies rise from the ground.
constexpr IsoHot HOT = {32, 38};

// The van in map pixels: its box body behind the cab, on four wheels.
constexpr double VAN_HALF_LENGTH = 11.0;
constexpr double VAN_HALF_WIDTH = 6.0;
constexpr double VAN_BOX_FRONT = 4.0; // the box runs from the rear to here, the cab beyond
constexpr int32_t VAN_FLOOR = 3;
constexpr int32_t VAN_BOX_TOP = 12;
constexpr int32_t VAN_CAB_TOP = 9;
constexpr double VAN_HITCH_BACK = VAN_HALF_LENGTH + 3.0;
// The ladder from the rear door down to the ground behind it.
constexpr double LADDER_FOOT = VAN_HALF_LENGTH + 8.0;
constexpr double LADDER_HALF_WIDTH = 2.0;

// The jeep: a low open body, a windscreen, a spare wheel at the back.
constexpr double JEEP_HALF_LENGTH = 8.0;
constexpr double JEEP_HALF_WIDTH = 4.5;
constexpr int32_t JEEP_FLOOR = 2;
constexpr int32_t JEEP_SIDE_TOP = 5;
constexpr double JEEP_SCREEN_AT = 2.5;
constexpr int32_t JEEP_SCREEN_TOP = 9;
// Where the occupants sit (along, across, height): the driver, the front passenger, the rear bench.
constexpr std::array<std::array<double, 3>, JEEP_SEATS> JEEP_SEAT_SPOTS = {
    {{0.0, -2.0, 7.0}, {0.0, 2.0, 7.0}, {-5.0, 0.0, 7.0}}};

constexpr uint32_t VAN_DARK_RGB = 0x8A7034;
constexpr uint32_t CROSS_RGB = 0xA01414; // deeper than the enemy's signal red
constexpr uint32_t LADDER_RGB = 0x505050;
constexpr uint32_t JEEP_DARK_RGB = 0x646228;
constexpr uint32_t DAMAGED_RGB = 0x5C5030;
constexpr uint32_t DAMAGED_DARK_RGB = 0x403820;
constexpr uint32_t ENEMY_CROSS_RGB = 0xF0F0E8;

struct Paint {
    uint32_t side;
    uint32_t dark;
    uint32_t roof;
    bool scorched;
    bool marked; // the red cross and the glass survive only on a living vehicle
};

constexpr Paint VAN_PAINTS[STATES] = {
    {VAN_PAINT_RGB, VAN_DARK_RGB, VAN_ROOF_RGB, false, true},
    {DAMAGED_RGB, DAMAGED_DARK_RGB, VAN_PAINT_RGB, true, true},
    {VEHICLE_WRECK_RGB, VEHICLE_WRECK_DARK_RGB, VEHICLE_WRECK_LIGHT_RGB, true, false}};
constexpr Paint JEEP_PAINTS[STATES] = {
    {JEEP_PAINT_RGB, JEEP_DARK_RGB, JEEP_PAINT_RGB, false, true},
    {DAMAGED_RGB, DAMAGED_DARK_RGB, DAMAGED_RGB, true, true},
    {VEHICLE_WRECK_RGB, VEHICLE_WRECK_DARK_RGB, VEHICLE_WRECK_LIGHT_RGB, true, false}};

SpritePicture canvas() {
    return SpritePicture(CANVAS_WIDTH, CANVAS_HEIGHT);
}

// `a` runs along the vehicle with the front positive, `c` across it, `up` above the ground.
IsoVec at(int32_t d, double a, double c, double up = 0.0) {
    return isoScreenAt(d, a, c, up);
}

void fill(SpritePicture& picture, const std::vector<IsoVec>& corners, uint32_t rgb) {
    isoFillPolygon(picture, HOT, corners, rgb);
}

void line(SpritePicture& picture, IsoVec from, IsoVec to, uint32_t rgb) {
    isoDrawLine(picture, HOT, from, to, rgb);
}

void block(SpritePicture& picture, int32_t d, double a, double c, double halfLength, double halfWidth,
           int32_t bottom, int32_t top, uint32_t side, uint32_t roof) {
    isoBlock(picture, HOT, d, a, c, halfLength, halfWidth, bottom, top, side, roof);
}

// Four wheels under the corners of a body.
void wheels(SpritePicture& picture, int32_t d, double halfLength, double halfWidth, double radius) {
    // The axles sit so that each wheel ends 1 short of the body's end: the van's at 11 - 2.5 - 1 =
    // 7.5 either way, the jeep's at 5.
    for (double a : {halfLength - radius - 1.0, -(halfLength - radius - 1.0)})
        for (double c : {-halfWidth, halfWidth})
            isoWheel(picture, HOT, d, a, c, radius);
}

// Two patches at fixed spots, flat at height `up`; callers draw them after the surface they mark,
// or it would cover them.
void scorch(SpritePicture& picture, int32_t d, int32_t up) {
    fill(picture, isoBox(d, 3.0, 2.0, 2.0, 1.5, up), VEHICLE_SCORCH_RGB);
    fill(picture, isoBox(d, -5.0, -2.5, 1.5, 2.0, up), VEHICLE_SCORCH_RGB);
}

// The ladder from the rear door to the ground: two rails and their rungs.
void ladder(SpritePicture& picture, int32_t d) {
    for (double c : {-LADDER_HALF_WIDTH, LADDER_HALF_WIDTH})
        line(picture, at(d, -VAN_HALF_LENGTH, c, VAN_FLOOR + 1), at(d, -LADDER_FOOT, c, 0), LADDER_RGB);
    // The ends need no rung. Rung 2 has t = 0.5, which puts it 15 behind the centre at height 2,
    // halfway down from 4.
    for (int32_t rung = 1; rung < 4; ++rung) {
        const double t = rung / 4.0;
        const double a = -VAN_HALF_LENGTH - t * (LADDER_FOOT - VAN_HALF_LENGTH);
        const double up = (VAN_FLOOR + 1) * (1.0 - t);
        line(picture, at(d, a, -LADDER_HALF_WIDTH, up), at(d, a, LADDER_HALF_WIDTH, up), LADDER_RGB);
    }
}

// The van's second set: wheels, chassis, the cab and the box walls (with the ladder behind or in
// front of them, as it is seen).
SpritePicture vanBody(int32_t d, const Paint& paint, bool withLadder) {
    SpritePicture picture = canvas();
    // Later shapes cover earlier ones, so the ladder goes first when the van faces the viewer and
    // last when its rear does.
    const bool ladderBehind = !isoPointsAway(d);
    if (withLadder && ladderBehind)
        ladder(picture, d);
    wheels(picture, d, VAN_HALF_LENGTH, VAN_HALF_WIDTH, 2.5);
    block(picture, d, 0, 0, VAN_HALF_LENGTH, VAN_HALF_WIDTH, 2, VAN_FLOOR, paint.dark, paint.dark);
    const double cabHalf = (VAN_HALF_LENGTH - VAN_BOX_FRONT) / 2;
    block(picture, d, VAN_BOX_FRONT + cabHalf, 0, cabHalf, VAN_HALF_WIDTH - 0.5, VAN_FLOOR, VAN_CAB_TOP,
          paint.side, paint.roof);
    if (paint.marked)
        fill(picture, isoBox(d, VAN_HALF_LENGTH - 0.5, 0, 0.5, VAN_HALF_WIDTH - 1.5, VAN_CAB_TOP - 2),
             VEHICLE_GLASS_RGB);
    // The box fills -11 to 4: half length 7.5 around -3.5. One flat slice per height from 3 to 11
    // builds its walls; the top at 12 is left to vanRoof.
    const double boxHalf = (VAN_HALF_LENGTH + VAN_BOX_FRONT) / 2;
    for (int32_t up = VAN_FLOOR; up < VAN_BOX_TOP; ++up)
        fill(picture, isoBox(d, VAN_BOX_FRONT - boxHalf, 0, boxHalf, VAN_HALF_WIDTH, up), paint.side);
    if (paint.scorched)
        scorch(picture, d, VAN_CAB_TOP);
    if (withLadder && !ladderBehind)
        ladder(picture, d);
    return picture;
}

// The van's first set: the box's roof with the red cross, drawn over what stands beside the van.
SpritePicture vanRoof(int32_t d, const Paint& paint) {
    SpritePicture picture = canvas();
    // Same extent as the walls in vanBody; changing one without the other would shift the roof off
    // the box.
    const double boxHalf = (VAN_HALF_LENGTH + VAN_BOX_FRONT) / 2;
    const double middle = VAN_BOX_FRONT - boxHalf;
    fill(picture, isoBox(d, middle, 0, boxHalf, VAN_HALF_WIDTH, VAN_BOX_TOP), paint.roof);
    if (paint.marked) {
        // Two bars of 7 by 2 crossing at the middle; scorch marks come afterwards and may cover
        // them.
        fill(picture, isoBox(d, middle, 0, 3.5, 1.0, VAN_BOX_TOP), CROSS_RGB);
        fill(picture, isoBox(d, middle, 0, 1.0, 3.5, VAN_BOX_TOP), CROSS_RGB);
    }
    if (paint.scorched)
        scorch(picture, d, VAN_BOX_TOP);
    return picture;
}

SpritePicture vanShadow(int32_t d, bool wreck, bool withLadder) {
    SpritePicture picture = canvas();
    if (wreck)
        isoWreckShadow(picture, HOT, d, VAN_HALF_LENGTH, VAN_HALF_WIDTH);
    else
        fill(picture, isoShadowed(isoBox(d, 0, 0, VAN_HALF_LENGTH + 2.0, VAN_HALF_WIDTH + 2.0, 0)),
             VEHICLE_SHADOW_MARK);
    // Covers the ground from 11 to 19 behind the centre, the same run as the ladder: half length 4
    // around -15.
    if (withLadder)
        fill(picture,
             isoShadowed(isoBox(d, -(VAN_HALF_LENGTH + LADDER_FOOT) / 2, 0,
                                (LADDER_FOOT - VAN_HALF_LENGTH) / 2, LADDER_HALF_WIDTH, 0)),
             VEHICLE_SHADOW_MARK);
    return picture;
}

SpritePicture jeepBody(int32_t d, const Paint& paint) {
    SpritePicture picture = canvas();
    const bool spareBehind = !isoPointsAway(d);
    // A lambda because the wheel is drawn either before or after the body, by the same rule as the
    // van's ladder. It spans -10 to -8 and so touches the rear.
    const auto spare = [&] {
        block(picture, d, -JEEP_HALF_LENGTH - 1.0, 0, 1.0, 2.0, JEEP_FLOOR + 1, JEEP_FLOOR + 5,
              VEHICLE_TYRE_RGB, VEHICLE_TYRE_RGB);
    };
    if (spareBehind)
        spare();
    wheels(picture, d, JEEP_HALF_LENGTH, JEEP_HALF_WIDTH, 2.0);
    // The top is dark here because it shows as the open inside; the bonnet is then laid over its
    // front part, 2.5 to 8.
    block(picture, d, 0, 0, JEEP_HALF_LENGTH, JEEP_HALF_WIDTH, JEEP_FLOOR, JEEP_SIDE_TOP, paint.side,
          paint.dark);
    // The bonnet is closed; the seats behind the windscreen are open.
    fill(picture,
         isoBox(d, (JEEP_HALF_LENGTH + JEEP_SCREEN_AT) / 2, 0, (JEEP_HALF_LENGTH - JEEP_SCREEN_AT) / 2,
                JEEP_HALF_WIDTH, JEEP_SIDE_TOP),
         paint.roof);
    // Slices at heights 5 to 8 form an upright pane; a wreck gets the dark paint in place of
    // glass.
    for (int32_t up = JEEP_SIDE_TOP; up < JEEP_SCREEN_TOP; ++up)
        fill(picture, isoBox(d, JEEP_SCREEN_AT, 0, 0.4, JEEP_HALF_WIDTH - 0.5, up),
             paint.marked ? VEHICLE_GLASS_RGB : paint.dark);
    if (paint.scorched)
        scorch(picture, d, JEEP_SIDE_TOP);
    if (!spareBehind)
        spare();
    return picture;
}

SpritePicture jeepShadow(int32_t d, bool wreck) {
    SpritePicture picture = canvas();
    if (wreck)
        isoWreckShadow(picture, HOT, d, JEEP_HALF_LENGTH, JEEP_HALF_WIDTH);
    else
        fill(picture, isoShadowed(isoBox(d, 0, 0, JEEP_HALF_LENGTH + 1.5, JEEP_HALF_WIDTH + 1.5, 0)),
             VEHICLE_SHADOW_MARK);
    return picture;
}

// One picture of a pack and whether it is a shadow.
using Frame = ShadedFrame;

Frame vanFrame(int32_t i) {
    using G = VanPackGroups;
    // The frames from LADDER on repeat the plain ones with the ladder added, so the remainder
    // gives the same picture number for both.
    const bool withLadder = i >= G::LADDER;
    const int32_t index = i % G::LADDER;
    // Needs every group to start at a multiple of DIRECTIONS.
    const int32_t d = index % DIRECTIONS;
    // Shadows have to be sorted out first, as the paint table has rows for the three states only.
    if (index >= G::SHADOW)
        return {vanShadow(d, index >= G::WRECK_SHADOW, withLadder), true};
    // STATE is the number of frames per state; within a state the roofs come first and the bodies
    // from SECOND_SET on.
    const int32_t state = index / G::STATE;
    const Paint& paint = VAN_PAINTS[state];
    if (index % G::STATE >= G::SECOND_SET)
        return {vanBody(d, paint, withLadder), false};
    return {vanRoof(d, paint), false};
}

Frame jeepFrame(int32_t i) {
    using G = JeepPackGroups;
    const int32_t d = i % DIRECTIONS;
    if (i >= G::SHADOW)
        return {jeepShadow(d, i >= G::WRECK_SHADOW), true};
    // One set per state, so the state is the frame number divided by DIRECTIONS; this needs SHADOW
    // to be at most 3 * DIRECTIONS.
    return {jeepBody(d, JEEP_PAINTS[i / DIRECTIONS]), false};
}

UnitPointTable tableOf(const auto& point) {
    UnitPointTable table;
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        table.push_back(point(d));
    return table;
}

} // namespace

// Must agree with the shadow flag vanFrame returns; the remainder covers the ladder frames.
bool isVanShadowFrame(int32_t i) {
    return i % VanPackGroups::LADDER >= VanPackGroups::SHADOW;
}

bool isJeepShadowFrame(int32_t i) {
    return i >= JeepPackGroups::SHADOW;
}

std::vector<std::vector<uint8_t>> drawVanFrames(bool withLadder, SpritePalette& palette) {
    static MemoTable<int32_t, DrawnVehiclePack> drawn;
    // The two variants differ only in the frame count: vanFrame adds the ladder by itself once the
    // number reaches LADDER.
    const DrawnVehiclePack& pack =
        drawVehiclePack(drawn, withLadder ? VAN_LADDER_PACK_FRAMES : VAN_PACK_FRAMES, HOT, vanFrame);
    palette = pack.palette;
    return pack.frames;
}

std::vector<std::vector<uint8_t>> drawJeepFrames(SpritePalette& palette) {
    static MemoTable<int32_t, DrawnVehiclePack> drawn;
    const DrawnVehiclePack& pack = drawVehiclePack(drawn, JEEP_PACK_FRAMES, HOT, jeepFrame);
    palette = pack.palette;
    return pack.frames;
}

SpritePalette vanEnemyPalette(const SpritePalette& own) {
    // Lists every paint of the intact and disabled rows but none of the wreck's; the cross colour
    // is paired with its own replacement.
    return enemyPaintPalette(own, {VAN_PAINT_RGB, VAN_DARK_RGB, VAN_ROOF_RGB, DAMAGED_RGB, DAMAGED_DARK_RGB},
                             {{CROSS_RGB, ENEMY_CROSS_RGB}});
}

SpritePalette jeepEnemyPalette(const SpritePalette& own) {
    return enemyPaintPalette(own, {JEEP_PAINT_RGB, JEEP_DARK_RGB, DAMAGED_RGB, DAMAGED_DARK_RGB});
}

std::vector<UnitPointTable> vanHotTables() {
    // A single table: the hitch point at ground level, 14 behind the centre.
    return {tableOf([](int32_t d) { return isoRounded(at(d, -VAN_HITCH_BACK, 0)); })};
}

std::vector<UnitPointTable> jeepHotTables() {
    std::vector<UnitPointTable> tables;
    for (const auto& spot : JEEP_SEAT_SPOTS)
        tables.push_back(
            tableOf([&spot](int32_t d) { return isoRounded(at(d, spot[0], spot[1], spot[2])); }));
    // Fills the list up to a fixed number of tables, with points that mean no seat in any
    // direction.
    while (tables.size() < static_cast<size_t>(JEEP_SEAT_TABLES))
        tables.push_back(tableOf([](int32_t) { return UnitPoint{TRANSPORT_NO_SEAT, TRANSPORT_NO_SEAT}; }));
    return tables;
}
