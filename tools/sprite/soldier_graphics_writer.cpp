#include "tools/sprite/soldier_graphics_writer.h"

#include "engine/bytes/byte_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/memo_table.h"
#include "tools/sprite/sprite_encoder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
constexpr int32_t ANIMATIONS = 5;
constexpr int32_t DIRECTIONS = 8;
constexpr int32_t ANIMATION_STOP = 0;
constexpr int32_t ANIMATION_FIRE = 1;
constexpr int32_t ANIMATION_RUN = 2;
constexpr int32_t ANIMATION_THROW = 3;
constexpr int32_t ANIMATION_DIE = 4;
// Frames of each animation: a still pair, a shot and its recoil, four steps, the throw's swing and
// the fall.
constexpr int32_t FRAMES[ANIMATIONS] = {2, 2, 4, 3, 4};
constexpr uint32_t OFFSET_BYTES = 4;
// Pictures are 41 x 36 pixels, the feet at the hot point; a lying soldier's rifle and its flash reach
// 19 pixels along the facing. Encoding trims what stays empty.
constexpr int32_t WIDTH = 41;
constexpr int32_t HEIGHT = 36;
constexpr int32_t HOT_X = 20;
constexpr int32_t HOT_Y = 24;
constexpr uint32_t SKIN_RGB = 0xE0B090;
// The uniform's greys: the colour schemes of "sold.pl" tint every grey, so the sides' camouflage
// shows on the uniform, the helmet and the legs.
constexpr uint32_t UNIFORM_RGB = SOLDIER_UNIFORM_RGB;
constexpr uint32_t UNIFORM_DARK_RGB = 0x585858;
constexpr uint32_t HELMET_RGB = 0x686868;
constexpr uint32_t BOOT_RGB = 0x302018;
constexpr uint32_t BLOOD_RGB = 0x901010;
constexpr uint32_t GUN_RGB = 0x503018;
constexpr uint32_t FLASH_RGB = 0xFFE040;
constexpr uint32_t GRENADE_RGB = 0x405010;
constexpr uint32_t SHELL_RGB = SOLDIER_SHELL_RGB;

// The screen vector of the eight map directions (map step (mx, my) shows as (mx - my, (mx + my) / 2)),
// scaled to a map length of one.
struct Vector {
    double x, y;
};
constexpr int32_t MAP_STEP_X[DIRECTIONS] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t MAP_STEP_Y[DIRECTIONS] = {0, 1, 1, 1, 0, -1, -1, -1};
Vector screenVector(int32_t direction) {
    const double mx = MAP_STEP_X[direction];
    const double my = MAP_STEP_Y[direction];
    const double length = std::sqrt(mx * mx + my * my);
    return {(mx - my) / length, (mx + my) / 2.0 / length};
}

// A picture being drawn: pixels outside it are dropped.
struct Canvas {
    SpritePicture picture{WIDTH, HEIGHT};

    void put(double x, double y, uint32_t rgb) {
        const auto px = static_cast<int32_t>(std::lround(x));
        const auto py = static_cast<int32_t>(std::lround(y));
        if (px >= 0 && py >= 0 && px < WIDTH && py < HEIGHT)
            picture.at(px, py) = rgb;
    }
    void line(double x0, double y0, double x1, double y1, uint32_t rgb) {
        const double steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1.0});
        for (int32_t i = 0; i <= static_cast<int32_t>(std::ceil(steps)); ++i) {
            const double t = i / std::ceil(steps);
            put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, rgb);
        }
    }
    void box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                put(x, y, rgb);
    }
};

// What a standing figure does with its arms and legs in one frame.
struct Pose {
    double stride = 0;   // feet apart along the facing, in pixels (a step)
    int32_t sink = 0;    // rows the body is lowered (kneeling)
    bool aiming = false; // the rifle points along the facing
    bool flash = false;  // the muzzle flashes
    int32_t arm = 0;     // 0 rifle held, 1 arm back, 2 arm up with the grenade, 3 arm thrown forward
};

// Legs from the hips to the feet, one forward, one back along the facing v, `stride` apart, with the
// boots; the hips `sink` rows lower than a standing figure's. The hips' row.
int32_t legs(Canvas& c, const Vector& v, double stride, int32_t sink) {
    const double footX = stride * v.x / 2.0;
    const double footY = stride * v.y / 4.0;
    const int32_t hip = HOT_Y - 4 + sink;
    c.line(HOT_X - 1, hip, HOT_X - 1 + footX, HOT_Y - 1 + footY, UNIFORM_DARK_RGB);
    c.line(HOT_X + 1, hip, HOT_X + 1 - footX, HOT_Y - 1 - footY, UNIFORM_DARK_RGB);
    c.put(HOT_X - 1 + footX, HOT_Y + footY, BOOT_RGB);
    c.put(HOT_X + 1 - footX, HOT_Y - footY, BOOT_RGB);
    return hip;
}

// A standing figure at the hot point: boots, legs, a body with the badge, a helmeted head and the
// rifle or the throwing arm.
void standing(Canvas& c, uint32_t badgeRgb, int32_t direction, const Pose& pose) {
    const Vector v = screenVector(direction);
    const int32_t hip = legs(c, v, pose.stride, pose.sink);
    const int32_t shoulder = hip - 5;
    c.box(HOT_X - 1, shoulder, HOT_X + 1, hip - 1, UNIFORM_RGB);
    c.put(HOT_X, shoulder + 2, badgeRgb);
    c.box(HOT_X - 1, shoulder - 3, HOT_X + 1, shoulder - 3, HELMET_RGB);
    c.box(HOT_X - 1, shoulder - 2, HOT_X + 1, shoulder - 1, SKIN_RGB);
    const double armX = HOT_X + (v.x >= 0 ? 1 : -1);
    switch (pose.arm) {
    case 1: // swung back, the grenade behind the shoulder
        c.line(armX, shoulder + 1, armX - 3 * v.x, shoulder - 1, UNIFORM_RGB);
        c.put(armX - 4 * v.x, shoulder - 2, GRENADE_RGB);
        return;
    case 2: // raised high over the helmet
        c.line(armX, shoulder, armX, shoulder - 6, UNIFORM_RGB);
        c.put(armX, shoulder - 7, GRENADE_RGB);
        return;
    case 3: // thrown forward, the hand open
        c.line(armX, shoulder + 1, armX + 4 * v.x, shoulder - 1 + 2 * v.y, UNIFORM_RGB);
        c.put(armX + 5 * v.x, shoulder - 1 + 2 * v.y, SKIN_RGB);
        return;
    default:
        break;
    }
    if (pose.aiming) {
        // The rifle at the shoulder along the facing, the muzzle flashing at its tip.
        const double tipX = armX + 8 * v.x;
        const double tipY = shoulder + 1 + 8 * v.y;
        c.line(armX, shoulder + 1, tipX, tipY, GUN_RGB);
        if (pose.flash) {
            c.put(tipX + v.x, tipY + v.y, FLASH_RGB);
            c.put(tipX + 2 * v.x, tipY + 2 * v.y, FLASH_RGB);
            c.put(tipX + v.x + v.y, tipY + v.y - v.x / 2, FLASH_RGB);
            c.put(tipX + v.x - v.y, tipY + v.y + v.x / 2, FLASH_RGB);
        }
    } else {
        // Held slanted across the body.
        c.line(armX, shoulder + 4, armX + 2 * v.x, shoulder - 2, GUN_RGB);
    }
}

// A figure lying along the facing, its head toward it and its middle at the hot point; `crawl` moves
// the legs apart, `arm` raises an arm, `aiming` and `flash` as when standing.
struct LyingPose {
    int32_t crawl = 0;
    bool aiming = false;
    bool flash = false;
    int32_t arm = 0; // 0 none, 1 back, 2 up, 3 forward
};
void lying(Canvas& c, uint32_t badgeRgb, int32_t direction, const LyingPose& pose) {
    const Vector v = screenVector(direction);
    // The perpendicular on the screen plane: a body two pixels thick.
    const Vector side = {-v.y * 2.0, v.x / 2.0};
    const double cx = HOT_X;
    const double cy = HOT_Y - 1;
    for (int32_t t = -6; t <= 6; ++t) {
        const double x = cx + t * v.x;
        const double y = cy + t * v.y;
        if (t <= -2) {
            // Two legs, apart while crawling.
            const double spread = 0.5 + 0.5 * (t % 2 == 0 ? pose.crawl : -pose.crawl);
            c.put(x + side.x * spread, y + side.y * spread, t == -6 ? BOOT_RGB : UNIFORM_DARK_RGB);
            c.put(x - side.x * spread, y - side.y * spread, t == -6 ? BOOT_RGB : UNIFORM_DARK_RGB);
        } else if (t <= 3) {
            c.put(x, y, t == 1 ? badgeRgb : UNIFORM_RGB);
            c.put(x + side.x / 2, y + side.y / 2, UNIFORM_RGB);
        } else {
            c.put(x, y, t == 6 ? HELMET_RGB : SKIN_RGB);
            c.put(x + side.x / 2, y + side.y / 2, t == 6 ? HELMET_RGB : SKIN_RGB);
        }
    }
    const double headX = cx + 4 * v.x;
    const double headY = cy + 4 * v.y;
    if (pose.aiming) {
        const double tipX = headX + 7 * v.x - side.x / 2;
        const double tipY = headY + 7 * v.y - side.y / 2;
        c.line(headX - side.x / 2, headY - side.y / 2, tipX, tipY, GUN_RGB);
        if (pose.flash) {
            c.put(tipX + v.x, tipY + v.y, FLASH_RGB);
            c.put(tipX + 2 * v.x, tipY + 2 * v.y, FLASH_RGB);
            c.put(tipX + v.x, tipY + v.y - 1, FLASH_RGB);
        }
    } else if (pose.arm == 0) {
        c.line(cx + 2 * v.x - side.x, cy + 2 * v.y - side.y, headX + 3 * v.x - side.x,
               headY + 3 * v.y - side.y, GUN_RGB);
    }
    const double shoulderX = cx + 2 * v.x;
    const double shoulderY = cy + 2 * v.y;
    switch (pose.arm) {
    case 1:
        c.line(shoulderX, shoulderY, shoulderX - 3 * v.x, shoulderY - 2, UNIFORM_RGB);
        c.put(shoulderX - 4 * v.x, shoulderY - 3, GRENADE_RGB);
        break;
    case 2:
        c.line(shoulderX, shoulderY, shoulderX, shoulderY - 5, UNIFORM_RGB);
        c.put(shoulderX, shoulderY - 6, GRENADE_RGB);
        break;
    case 3:
        c.line(shoulderX, shoulderY, shoulderX + 4 * v.x, shoulderY + 4 * v.y - 2, UNIFORM_RGB);
        break;
    default:
        break;
    }
}

// The fall: hit, on the knees, half down, then lying along the facing in blood. A soldier shot while
// lying only twitches and bleeds.
SpritePicture fallen(uint32_t badgeRgb, bool crouched, int32_t direction, int32_t frame) {
    Canvas c;
    const int32_t last = FRAMES[ANIMATION_DIE] - 1;
    if (!crouched && frame == 0)
        standing(c, badgeRgb, direction, {.stride = 0, .sink = 0, .aiming = false, .flash = false, .arm = 0});
    else if (!crouched && frame == 1)
        standing(c, badgeRgb, direction, {.stride = 2, .sink = 3, .aiming = false, .flash = false, .arm = 0});
    else if (!crouched && frame == 2)
        standing(c, badgeRgb, direction, {.stride = 4, .sink = 5, .aiming = false, .flash = false, .arm = 3});
    else
        lying(c, badgeRgb, direction, {.crawl = frame % 2, .aiming = false, .flash = false, .arm = 0});
    if (frame >= last - 1) {
        // The blood spreads under the body.
        const int32_t spread = frame == last ? 2 : 1;
        for (int32_t i = -spread; i <= spread; ++i)
            c.put(HOT_X + i, HOT_Y, BLOOD_RGB);
    }
    return c.picture;
}

SpritePicture figure(uint32_t badgeRgb, int32_t animation, bool crouched, int32_t direction, int32_t frame) {
    if (animation == ANIMATION_DIE)
        return fallen(badgeRgb, crouched, direction, frame);
    Canvas c;
    if (crouched) {
        LyingPose pose;
        if (animation == ANIMATION_FIRE) {
            pose.aiming = true;
            pose.flash = frame == 0;
        } else if (animation == ANIMATION_RUN) {
            pose.crawl = frame % 2;
        } else if (animation == ANIMATION_THROW) {
            pose.arm = frame + 1;
        } else {
            pose.aiming = frame == 1;
        }
        lying(c, badgeRgb, direction, pose);
        return c.picture;
    }
    Pose pose;
    switch (animation) {
    case ANIMATION_FIRE:
        pose.aiming = true;
        pose.flash = frame == 0;
        break;
    case ANIMATION_RUN: {
        // Four steps: one foot forward, together, the other forward, together.
        constexpr double STRIDES[4] = {6, 0, -6, 0};
        pose.stride = STRIDES[frame % 4];
        break;
    }
    case ANIMATION_THROW:
        pose.arm = frame + 1;
        break;
    default: // standing still, shifting the rifle now and then
        pose.aiming = frame == 1;
        break;
    }
    standing(c, badgeRgb, direction, pose);
    return c.picture;
}

// What a worker holds in its hands: nothing, a crate carried at the chest, a shovel (its handle up
// behind the hands, its blade below them), a hammer (its head beyond the hands), a sleeper carried
// across the chest, or a long-handled maul (its head far beyond the hands).
enum class WorkTool : uint8_t { NONE, CRATE, SHOVEL, HAMMER, SLEEPER, MAUL };

// A figure at work at a gun: its upper body leans `lean` pixels along the facing over its hips, its
// hands reach `reach` pixels along the facing from the shoulders and hang `drop` rows below them,
// holding a shell when `shell` is set.
struct WorkPose {
    double stride = 0;
    int32_t sink = 0;
    double lean = 0;
    double reach = 0;
    double drop = 0;
    bool shell = false;
    WorkTool tool = WorkTool::NONE;
};

void tool(Canvas& c, const Vector& v, double handX, double handY, WorkTool tool) {
    switch (tool) {
    case WorkTool::CRATE:
        c.box(static_cast<int32_t>(std::lround(handX)) - 2, static_cast<int32_t>(std::lround(handY)) - 1,
              static_cast<int32_t>(std::lround(handX)) + 2, static_cast<int32_t>(std::lround(handY)) + 1,
              GUN_RGB);
        return;
    case WorkTool::SHOVEL:
        c.line(handX - 3 * v.x, handY - 4, handX + v.x, handY + 1, GUN_RGB);
        c.line(handX + v.x - 1, handY + 2, handX + v.x + 1, handY + 2, HELMET_RGB);
        c.line(handX + v.x - 1, handY + 3, handX + v.x + 1, handY + 3, HELMET_RGB);
        return;
    case WorkTool::HAMMER:
        c.line(handX, handY, handX + 3 * v.x, handY - 2, GUN_RGB);
        c.line(handX + 3 * v.x - 1, handY - 3, handX + 3 * v.x + 1, handY - 3, HELMET_RGB);
        c.put(handX + 3 * v.x, handY - 2, HELMET_RGB);
        return;
    case WorkTool::SLEEPER: {
        // A wooden beam held across the body, square to the facing.
        const double acrossX = -v.y * 2.0;
        const double acrossY = v.x * 0.5;
        c.line(handX - 4 * acrossX, handY - 4 * acrossY, handX + 4 * acrossX, handY + 4 * acrossY, GUN_RGB);
        c.line(handX - 4 * acrossX, handY - 4 * acrossY + 1, handX + 4 * acrossX, handY + 4 * acrossY + 1,
               GUN_RGB);
        return;
    }
    case WorkTool::MAUL:
        // The handle runs on from the hands; the iron head sits across its end.
        c.line(handX, handY, handX + 5 * v.x, handY + 5 * v.y - 4, GUN_RGB);
        c.line(handX + 5 * v.x - 1, handY + 5 * v.y - 5, handX + 5 * v.x + 1, handY + 5 * v.y - 5, HELMET_RGB);
        c.line(handX + 5 * v.x - 1, handY + 5 * v.y - 4, handX + 5 * v.x + 1, handY + 5 * v.y - 4, HELMET_RGB);
        return;
    case WorkTool::NONE:
        return;
    }
}

void working(Canvas& c, uint32_t badgeRgb, int32_t direction, const WorkPose& pose) {
    const Vector v = screenVector(direction);
    const int32_t hip = legs(c, v, pose.stride, pose.sink);
    // The body from the hips to the shoulders, three pixels wide, leaning along the facing.
    const double leanX = pose.lean * v.x;
    const double leanY = pose.lean * v.y;
    const double shoulderX = HOT_X + leanX;
    const double shoulderY = hip - 5 + leanY;
    for (int32_t i = -1; i <= 1; ++i)
        c.line(HOT_X + i, hip - 1, shoulderX + i, shoulderY, UNIFORM_RGB);
    c.put((HOT_X + shoulderX) / 2.0, (hip - 1 + shoulderY) / 2.0, badgeRgb);
    // The head over the shoulders, a little further along when bending.
    const double headX = shoulderX + pose.lean * v.x * 0.3;
    const double headY = shoulderY + pose.lean * v.y * 0.3;
    c.line(headX - 1, headY - 3, headX + 1, headY - 3, HELMET_RGB);
    c.line(headX - 1, headY - 2, headX + 1, headY - 2, SKIN_RGB);
    c.line(headX - 1, headY - 1, headX + 1, headY - 1, SKIN_RGB);
    // Both arms out to the hands.
    const double handX = shoulderX + pose.reach * v.x;
    const double handY = shoulderY + 1 + pose.reach * v.y + pose.drop;
    for (double side : {-1.0, 1.0})
        c.line(shoulderX + side, shoulderY + 1, handX + side * 0.5, handY, UNIFORM_RGB);
    c.put(handX, handY, SKIN_RGB);
    tool(c, v, handX, handY, pose.tool);
    if (pose.shell) {
        // The shell lies across the hands, its nose along the facing.
        c.line(handX - 2 * v.x, handY + 1 - v.y, handX + 2 * v.x, handY + 1 + v.y, SHELL_RGB);
        c.put(handX, handY + 1, SHELL_RGB);
    }
}

// The gun work animations of the crew, four frames each: fetching a shell (bending for it, lifting it,
// holding it at the chest, handing it on), ramming it (arms out to take it, taking it, putting it into
// the breech, pushing it home) and pushing the gun (leaning forward, arms out, stepping).
constexpr int32_t WORK_FRAMES = 4;
WorkPose workPose(int32_t animation, int32_t frame) {
    static constexpr WorkPose FETCH[WORK_FRAMES] = {
        {.stride = 2, .sink = 3, .lean = 2, .reach = 2, .drop = 7, .shell = true},
        {.stride = 2, .sink = 2, .lean = 1, .reach = 2, .drop = 3, .shell = true},
        {.stride = 0, .sink = 0, .lean = 0, .reach = 3, .drop = 0, .shell = true},
        {.stride = 2, .sink = 0, .lean = 1, .reach = 6, .drop = -1, .shell = false}};
    static constexpr WorkPose RAM[WORK_FRAMES] = {
        {.stride = 0, .sink = 0, .lean = 0, .reach = 5, .drop = 0, .shell = false},
        {.stride = 0, .sink = 0, .lean = 0, .reach = 3, .drop = 0, .shell = true},
        {.stride = 3, .sink = 1, .lean = 2, .reach = 6, .drop = 1, .shell = true},
        {.stride = 4, .sink = 1, .lean = 3, .reach = 8, .drop = 1, .shell = false}};
    // Pushing, the body rocks forward with each step.
    static constexpr double PUSH_STRIDES[WORK_FRAMES] = {5, 0, -5, 0};
    static constexpr double PUSH_LEANS[WORK_FRAMES] = {3, 4, 3, 2};
    if (animation == SOLDIER_CREW_FETCH)
        return FETCH[frame];
    if (animation == SOLDIER_CREW_RAM)
        return RAM[frame];
    return {.stride = PUSH_STRIDES[frame],
            .sink = 1,
            .lean = PUSH_LEANS[frame],
            .reach = 6,
            .drop = 2,
            .shell = false};
}

// The lorry workers' animations, four frames each: carrying a crate (walking with it at the chest),
// digging (the shovel raised, thrust down, lifted with the earth, thrown) and hammering (kneeling, the
// hammer raised and struck down twice).
WorkPose workerPose(int32_t animation, int32_t frame) {
    static constexpr double CARRY_STRIDES[WORK_FRAMES] = {4, 0, -4, 0};
    static constexpr WorkPose DIG[WORK_FRAMES] = {
        {.stride = 3, .sink = 0, .lean = 0, .reach = 3, .drop = -3, .tool = WorkTool::SHOVEL},
        {.stride = 3, .sink = 1, .lean = 2, .reach = 5, .drop = 4, .tool = WorkTool::SHOVEL},
        {.stride = 3, .sink = 2, .lean = 3, .reach = 4, .drop = 2, .tool = WorkTool::SHOVEL},
        {.stride = 3, .sink = 0, .lean = 1, .reach = 6, .drop = -2, .tool = WorkTool::SHOVEL}};
    static constexpr WorkPose HAMMER[WORK_FRAMES] = {
        {.stride = 2, .sink = 3, .lean = 1, .reach = 3, .drop = -5, .tool = WorkTool::HAMMER},
        {.stride = 2, .sink = 3, .lean = 2, .reach = 5, .drop = 3, .tool = WorkTool::HAMMER},
        {.stride = 2, .sink = 3, .lean = 0, .reach = 1, .drop = -7, .tool = WorkTool::HAMMER},
        {.stride = 2, .sink = 3, .lean = 3, .reach = 6, .drop = 6, .tool = WorkTool::HAMMER}};
    if (animation == SOLDIER_WORKER_DIG)
        return DIG[frame];
    if (animation == SOLDIER_WORKER_HAMMER)
        return HAMMER[frame];
    // Walking with the crate, which bobs as the feet pass.
    static constexpr double CARRY_DROPS[WORK_FRAMES] = {1, 0, 1, 2};
    return {.stride = CARRY_STRIDES[frame],
            .sink = 0,
            .lean = 0,
            .reach = 2,
            .drop = CARRY_DROPS[frame],
            .tool = WorkTool::CRATE};
}

// The track workers' animations, four frames each: carrying a sleeper (walking with it across the
// chest) and driving spikes with a maul (swung up behind, over the head, down, and struck into the
// rail).
WorkPose trackWorkerPose(int32_t animation, int32_t frame) {
    static constexpr double CARRY_STRIDES[WORK_FRAMES] = {4, 0, -4, 0};
    static constexpr double CARRY_DROPS[WORK_FRAMES] = {1, 0, 1, 2};
    static constexpr WorkPose MAUL[WORK_FRAMES] = {
        {.stride = 3, .sink = 0, .lean = -1, .reach = -2, .drop = -4, .tool = WorkTool::MAUL},
        {.stride = 3, .sink = 0, .lean = 0, .reach = 1, .drop = -7, .tool = WorkTool::MAUL},
        {.stride = 3, .sink = 1, .lean = 2, .reach = 4, .drop = 0, .tool = WorkTool::MAUL},
        {.stride = 3, .sink = 2, .lean = 3, .reach = 5, .drop = 5, .tool = WorkTool::MAUL}};
    if (animation == SOLDIER_TRACK_MAUL)
        return MAUL[frame];
    return {.stride = CARRY_STRIDES[frame],
            .sink = 0,
            .lean = 0,
            .reach = 2,
            .drop = CARRY_DROPS[frame],
            .tool = WorkTool::SLEEPER};
}

// The emplacement's gunner kneels behind the gun, leaning into it with both hands forward on the grips
// at chest height; each burst shakes him back and lets him lean in again.
WorkPose gunnerPose(int32_t frame) {
    static constexpr WorkPose GUNNER[SOLDIER_GUNNER_FRAMES] = {
        {.stride = 2, .sink = 3, .lean = 1, .reach = 4, .drop = 1},
        {.stride = 2, .sink = 3, .lean = 0, .reach = 3, .drop = 0},
        {.stride = 2, .sink = 3, .lean = 2, .reach = 4, .drop = 1},
        {.stride = 2, .sink = 3, .lean = 0, .reach = 3, .drop = 2}};
    return GUNNER[frame];
}

SpriteEncodeOptions encodeOptions() {
    SpriteEncodeOptions options;
    // Bodies and remains are drawn by the 6-bit drawers; a 7-bit frame would show its transparent
    // runs as black there.
    options.encoding = SpriteEncoding::RLE6;
    options.palette = &soldierPalette();
    options.hotX = HOT_X;
    options.hotY = HOT_Y;
    return options;
}

std::vector<SoldierSpriteBlock> drawCrewBlocks(uint32_t badgeRgb) {
    std::vector<SoldierSpriteBlock> blocks = drawSoldierBlocks(badgeRgb);
    const SpriteEncodeOptions options = encodeOptions();
    for (int32_t animation : {SOLDIER_CREW_FETCH, SOLDIER_CREW_RAM, SOLDIER_CREW_PUSH})
        for (int32_t direction = 0; direction < DIRECTIONS; ++direction) {
            SoldierSpriteBlock block;
            for (int32_t frame = 0; frame < WORK_FRAMES; ++frame) {
                Canvas c;
                working(c, badgeRgb, direction, workPose(animation, frame));
                block.push_back(encodeSpriteFrame(c.picture, options));
            }
            // The standing posture's block; the crouched one keeps the soldier's.
            blocks[static_cast<size_t>(animation * 2 * DIRECTIONS + direction)] = std::move(block);
        }
    // The lorry's workers take blocks that no figure of the crew plays: pairs of crouched postures.
    for (int32_t pair : {SOLDIER_WORKER_CARRY, SOLDIER_WORKER_DIG, SOLDIER_WORKER_HAMMER})
        for (int32_t direction = 0; direction < DIRECTIONS; ++direction) {
            SoldierSpriteBlock block;
            for (int32_t frame = 0; frame < WORK_FRAMES; ++frame) {
                Canvas c;
                working(c, badgeRgb, direction, workerPose(pair, frame));
                block.push_back(encodeSpriteFrame(c.picture, options));
            }
            blocks[static_cast<size_t>(pair * DIRECTIONS + direction)] = std::move(block);
        }
    for (int32_t direction = 0; direction < DIRECTIONS; ++direction) {
        SoldierSpriteBlock block;
        for (int32_t frame = 0; frame < SOLDIER_GUNNER_FRAMES; ++frame) {
            Canvas c;
            working(c, badgeRgb, direction, gunnerPose(frame));
            block.push_back(encodeSpriteFrame(c.picture, options));
        }
        blocks[static_cast<size_t>(SOLDIER_GUNNER_FIRE * DIRECTIONS + direction)] = std::move(block);
    }
    return blocks;
}

std::vector<SoldierSpriteBlock> drawTrackBlocks(uint32_t badgeRgb) {
    std::vector<SoldierSpriteBlock> blocks = drawSoldierBlocks(badgeRgb);
    const SpriteEncodeOptions options = encodeOptions();
    for (int32_t pair : {SOLDIER_TRACK_CARRY, SOLDIER_TRACK_MAUL})
        for (int32_t direction = 0; direction < DIRECTIONS; ++direction) {
            SoldierSpriteBlock block;
            for (int32_t frame = 0; frame < SOLDIER_TRACK_FRAMES; ++frame) {
                Canvas c;
                working(c, badgeRgb, direction, trackWorkerPose(pair, frame));
                block.push_back(encodeSpriteFrame(c.picture, options));
            }
            blocks[static_cast<size_t>(pair * DIRECTIONS + direction)] = std::move(block);
        }
    return blocks;
}

std::vector<SoldierSpriteBlock> drawBlocks(uint32_t badgeRgb) {
    std::vector<SoldierSpriteBlock> blocks;
    const SpriteEncodeOptions options = encodeOptions();
    for (int32_t animation = 0; animation < ANIMATIONS; ++animation)
        for (int32_t crouched = 0; crouched < 2; ++crouched)
            for (int32_t direction = 0; direction < DIRECTIONS; ++direction) {
                SoldierSpriteBlock block;
                for (int32_t frame = 0; frame < FRAMES[animation]; ++frame)
                    block.push_back(encodeSpriteFrame(
                        figure(badgeRgb, animation, crouched != 0, direction, frame), options));
                blocks.push_back(std::move(block));
            }
    return blocks;
}
} // namespace

std::vector<uint8_t> writeSoldierSprites(const std::vector<SoldierSpriteBlock>& blocks) {
    if (blocks.size() != SOLDIER_FILE_BLOCKS)
        throw std::invalid_argument("a soldier sprite file holds 80 blocks");
    ByteWriter out;
    for (const SoldierSpriteBlock& block : blocks) {
        size_t size = block.size() * OFFSET_BYTES;
        for (const std::vector<uint8_t>& frame : block)
            size += frame.size();
        out.writeU32(static_cast<uint32_t>(block.size()));
        out.writeU32(static_cast<uint32_t>(size));
        size_t offset = block.size() * OFFSET_BYTES;
        for (const std::vector<uint8_t>& frame : block) {
            out.writeU32(static_cast<uint32_t>(offset));
            offset += frame.size();
        }
        for (const std::vector<uint8_t>& frame : block)
            out.writeBytes(frame.data(), frame.size());
    }
    return out.take();
}

const SpritePalette& soldierPalette() {
    static const SpritePalette palette(
        {rgbTo565(0x000000), rgbTo565(SKIN_RGB), rgbTo565(UNIFORM_RGB), rgbTo565(BOOT_RGB),
         rgbTo565(BLOOD_RGB), rgbTo565(SOLDIER_BADGE_RIFLE), rgbTo565(SOLDIER_BADGE_MEDIC),
         rgbTo565(SOLDIER_BADGE_MINER), rgbTo565(SOLDIER_BADGE_CREW), rgbTo565(SOLDIER_BADGE_OFFICER),
         rgbTo565(UNIFORM_DARK_RGB), rgbTo565(HELMET_RGB), rgbTo565(GUN_RGB), rgbTo565(FLASH_RGB),
         rgbTo565(GRENADE_RGB), rgbTo565(SHELL_RGB),
         // Appended behind the figures' colours, so the figures' frames keep their indices.
         rgbTo565(SOLDIER_CRATE_WOOD_RGB), rgbTo565(SOLDIER_CRATE_WOOD_LIGHT_RGB),
         rgbTo565(SOLDIER_CRATE_STRAP_RGB), rgbTo565(SOLDIER_CANOPY_RGB), rgbTo565(SOLDIER_CANOPY_SHADE_RGB),
         rgbTo565(SOLDIER_CORD_RGB)});
    return palette;
}

std::vector<uint8_t> writeSoldierPalette() {
    return writeCol(soldierPalette());
}

std::vector<SoldierSpriteBlock> drawSoldierBlocks(uint32_t badgeRgb) {
    static MemoTable<uint32_t, std::vector<SoldierSpriteBlock>> blocks;
    return blocks.get(badgeRgb, [badgeRgb] { return drawBlocks(badgeRgb); });
}

std::vector<SoldierSpriteBlock> drawTrackWorkerBlocks(uint32_t badgeRgb) {
    static MemoTable<uint32_t, std::vector<SoldierSpriteBlock>> blocks;
    return blocks.get(badgeRgb, [badgeRgb] { return drawTrackBlocks(badgeRgb); });
}

std::vector<SoldierSpriteBlock> drawGunCrewBlocks(uint32_t badgeRgb) {
    static MemoTable<uint32_t, std::vector<SoldierSpriteBlock>> blocks;
    return blocks.get(badgeRgb, [badgeRgb] { return drawCrewBlocks(badgeRgb); });
}
