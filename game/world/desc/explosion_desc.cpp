#include "game/world/desc/explosion_desc.h"

#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/math/maths.h"
#include "engine/text/tokenizer.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/view/view.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr char EXPLOSION_TAG[] = "DESC_SPECS";
constexpr char ANIMAT_KEY_PREFIX[] = "animat_";
constexpr size_t ANIMAT_KEY_PREFIX_LENGTH = sizeof ANIMAT_KEY_PREFIX - 1;
constexpr float EXPLOSION_SOUND_VOLUME = 0.7f;
constexpr int32_t EXPLOSION_ANIM_LAYER = 6;
constexpr float CHANCE_SCALE = 255.0f; // "addshotrnd 1.0": every drawn byte throws
// A crater group indexes the crater land type's sub-types, 8 to a group.
constexpr int32_t CRATER_KIND_MAX = 15;
// Far more than an explosion ever shows; keeps the array's size a sane allocation.
constexpr int32_t EXPLOSION_MAX_ANIMS = 1024;
constexpr int32_t CHANCE_MASK = 0xFF;
constexpr int DRAW_BITS = 15; // a rand15 draw is 0..32767
constexpr double ANGLE_PER_DRAW = MATH_PI / 16384.0;
constexpr uint8_t VISIBILITY_NOW_MASK = 0x0F;

bool haveWords(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    showError(EXPLOSION_TAG, "to few params (%i) for %s", words.count, words.lowerText[0]);
    return false;
}

// "vor": the crater group, or "none".
bool readCrater(ExplosionDesc& d, const Tokenizer& words) {
    if (std::strcmp(words.lowerText[1], "none") == 0) {
        d.craterKind = EXPLOSION_NO_CRATER;
        return true;
    }
    const int32_t kind = words.intValue[1];
    if (kind < EXPLOSION_NO_CRATER || kind > CRATER_KIND_MAX)
        return false;
    d.craterKind = kind;
    return true;
}

// "animats": a new array of n cleared references in place of the old one.
bool readAnimCount(ExplosionDesc& d, const Tokenizer& words) {
    const int32_t count = words.intValue[1];
    if (count < 0 || count > EXPLOSION_MAX_ANIMS)
        return false;
    AnimRef* anims = nullptr;
    if (count > 0) {
        anims = static_cast<AnimRef*>(
            KZ_mem_alloc(static_cast<uint32_t>(count * sizeof(AnimRef)), "explanims %s", d.name));
        if (anims == nullptr)
            return false;
        for (int32_t i = 0; i < count; ++i)
            anims[i].clear();
    }
    KZ_mem_free(d.anims);
    d.anims = anims;
    d.animCount = count;
    return true;
}

// "addshot": the name is kept until link, when the shots are loaded.
bool readAddShot(ExplosionDesc& d, const Tokenizer& words) {
    const size_t length = std::strlen(words.lowerText[1]);
    auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "tmpsname"));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, words.lowerText[1], length + 1);
    KZ_mem_free(d.addShotName);
    d.addShotName = copy;
    return true;
}

constexpr DescKey<ExplosionDesc> EXPLOSION_KEYS[] = {
    {.key = "vor", .form = KeyForm::SPECIAL, .special = readCrater},
    {.key = "sound",
     .form = KeyForm::SOUND,
     .member = &ExplosionDesc::sound,
     .volume = EXPLOSION_SOUND_VOLUME},
    {.key = "animats", .form = KeyForm::SPECIAL, .special = readAnimCount},
    {.key = "addshot", .form = KeyForm::SPECIAL, .special = readAddShot},
    {.key = "addshotdmg", .form = KeyForm::INT, .member = &ExplosionDesc::addShotDamage},
    {.key = "addshotrnd",
     .form = KeyForm::SCALED,
     .member = &ExplosionDesc::addShotChance,
     .scale = CHANCE_SCALE},
    {.key = "addshotnum", .form = KeyForm::INT_PAIR, .member = &ExplosionDesc::addShotCount},
    {.key = "addshotdelay", .form = KeyForm::INT_PAIR, .member = &ExplosionDesc::addShotDelay},
    {.key = "addshotaccuracy", .form = KeyForm::INT_PAIR, .member = &ExplosionDesc::addShotDistance},
    {.key = "nodamage", .form = KeyForm::INT, .member = &ExplosionDesc::noDamage},
};
static_assert(keyTableIsValid(EXPLOSION_KEYS));

// N of an "animat_N" key: 1..count, or 0 when the key names no reference (not all digits after the
// prefix, or beyond the count).
int32_t animatKeyNumber(const char* key, int32_t count) {
    const char* digits = key + ANIMAT_KEY_PREFIX_LENGTH;
    if (*digits == '\0')
        return 0;
    int32_t number = 0;
    for (const char* c = digits; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        number = number * 10 + (*c - '0');
        if (number > count)
            return 0;
    }
    return number;
}

// base + (rand15 * spread) / 32768 of the shared generator: a value from a to b of the pair "a b".
int32_t drawFromPair(const ValuePair& pair) {
    const int64_t offset = int64_t{syncRand15()} * pair.spread / (int64_t{1} << DRAW_BITS);
    return static_cast<int32_t>(pair.base + offset);
}

// A map coordinate of a shot record; a point beyond its 16 bits stays beyond the map.
int16_t shotCoordinate(double value) {
    const double cut = std::trunc(value);
    return static_cast<int16_t>(std::clamp(cut, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}
} // namespace

ExplosionDesc::ExplosionDesc(const char* descName) : Desc(descName) {
    sound.clear();
}

ExplosionDesc::~ExplosionDesc() {
    ExplosionDesc::release();
}

bool ExplosionDesc::parseLine(Tokenizer& words) {
    if (words.count == 0)
        return true;
    const char* key = words.lowerText[0];
    return answerOr(dispatchKey(EXPLOSION_KEYS, *this, key, words, haveWords), [&] {
        if (std::strncmp(key, ANIMAT_KEY_PREFIX, ANIMAT_KEY_PREFIX_LENGTH) != 0)
            return false;
        // Before "animats", or past its count, the reference has no place.
        const int32_t number = animatKeyNumber(key, animCount);
        if (number < 1)
            return false;
        AnimRef ref{};
        ref.clear();
        if (ref.parse(1, words, EXPLOSION_ANIM_LAYER, 0, 0, 0, 0) < 0)
            return false;
        anims[number - 1] = ref;
        return true;
    });
}

void ExplosionDesc::release() {
    KZ_mem_free(anims);
    anims = nullptr;
    animCount = 0;
    KZ_mem_free(addShotName);
    addShotName = nullptr;
}

bool ExplosionDesc::link() {
    if (addShotName == nullptr)
        return true;
    Desc* found = nullptr;
    const bool known = shotsKind().find(addShotName, &found, DescNone::ALLOWED);
    KZ_mem_free(addShotName);
    addShotName = nullptr;
    addShot = asShotDesc(found);
    // Only shot descriptions are listed in "shots"; anything else cannot be thrown.
    return known && (found == nullptr || addShot != nullptr);
}

void ExplosionDesc::explode(int32_t x, int32_t y, int32_t height, int32_t variant, uint32_t owner) const {
    const int32_t right = mapInfo.width * ANIMAT_CELL_UNITS - EXPLOSION_EDGE_MARGIN;
    const int32_t bottom = mapInfo.height * ANIMAT_CELL_UNITS - EXPLOSION_EDGE_MARGIN;
    if (x < EXPLOSION_EDGE_MARGIN || y < EXPLOSION_EDGE_MARGIN || x > right || y > bottom)
        return;
    if (craterKind != EXPLOSION_NO_CRATER)
        placeCrater(x, y, craterKind);
    playSound(x, y);
    spawnAnims(x, y, height, variant);
    throwShots(x, y, owner);
}

void ExplosionDesc::playSound(int32_t x, int32_t y) const {
    if (sound.scheme == nullptr)
        return;
    const uint8_t seen = mapGrid.cellVisibility[cellIndex(x / ANIMAT_CELL_UNITS, y / ANIMAT_CELL_UNITS)];
    if (sound.forced == 0 && (seen & VISIBILITY_NOW_MASK & localSideMask()) == 0)
        return;
    SoundSystem::playAt(sound.scheme, x, y, sound.volume, sound.delay);
}

void ExplosionDesc::spawnAnims(int32_t x, int32_t y, int32_t height, int32_t variant) const {
    for (int32_t i = 0; i < animCount; ++i) {
        const AnimRef& ref = anims[i];
        if (ref.animation == nullptr)
            continue;
        // Which file shows is an effect only: the second generator, which peers need not share.
        const auto file =
            static_cast<int32_t>((int64_t{localRand15()} * ref.animation->fileCount) >> DRAW_BITS);
        ref.animation->spawn(x + ref.dx, y + ref.dy, height + ref.dz, file, variant, ref.layer,
                             ref.standalone != 0);
    }
}

void ExplosionDesc::throwShots(int32_t x, int32_t y, uint32_t owner) const {
    if (addShot == nullptr)
        return;
    // Every peer throws the same shots: the draws come from the shared generator in this order.
    if ((syncDraw() & CHANCE_MASK) > addShotChance)
        return;
    const int32_t count = drawFromPair(addShotCount);
    for (int32_t i = 0; i < count; ++i) {
        const double angle = syncRand15() * ANGLE_PER_DRAW;
        const int32_t distance = drawFromPair(addShotDistance);
        const int32_t delay = drawFromPair(addShotDelay);
        // The delay counter is a byte.
        Shot* shot = addShot->create(static_cast<uint8_t>(delay));
        if (shot == nullptr)
            continue;
        shot->startX = static_cast<int16_t>(x);
        shot->startY = static_cast<int16_t>(y);
        shot->targetX = shotCoordinate(x + mathSin(angle) * distance);
        shot->targetY = shotCoordinate(y + mathCos(angle) * distance);
        shot->targetZ = 0;
        shot->shooterId = SHOT_SHOOTER_NONE;
        shot->targetId = SHOT_UNIT_NONE;
        shot->damage = static_cast<uint16_t>(addShotDamage);
        shot->step = 0;
        shot->totalSteps = 1;
        shot->direction = 0;
        shot->owner = static_cast<uint8_t>(owner);
    }
}

const ExplosionDesc* asExplosionDesc(const Desc* desc) {
    return dynamic_cast<const ExplosionDesc*>(desc);
}

void explodeDesc(const Desc* explosion, int32_t x, int32_t y, int32_t height, int32_t variant,
                 uint32_t owner) {
    if (const ExplosionDesc* desc = asExplosionDesc(explosion))
        desc->explode(x, y, height, variant, owner);
}
