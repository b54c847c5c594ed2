#include "tools/sprite/machine_pack_writer.h"

#include "tools/sprite/enemy_paint.h"
#include "tools/sprite/iso_drawing.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/vehicle_drawing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t DIRECTIONS = ISO_DIRECTIONS;
constexpr double TURN = 2.0 * 3.14159265358979323846;

// Every picture is drawn on one canvas around the emplacement's ground point.
constexpr int32_t CANVAS_WIDTH = 80;
constexpr int32_t CANVAS_HEIGHT = 60;
constexpr IsoHot HOT = {40, 34};
// The 6-bit drawers read at most 64 colours.
constexpr size_t MAX_COLOURS = 64;

// The ring is built of this many sandbags, each a block this many pixels high.
constexpr int32_t SANDBAGS = 16;
constexpr int32_t SANDBAG_HEIGHT = 4;
// Bags whose middle lies higher up the screen than this (bagDepth) are left out: the open back.
constexpr double OPEN_BACK_DEPTH = -0.5;
// The gun: its post, the receiver on top, the shield in front and the barrel at this height.
constexpr int32_t POST_TOP = 7;
constexpr int32_t RECEIVER_TOP = 9;
constexpr double RECEIVER_MIDDLE = -1.5;
constexpr double RECEIVER_HALF_LENGTH = 3.0;
constexpr double SHIELD_AT = 2.5;
constexpr double SHIELD_HALF_WIDTH = 5.0;
constexpr int32_t SHIELD_BOTTOM = 5;
constexpr int32_t SHIELD_TOP = 12;
constexpr double BARREL_ROOT = 1.5;
constexpr double BARREL_UP = 8.5;
constexpr double JACKET_END = 11.0; // the thick cooling jacket runs from the root to here

// Shadows fall to the lower right; the gun's from higher up, further.
constexpr double SHADOW_DX = 5.0;
constexpr double SHADOW_DY = 3.0;
constexpr double GUN_SHADOW_DX = 8.0;
constexpr double GUN_SHADOW_DY = 5.0;

constexpr uint32_t SANDBAG_RGB = MACHINE_SANDBAG_RGB;
constexpr uint32_t SANDBAG_DARK_RGB = MACHINE_SANDBAG_DARK_RGB;
constexpr uint32_t SANDBAG_SIDE_RGB = 0x7A6A46;
constexpr uint32_t POST_RGB = 0x303030;
constexpr uint32_t RECEIVER_RGB = 0x3C3C38;
constexpr uint32_t RECEIVER_TOP_RGB = 0x5E5E56;
constexpr uint32_t BARREL_RGB = 0x2A2A28;
constexpr uint32_t MUZZLE_RGB = 0x141414;
constexpr uint32_t AMMO_BOX_RGB = 0x5A5030;
constexpr uint32_t SHIELD_RGB = MACHINE_SHIELD_RGB;
constexpr uint32_t SHIELD_RIM_RGB = 0x464E2A;
constexpr uint32_t SHADOW_MARK = 0x000000;

SpritePicture canvas() {
    return SpritePicture(CANVAS_WIDTH, CANVAS_HEIGHT);
}

IsoVec at(int32_t d, double a, double c, double up = 0.0) {
    return isoScreenAt(d, a, c, up);
}

// A point of the plan at polar angle `angle` (0 along +x, turning toward +y) and radius r.
IsoVec around(double angle, double r, double up) {
    return isoScreenAt(0, r * std::cos(angle), r * std::sin(angle), up);
}

std::vector<IsoVec> shifted(std::vector<IsoVec> corners, double dx, double dy) {
    for (IsoVec& v : corners)
        v = {v.x + dx, v.y + dy};
    return corners;
}

void fill(SpritePicture& picture, const std::vector<IsoVec>& corners, uint32_t rgb) {
    isoFillPolygon(picture, HOT, corners, rgb);
}

void line(SpritePicture& picture, IsoVec from, IsoVec to, uint32_t rgb) {
    isoDrawLine(picture, HOT, from, to, rgb);
}

// Sandbag k of the ring, its plan raised.
std::vector<IsoVec> sandbag(int32_t k, double up) {
    const double from = TURN * k / SANDBAGS;
    const double to = TURN * (k + 1) / SANDBAGS;
    return {around(from, MACHINE_RING_OUTER, up), around(to, MACHINE_RING_OUTER, up),
            around(to, MACHINE_RING_INNER, up), around(from, MACHINE_RING_INNER, up)};
}

// How far down the screen the middle of sandbag k lies, -1.41 to 1.41.
double bagDepth(int32_t k) {
    const double middle = TURN * (k + 0.5) / SANDBAGS;
    return std::cos(middle) + std::sin(middle);
}

// The base: a horseshoe of sandbags, laid far ones first so the near ones stand in front, light and
// dark by turns so each bag shows. It is open toward the top of the screen: the gunner kneeling behind
// a gun that points down the screen is drawn before the emplacement (his row is above its row), and
// bags or a floor there would cover him; the ground shows through inside.
SpritePicture basePicture() {
    SpritePicture picture = canvas();
    std::vector<int32_t> order;
    for (int32_t k = 0; k < SANDBAGS; ++k)
        if (bagDepth(k) > OPEN_BACK_DEPTH)
            order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return bagDepth(a) < bagDepth(b); });
    for (int32_t k : order) {
        for (int32_t up = 0; up < SANDBAG_HEIGHT; ++up)
            fill(picture, sandbag(k, up), SANDBAG_SIDE_RGB);
        fill(picture, sandbag(k, SANDBAG_HEIGHT), k % 2 == 0 ? SANDBAG_RGB : SANDBAG_DARK_RGB);
    }
    return picture;
}

// The ground the bags cover, shifted as the shadows are.
SpritePicture baseShadow() {
    SpritePicture picture = canvas();
    for (int32_t k = 0; k < SANDBAGS; ++k)
        if (bagDepth(k) > OPEN_BACK_DEPTH)
            fill(picture, shifted(sandbag(k, 0.0), SHADOW_DX, SHADOW_DY), SHADOW_MARK);
    return picture;
}

void shield(SpritePicture& picture, int32_t d) {
    for (int32_t up = SHIELD_BOTTOM; up < SHIELD_TOP; ++up)
        fill(picture, isoBox(d, SHIELD_AT, 0, 0.5, SHIELD_HALF_WIDTH, up), SHIELD_RGB);
    fill(picture, isoBox(d, SHIELD_AT, 0, 0.5, SHIELD_HALF_WIDTH, SHIELD_TOP), SHIELD_RIM_RGB);
}

// The barrel from its root to the tip: a thick jacket, then the bare barrel ending in a dark flash
// hider.
void barrel(SpritePicture& picture, int32_t d) {
    for (double c : {-0.6, 0.6})
        line(picture, at(d, BARREL_ROOT, c, BARREL_UP), at(d, JACKET_END, c, BARREL_UP), BARREL_RGB);
    line(picture, at(d, JACKET_END, 0, BARREL_UP), at(d, MACHINE_BARREL_TIP, 0, BARREL_UP), BARREL_RGB);
    const IsoVec tip = at(d, MACHINE_BARREL_TIP, 0, BARREL_UP);
    fill(picture,
         {{tip.x - 1.5, tip.y - 0.5},
          {tip.x + 1.5, tip.y - 0.5},
          {tip.x + 1.5, tip.y + 1.5},
          {tip.x - 1.5, tip.y + 1.5}},
         MUZZLE_RGB);
}

// The receiver with the belt's ammunition box at its side.
void receiver(SpritePicture& picture, int32_t d) {
    for (int32_t up = POST_TOP - 1; up < RECEIVER_TOP - 1; ++up)
        fill(picture, isoBox(d, RECEIVER_MIDDLE + 1.0, -3.0, 1.5, 1.2, up), AMMO_BOX_RGB);
    for (int32_t up = POST_TOP; up < RECEIVER_TOP; ++up)
        fill(picture, isoBox(d, RECEIVER_MIDDLE, 0, RECEIVER_HALF_LENGTH, 1.5, up), RECEIVER_RGB);
    fill(picture, isoBox(d, RECEIVER_MIDDLE, 0, RECEIVER_HALF_LENGTH, 1.5, RECEIVER_TOP), RECEIVER_TOP_RGB);
}

// The gun turned to d on its post; what points away from the viewer is drawn before what stands at
// its root.
SpritePicture gunPicture(int32_t d) {
    SpritePicture picture = canvas();
    for (int32_t up = 0; up < POST_TOP; ++up)
        fill(picture, isoBox(d, 0, 0, 1.0, 1.0, up), POST_RGB);
    if (isoPointsAway(d)) {
        barrel(picture, d);
        shield(picture, d);
        receiver(picture, d);
    } else {
        receiver(picture, d);
        shield(picture, d);
        barrel(picture, d);
    }
    return picture;
}

// The gun's shadow: the barrel's line, the shield and the receiver on the ground, thrown further than
// the ring's.
SpritePicture gunShadow(int32_t d) {
    SpritePicture picture = canvas();
    const IsoVec root = at(d, BARREL_ROOT, 0);
    const IsoVec tip = at(d, MACHINE_BARREL_TIP, 0);
    line(picture, {root.x + GUN_SHADOW_DX, root.y + GUN_SHADOW_DY},
         {tip.x + GUN_SHADOW_DX, tip.y + GUN_SHADOW_DY}, SHADOW_MARK);
    fill(picture, shifted(isoBox(d, SHIELD_AT, 0, 1.0, SHIELD_HALF_WIDTH, 0), GUN_SHADOW_DX, GUN_SHADOW_DY),
         SHADOW_MARK);
    fill(picture,
         shifted(isoBox(d, RECEIVER_MIDDLE, 0, RECEIVER_HALF_LENGTH, 1.5, 0), GUN_SHADOW_DX, GUN_SHADOW_DY),
         SHADOW_MARK);
    return picture;
}

ShadedFrame frameOf(int32_t i) {
    using G = MachinePackGroups;
    if (i == G::BASE)
        return {basePicture(), false};
    if (i < G::BASE_SHADOW)
        return {gunPicture(i - G::GUN), false};
    if (i == G::BASE_SHADOW)
        return {baseShadow(), true};
    return {gunShadow(i - G::GUN_SHADOW), true};
}

struct DrawnMachine {
    std::vector<std::vector<uint8_t>> frames;
    SpritePalette palette;
};

UnitPointTable tableOf(double a, double up) {
    UnitPointTable table;
    for (int32_t d = 0; d < DIRECTIONS; ++d)
        table.push_back(isoRounded(at(d, a, 0, up)));
    return table;
}
} // namespace

bool isMachineShadowFrame(int32_t i) {
    return i == MachinePackGroups::BASE_SHADOW ||
           (i >= MachinePackGroups::GUN_SHADOW && i < MACHINE_PACK_FRAMES);
}

std::vector<std::vector<uint8_t>> drawMachineFrames(SpritePalette& palette) {
    static MemoTable<int32_t, DrawnMachine> drawn;
    const DrawnMachine& made = drawn.get(MACHINE_PACK_FRAMES, [] {
        std::vector<ShadedFrame> frames;
        for (int32_t i = 0; i < MACHINE_PACK_FRAMES; ++i)
            frames.push_back(frameOf(i));
        DrawnMachine machine;
        machine.frames = encodeShadedFrames(frames, HOT.x, HOT.y, MAX_COLOURS, machine.palette);
        return machine;
    });
    palette = made.palette;
    return made.frames;
}

SpritePalette machineEnemyPalette(const SpritePalette& own) {
    return enemyPaintPalette(own, {SHIELD_RGB, SHIELD_RIM_RGB});
}

std::vector<UnitPointTable> machineHotTables() {
    return {tableOf(MACHINE_BARREL_TIP, BARREL_UP), tableOf(-MACHINE_GUNNER_BACK, 0.0)};
}
