#include "tools/sprite/lorry_pack_writer.h"

#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

namespace {
constexpr int32_t DIRECTIONS = ISO_DIRECTIONS;
constexpr int32_t STATES = 3; // intact, disabled, destroyed

// Every picture is drawn on one canvas around the lorry's ground point.
constexpr int32_t CANVAS_WIDTH = 72;
constexpr int32_t CANVAS_HEIGHT = 60;
constexpr IsoHot HOT = {36, 40};

// The lorry in map pixels (along its length a, across it c): the cab at the front, the bed behind.
constexpr double HALF_LENGTH = 13.0;
constexpr double HALF_WIDTH = 6.0;
constexpr double CAB_BACK = 5.0;     // the cab runs from here to the front
constexpr double BONNET_BACK = 10.0; // the bonnet from here to the front, lower than the cab
constexpr int32_t CHASSIS_BOTTOM = 2;
constexpr int32_t FLOOR = 4;
constexpr int32_t BED_SIDE_TOP = 7;
constexpr int32_t BONNET_TOP = 8;
constexpr int32_t CAB_TOP = 12;
constexpr double WHEEL_RADIUS = 2.5;
// Wheels: the front axle under the bonnet, two axles under the bed.
constexpr double AXLES[] = {HALF_LENGTH - 3.5, -HALF_LENGTH + 4.0, -HALF_LENGTH + 8.5};

constexpr uint32_t DARK_RGB = 0x34482A;
constexpr uint32_t ROOF_RGB = 0x5E7C46;
constexpr uint32_t CRATE_EDGE_RGB = 0x6A5028;
constexpr uint32_t DRUM_RGB = 0x8C2C20;
constexpr uint32_t DAMAGED_RGB = 0x3E4A30;
constexpr uint32_t DAMAGED_DARK_RGB = 0x2A3220;

struct Paint {
    uint32_t side;
    uint32_t dark;
    uint32_t roof;
    bool scorched;
    bool loaded; // the glass and the load survive only on a living lorry
};

constexpr Paint PAINTS[STATES] = {
    {LORRY_PAINT_RGB, DARK_RGB, ROOF_RGB, false, true},
    {DAMAGED_RGB, DAMAGED_DARK_RGB, LORRY_PAINT_RGB, true, true},
    {VEHICLE_WRECK_RGB, VEHICLE_WRECK_DARK_RGB, VEHICLE_WRECK_LIGHT_RGB, true, false}};

void fill(SpritePicture& picture, const std::vector<IsoVec>& corners, uint32_t rgb) {
    isoFillPolygon(picture, HOT, corners, rgb);
}

void block(SpritePicture& picture, int32_t d, double a, double c, double halfLength, double halfWidth,
           int32_t bottom, int32_t top, uint32_t side, uint32_t roof) {
    isoBlock(picture, HOT, d, a, c, halfLength, halfWidth, bottom, top, side, roof);
}

void wheels(SpritePicture& picture, int32_t d) {
    for (double a : AXLES)
        for (double c : {-HALF_WIDTH, HALF_WIDTH})
            isoWheel(picture, HOT, d, a, c, WHEEL_RADIUS);
}

// The open bed: its floor, then the four drop sides as thin walls around the load.
void bed(SpritePicture& picture, int32_t d, const Paint& paint) {
    const double half = (CAB_BACK + HALF_LENGTH) / 2;
    const double middle = CAB_BACK - half - 0.5;
    block(picture, d, middle, 0, half, HALF_WIDTH, CHASSIS_BOTTOM, FLOOR, paint.dark, paint.dark);
    for (int32_t up = FLOOR; up < BED_SIDE_TOP; ++up) {
        fill(picture, isoBox(d, middle, -HALF_WIDTH + 0.5, half, 0.5, up), paint.side);
        fill(picture, isoBox(d, middle, HALF_WIDTH - 0.5, half, 0.5, up), paint.side);
        fill(picture, isoBox(d, middle - half + 0.5, 0, 0.5, HALF_WIDTH, up), paint.side);
        fill(picture, isoBox(d, middle + half - 0.5, 0, 0.5, HALF_WIDTH, up), paint.side);
    }
}

// The load: two stacks of crates and a drum standing up out of the bed.
void load(SpritePicture& picture, int32_t d) {
    block(picture, d, -3.0, -2.5, 2.5, 2.5, FLOOR, BED_SIDE_TOP + 3, CRATE_EDGE_RGB, LORRY_CRATE_RGB);
    block(picture, d, -9.0, 2.0, 2.5, 2.5, FLOOR, BED_SIDE_TOP + 2, CRATE_EDGE_RGB, LORRY_CRATE_RGB);
    block(picture, d, -9.0, -2.5, 1.5, 1.5, FLOOR, BED_SIDE_TOP + 4, DRUM_RGB, DRUM_RGB);
}

void cab(SpritePicture& picture, int32_t d, const Paint& paint) {
    const double cabHalf = (BONNET_BACK - CAB_BACK) / 2;
    const double bonnetHalf = (HALF_LENGTH - BONNET_BACK) / 2;
    block(picture, d, BONNET_BACK + bonnetHalf, 0, bonnetHalf, HALF_WIDTH - 1.0, CHASSIS_BOTTOM, BONNET_TOP,
          paint.side, paint.roof);
    block(picture, d, CAB_BACK + cabHalf, 0, cabHalf, HALF_WIDTH - 0.5, CHASSIS_BOTTOM, CAB_TOP, paint.side,
          paint.roof);
    const uint32_t screen = paint.loaded ? VEHICLE_GLASS_RGB : paint.dark;
    for (int32_t up = BONNET_TOP + 1; up < CAB_TOP - 1; ++up)
        fill(picture, isoBox(d, BONNET_BACK - 0.4, 0, 0.4, HALF_WIDTH - 1.5, up), screen);
}

SpritePicture body(int32_t d, const Paint& paint) {
    SpritePicture picture(CANVAS_WIDTH, CANVAS_HEIGHT);
    wheels(picture, d);
    // What lies further from the viewer is drawn first: the cab before the bed when the lorry drives
    // away, after it when it comes nearer.
    const bool away = isoPointsAway(d);
    if (away)
        cab(picture, d, paint);
    bed(picture, d, paint);
    if (paint.loaded)
        load(picture, d);
    if (!away)
        cab(picture, d, paint);
    if (paint.scorched) {
        fill(picture, isoBox(d, 7.5, 1.5, 2.0, 1.5, CAB_TOP), VEHICLE_SCORCH_RGB);
        fill(picture, isoBox(d, -6.0, -2.0, 2.5, 2.0, FLOOR), VEHICLE_SCORCH_RGB);
    }
    return picture;
}

SpritePicture shadow(int32_t d, bool wreck) {
    SpritePicture picture(CANVAS_WIDTH, CANVAS_HEIGHT);
    if (wreck)
        isoWreckShadow(picture, HOT, d, HALF_LENGTH, HALF_WIDTH);
    else
        fill(picture, isoShadowed(isoBox(d, 0, 0, HALF_LENGTH + 2.0, HALF_WIDTH + 2.0, 0)),
             VEHICLE_SHADOW_MARK);
    return picture;
}

ShadedFrame frame(int32_t i) {
    using G = LorryPackGroups;
    const int32_t d = i % DIRECTIONS;
    if (i >= G::SHADOW)
        return {shadow(d, i >= G::WRECK_SHADOW), true};
    return {body(d, PAINTS[i / DIRECTIONS]), false};
}

} // namespace

bool isLorryShadowFrame(int32_t i) {
    return i >= LorryPackGroups::SHADOW;
}

std::vector<std::vector<uint8_t>> drawLorryFrames(SpritePalette& palette) {
    static MemoTable<int32_t, DrawnVehiclePack> drawn;
    const DrawnVehiclePack& pack = drawVehiclePack(drawn, LORRY_PACK_FRAMES, HOT, frame);
    palette = pack.palette;
    return pack.frames;
}

SpritePalette lorryEnemyPalette(const SpritePalette& own) {
    return enemyPaintPalette(own, {LORRY_PAINT_RGB, DARK_RGB, ROOF_RGB, DAMAGED_RGB, DAMAGED_DARK_RGB});
}
