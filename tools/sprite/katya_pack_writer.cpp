/*
 * Paints the lorry's pack frame by frame and works out where its raised rails end. katyaFrame
 * splits a frame index into direction, part and state, then has lowerBody, rack or shadow paint a
 * fresh canvas; within a canvas later shapes cover earlier ones, so the drawing order matters.
 * drawKatyaFrames passes katyaFrame to drawVehiclePack and hands out the resulting frames with
 * their palette. katyaHotTables uses the same rack constants as the pictures, so moving the rack
 * moves the launch points too.
 */
#include "tools/sprite/katya_pack_writer.h"

#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

namespace {
constexpr int32_t DIRECTIONS = ISO_DIRECTIONS;
constexpr int32_t CANVAS_WIDTH = 72;
constexpr int32_t CANVAS_HEIGHT = 64;
// The hot point is centred across the canvas but low in it: 44 rows lie above it for the cab and
// raised rack, 20 from it downward.
constexpr IsoHot HOT = {36, 44};

// The lorry in map pixels: the cab at the front, the bed behind it, three axles.
constexpr double HALF_LENGTH = 13.0;
constexpr double HALF_WIDTH = 6.0;
constexpr double CAB_FRONT = HALF_LENGTH;
constexpr double CAB_BACK = 6.0;
constexpr int32_t FLOOR = 3;
constexpr int32_t BED_TOP = 5;
constexpr int32_t CAB_TOP = 10;
constexpr double WHEEL_RADIUS = 2.5;
constexpr double AXLES[] = {9.5, -4.0, -9.5};
// The rail rack: from its pivot at the back of the bed toward the cab; the rails lie side by side.
constexpr double RACK_BACK = -12.0;
constexpr double RACK_FRONT = 4.0;
constexpr double RAIL_SPACING = 1.8;
constexpr double RACK_PIVOT_UP = 6.0;
constexpr double RACK_FOLDED_UP = 7.0;  // the front end of a folded rail
constexpr double RACK_RAISED_UP = 17.0; // and of a raised one

constexpr uint32_t DARK_RGB = 0x38401F;
constexpr uint32_t RAIL_DARK_RGB = 0x5A5E54;

enum class Look { FOLDED, DEPLOYED, WRECK };

SpritePicture canvas() {
    return SpritePicture(CANVAS_WIDTH, CANVAS_HEIGHT);
}

void fill(SpritePicture& picture, const std::vector<IsoVec>& corners, uint32_t rgb) {
    isoFillPolygon(picture, HOT, corners, rgb);
}

void block(SpritePicture& picture, int32_t d, double a, double c, double halfLength, double halfWidth,
           int32_t bottom, int32_t top, uint32_t side, uint32_t roof) {
    isoBlock(picture, HOT, d, a, c, halfLength, halfWidth, bottom, top, side, roof);
}

double railAcross(int32_t rail) {
    // Centres the rails on the lorry's middle line: with eight rails, rail 0 lies at -3.5 * 1.8 =
    // -6.3 and rail 7 at +6.3.
    return (rail - (KATYA_PACK_RAILS - 1) / 2.0) * RAIL_SPACING;
}

// The second set: six wheels, the chassis and bed, the cab with its windscreen.
SpritePicture lowerBody(int32_t d, Look look) {
    SpritePicture picture = canvas();
    const bool wreck = look == Look::WRECK;
    const uint32_t side = wreck ? VEHICLE_WRECK_RGB : KATYA_PAINT_RGB;
    const uint32_t dark = wreck ? VEHICLE_WRECK_DARK_RGB : DARK_RGB;
    // The wheels go first so that the chassis, bed and cab painted afterwards cover their inner
    // parts.
    for (double a : AXLES)
        for (double c : {-HALF_WIDTH, HALF_WIDTH})
            isoWheel(picture, HOT, d, a, c, WHEEL_RADIUS);
    block(picture, d, 0, 0, HALF_LENGTH, HALF_WIDTH, 2, FLOOR, dark, dark);
    // A block is given by its middle and half length. The bed runs from -13 to 6, so its half is
    // 9.5 and its middle -3.5; the cab from 6 to 13 gets 3.5 and 9.5.
    const double bedHalf = (CAB_BACK + HALF_LENGTH) / 2;
    block(picture, d, CAB_BACK - bedHalf, 0, bedHalf, HALF_WIDTH, FLOOR, BED_TOP, side, dark);
    const double cabHalf = (CAB_FRONT - CAB_BACK) / 2;
    block(picture, d, CAB_BACK + cabHalf, 0, cabHalf, HALF_WIDTH - 0.5, FLOOR, CAB_TOP, side, side);
    if (wreck) {
        fill(picture, isoBox(d, 8.0, 1.5, 2.0, 2.0, CAB_TOP), VEHICLE_SCORCH_RGB);
        fill(picture, isoBox(d, -4.0, -2.0, 3.0, 2.5, BED_TOP), VEHICLE_SCORCH_RGB);
    } else {
        fill(picture, isoBox(d, CAB_FRONT - 0.5, 0, 0.5, HALF_WIDTH - 1.5, CAB_TOP - 2), VEHICLE_GLASS_RGB);
    }
    return picture;
}

// The first set: the rack of eight rails on its two supports, folded flat or raised.
SpritePicture rack(int32_t d, Look look) {
    SpritePicture picture = canvas();
    const double front = look == Look::DEPLOYED ? RACK_RAISED_UP : RACK_FOLDED_UP;
    for (double a : {RACK_BACK + 1.0, RACK_FRONT - 2.0}) {
        // The supports stand at -11 and 2, and t is how far along the rails that is (0.0625 and
        // 0.875). Interpolating the height makes them meet the sloping rails: a raised rack gives
        // about 6.7 and 15.6.
        const double t = (a - RACK_BACK) / (RACK_FRONT - RACK_BACK);
        const double up = RACK_PIVOT_UP + t * (front - RACK_PIVOT_UP);
        isoDrawLine(picture, HOT, isoScreenAt(d, a, railAcross(0), up),
                    isoScreenAt(d, a, railAcross(KATYA_PACK_RAILS - 1), up), RAIL_DARK_RGB);
        isoDrawLine(picture, HOT, isoScreenAt(d, a, 0, BED_TOP), isoScreenAt(d, a, 0, up), RAIL_DARK_RGB);
    }
    for (int32_t rail = 0; rail < KATYA_PACK_RAILS; ++rail)
        isoDrawLine(picture, HOT, isoScreenAt(d, RACK_BACK, railAcross(rail), RACK_PIVOT_UP),
                    isoScreenAt(d, RACK_FRONT, railAcross(rail), front), KATYA_RAIL_RGB);
    return picture;
}

SpritePicture shadow(int32_t d, Look look) {
    SpritePicture picture = canvas();
    if (look == Look::WRECK) {
        isoWreckShadow(picture, HOT, d, HALF_LENGTH, HALF_WIDTH);
        return picture;
    }
    const double grow = 2.0;
    // The raised rack throws a longer shadow behind the lorry.
    if (look == Look::DEPLOYED)
        fill(picture, isoShadowed(isoBox(d, -HALF_LENGTH - 3.0, 0, 3.0, HALF_WIDTH - 1.0, 0)),
             VEHICLE_SHADOW_MARK);
    fill(picture, isoShadowed(isoBox(d, 0, 0, HALF_LENGTH + grow, HALF_WIDTH + grow, 0)),
         VEHICLE_SHADOW_MARK);
    return picture;
}

ShadedFrame katyaFrame(int32_t i) {
    using G = KatyaPackGroups;
    // Every group starts at a multiple of 32, so the remainder is the direction in all of them.
    // The groups are then tested from the highest start down. Frame 100 is direction 4, state 100
    // / 64 = 1 (deployed), and 100 % 64 = 36 falls in the second set; frame 170 is the folded
    // shadow in direction 10.
    const int32_t d = i % DIRECTIONS;
    if (i >= G::SHADOW) {
        const int32_t state = (i - G::SHADOW) / DIRECTIONS;
        const Look look = state == 0 ? Look::FOLDED : state == 1 ? Look::DEPLOYED : Look::WRECK;
        return {shadow(d, look), true};
    }
    if (i >= G::WRECK)
        return {lowerBody(d, Look::WRECK), false};
    const Look look = i / G::STATE == 0 ? Look::FOLDED : Look::DEPLOYED;
    if (i % G::STATE >= G::SECOND_SET)
        return {lowerBody(d, look), false};
    return {rack(d, look), false};
}

} // namespace

bool isKatyaShadowFrame(int32_t i) {
    // Must agree with the first test in katyaFrame, which marks the same frames as shadows.
    return i >= KatyaPackGroups::SHADOW;
}

std::vector<std::vector<uint8_t>> drawKatyaFrames(SpritePalette& palette) {
    static MemoTable<int32_t, DrawnVehiclePack> drawn;
    const DrawnVehiclePack& pack = drawVehiclePack(drawn, KATYA_PACK_FRAMES, HOT, katyaFrame);
    // The frames refer to this palette's entries, so both must come from the same pack; what the
    // caller's palette held before is replaced.
    palette = pack.palette;
    return pack.frames;
}

std::vector<UnitPointTable> katyaHotTables() {
    std::vector<UnitPointTable> tables(KATYA_PACK_RAILS);
    for (int32_t entry = 0; entry < DIRECTIONS * KATYA_PACK_RAILS; ++entry) {
        // An entry is direction * 8 + rail, but the tables are cut every 32 entries, so each holds
        // four directions rather than one rail. Entry 37 is direction 4, rail 5, and lands in
        // table 1 at position 5.
        const int32_t d = entry / KATYA_PACK_RAILS;
        const int32_t rail = entry % KATYA_PACK_RAILS;
        const UnitPoint point = isoRounded(isoScreenAt(d, RACK_FRONT, railAcross(rail), RACK_RAISED_UP));
        tables[static_cast<size_t>(entry / DIRECTIONS)].push_back(point);
    }
    return tables;
}

SpritePalette katyaEnemyPalette(const SpritePalette& own) {
    return enemyPaintPalette(own, {KATYA_PAINT_RGB, DARK_RGB});
}
