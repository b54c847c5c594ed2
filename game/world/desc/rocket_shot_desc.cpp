// Rocket shots: a body drawn along the path, on an arc when "useh" is set, and smoke trails ("sleds")
// placed as animation instances behind it at every step.
#include "engine/text/tokenizer.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/view/view.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>

namespace {
// Width of the random draw that randomFile scales down: the product is shifted right by this many
// bits.
constexpr int DRAW_BITS = 15;

bool rocketKeyHasWords(const Tokenizer& words, int needed) {
    // The count includes the key word itself, so "useh 5" has the two words its table entry needs.
    return words.count >= needed;
}

// The sled number k of word 2 as an index 0..3; -1 for a number that has no place.
int32_t sledIndex(const Tokenizer& words) {
    const int32_t k = words.intValue[1];
    return k >= 1 && k <= ROCKET_SLED_COUNT ? k - 1 : -1;
}

// "body <animation>": "none" allowed.
bool readBody(RocketShotDesc& desc, const Tokenizer& words) {
    Desc* found = nullptr;
    if (!findAnimat(words.lowerText[1], &found, DescNone::ALLOWED))
        return false;
    auto* body = dynamic_cast<AnimatDesc*>(found);
    // The cast gives null both for "none" and for a description of another class; testing found as
    // well refuses only the latter.
    if (found != nullptr && body == nullptr)
        return false;
    desc.body = body;
    return true;
}

// "sled <k> <animation reference>".
bool readSled(RocketShotDesc& desc, const Tokenizer& words) {
    const int32_t index = sledIndex(words);
    if (index < 0)
        return false;
    // Parsed into a local first, so a refused statement leaves the slot and sledCount as they
    // were.
    AnimRef sled{};
    sled.clear();
    if (sled.parse(2, words, ROCKET_SLED_LAYER, 0, 0, 0, 0) < 0)
        return false;
    desc.sleds[index] = sled;
    // Slots below the highest number may stay unset: "sled 3" alone gives a count of 3, and
    // flyStep skips the entries without an animation.
    desc.sledCount = std::max(desc.sledCount, index + 1);
    return true;
}

// "sled2x <k> <integer>".
bool readSled2x(RocketShotDesc& desc, const Tokenizer& words) {
    const int32_t index = sledIndex(words);
    if (index < 0)
        return false;
    // Leaves sledCount alone, so this statement may come before or after its "sled", and has no
    // effect without one.
    desc.sled2x[index] = words.intValue[2];
    return true;
}

constexpr DescKey<RocketShotDesc> ROCKET_KEYS[] = {
    {.key = "useh", .form = KeyForm::INT, .needs = 2, .member = &RocketShotDesc::useH},
    {.key = "body", .form = KeyForm::SPECIAL, .needs = 2, .special = readBody},
    {.key = "sled", .form = KeyForm::SPECIAL, .needs = 3, .special = readSled},
    {.key = "sled2x", .form = KeyForm::SPECIAL, .needs = 3, .special = readSled2x},
};
static_assert(keyTableIsValid(ROCKET_KEYS));

// start + (target - start) x part / whole, divided toward zero; the start for an empty whole.
int32_t along(int32_t start, int32_t target, int64_t part, int64_t whole) {
    if (whole == 0)
        return start;
    // The product is taken in 64 bits before dividing. From 100 to 40 at part 1 of 7 it is -60 / 7
    // = -8, giving 92.
    return start + static_cast<int32_t>((int64_t{target} - start) * part / whole);
}

// The file an effect of the animation shows: an effect only, so from the second generator.
int32_t randomFile(const AnimatDesc& animation) {
    // Scales the draw to an index below fileCount: with 3 files a draw of 20000 gives 60000 >> 15
    // = 1.
    return static_cast<int32_t>((int64_t{localRand15()} * animation.fileCount) >> DRAW_BITS);
}

void placeSled(const AnimRef& sled, const ShotPoint& at, int32_t direction) {
    sled.animation->spawn(at.x + sled.dx, at.y + sled.dy, at.z + sled.dz, randomFile(*sled.animation),
                          direction, sled.layer, sled.standalone != 0);
}
} // namespace

RocketShotDesc::RocketShotDesc(const char* descName) : ShotDesc(descName) {
    for (AnimRef& sled : sleds)
        sled.clear();
}

bool RocketShotDesc::parseLine(Tokenizer& words) {
    if (words.count == 0)
        return true;
    // The rocket's own keys are tried first; parseShotLine is the fallback, so shared keys such as
    // "dz" work here too.
    return answerOr(dispatchKey(ROCKET_KEYS, *this, words.lowerText[0], words, rocketKeyHasWords),
                    [&] { return parseShotLine(words); });
}

ShotPoint RocketShotDesc::sledPoint(const Shot& shot, int32_t halfSteps) const {
    // Counting in half steps lets an odd halfSteps fall midway between two steps without
    // fractions.
    const int64_t whole = int64_t{2} * shot.totalSteps;
    ShotPoint point{along(shot.startX, shot.targetX, halfSteps, whole),
                    along(shot.startY, shot.targetY, halfSteps, whole),
                    along(shot.startZ, shot.targetZ, halfSteps, whole)};
    if (useH != 0 && whole != 0) {
        // A parabola over the path: 0 at both ends, useH x totalSteps at the middle.
        const int64_t fromMiddle = halfSteps - (whole >> 1);
        // With useH 3 and 10 steps, whole is 20: half step 0 gives 30 - 600 / 20 = 0, half step 5
        // gives 30 - 150 / 20 = 23, and half step 10 gives 30.
        const int64_t arc =
            ((int64_t{useH} * whole) >> 1) - (2 * int64_t{useH} * fromMiddle * fromMiddle) / whole;
        point.z += static_cast<int32_t>(arc);
    }
    return point;
}

int32_t RocketShotDesc::flyStep(Shot& shot) const {
    if (body != nullptr && body->fileCount > 0) {
        const int32_t duration = body->files[0]->duration;
        // The counter that delayStep ran down to 0 now serves as the body's animation clock,
        // wrapping at the first file's duration. A duration of 0 holds it at 0 and avoids a modulo
        // by zero.
        shot.counter = static_cast<uint8_t>(duration > 0 ? (shot.counter + 1) % duration : 0);
    }
    if (sledCount > 0) {
        // Step 3 places sleds at half steps 6 and, for a second trail, 7.
        const ShotPoint first = sledPoint(shot, 2 * int32_t{shot.step});
        const ShotPoint half = sledPoint(shot, 2 * int32_t{shot.step} + 1);
        for (int32_t k = 0; k < sledCount; ++k) {
            const AnimRef& sled = sleds[k];
            if (sled.animation == nullptr)
                continue;
            placeSled(sled, first, shot.direction);
            if (sled2x[k] != 0)
                placeSled(sled, half, shot.direction);
        }
    }
    // Must come last: the base call advances shot.step, and the sleds above belong to the step
    // being left.
    return ShotDesc::flyStep(shot);
}

// Both invalidate and draw take their position and frame from here, so the two agree for the same
// shot state and view.
bool RocketShotDesc::picture(const Shot& shot, int32_t viewX, int32_t viewY, RocketPicture& out) const {
    if (body == nullptr || body->fileCount == 0)
        return false;
    const int32_t total = shot.totalSteps;
    const int32_t step = shot.step;
    const int32_t x = along(shot.startX, shot.targetX, step, total);
    const int32_t y = along(shot.startY, shot.targetY, step, total);
    // The sign is tested before dividing, because -5 / 32 truncates to 0 and would pass as a cell
    // on the map.
    if (x < 0 || y < 0 || !isInsideMap(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS))
        return false;
    if ((mapGrid.cellVisibility[cellIndex(x / MAP_CELL_PIXELS, y / MAP_CELL_PIXELS)] & localSideMask()) == 0)
        return false;
    int32_t height = 0;
    if (useH != 0) {
        // The arc alone: the straight line's height is not added to a rocket that flies an arc.
        const int64_t fromMiddle = step - total / 2;
        // With useH 3 and total 10, step 5 gives 30 and step 0 gives 30 - 300 / 10 = 0.
        height = static_cast<int32_t>(int64_t{useH} * total -
                                      (total != 0 ? 4 * int64_t{useH} * fromMiddle * fromMiddle / total : 0));
    } else {
        height = along(shot.startZ, shot.targetZ, step, total);
    }
    const AniFile& file = *body->files[0];
    // Each direction has its own run of framesPerVariant frames, and the counter, scaled by the
    // file's speed, moves on from the start of that run.
    const int32_t frame =
        shot.direction * file.framesPerVariant + (shot.counter * file.speed) / ANI_SPEED_ONE;
    if (frame < 0 || frame >= file.frameCount)
        return false;
    out.at = {x, y, height};
    // Isometric projection: map point (320, 160) at height 30 with the view at the origin shows at
    // (160, 210).
    out.screenX = (x - y) - viewX;
    out.screenY = (x + y) / 2 - viewY - height;
    // Height is left out, so a rocket is sorted by the ground point beneath it, shifted by "dz".
    out.depth = (x + y) / 2 - viewY + dz;
    out.frame = frame;
    return true;
}

void RocketShotDesc::invalidate(const Shot& shot) const {
    RocketPicture p{};
    // A true result guarantees a body with a first file, which makes the files[0] access valid.
    if (picture(shot, MapView::originX(), MapView::originY(), p))
        MapView::markEffectFrame(*body->files[0], p.frame, p.screenX, p.screenY, ROCKET_BODY_PLANES);
}

void RocketShotDesc::draw(const Shot& shot) const {
    RocketPicture p{};
    if (!picture(shot, MapView::originX(), MapView::originY(), p))
        return;
    const AniFile& file = *body->files[0];
    MapView::drawEffectFrame(file, p.frame, p.screenX, p.screenY, p.depth);
    // Marks with the file's own mode, whereas invalidate uses ROCKET_BODY_PLANES.
    MapView::markEffectFrame(file, p.frame, p.screenX, p.screenY, file.markMode);
}
