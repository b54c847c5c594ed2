// Shot descriptions: their keys, the life of a shot up to its landing (create, delay, aim, launch,
// flight) and the operations the shot pool and the fire calls reach through a shot's description.
#include "game/world/desc/shot_desc.h"

#include "engine/math/maths.h"
#include "engine/text/tokenizer.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/land/land_types.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// The riderOffset coordinate of a seat the unit does not have (the jeep's seat tables mark them so).
constexpr int32_t RIDER_OFFSET_NO_SEAT = 0x7fffffff;
constexpr char DEFAULT_WORD[] = "default";
constexpr char ALL_WORD[] = "all";
constexpr char NONE_WORD[] = "none";
constexpr char MINES_WORD[] = "mines";
constexpr char CLEAR_PREFIX = '-';

// The scatter's angle: a 15-bit draw covers the full turn.
constexpr double SCATTER_DRAW_TO_ANGLE = MATH_PI / 16384.0;
constexpr int DRAW_BITS = 15;
constexpr int32_t DIRECTIONS = 32;

// The line error that Desc::load reports names the statement; nothing more to say here.
bool shotKeyHasWords(const Tokenizer& words, int needed) {
    return words.count >= needed;
}

// "explosion <boom type | default> <explosion>": the explosion of one boom type or of all.
bool readExplosion(ShotDesc& desc, const Tokenizer& words) {
    Desc* found = nullptr;
    if (!explosionsKind().find(words.lowerText[2], &found, DescNone::ALLOWED))
        return false;
    const ExplosionDesc* explosion = asExplosionDesc(found);
    if (found != nullptr && explosion == nullptr)
        return false;
    if (std::strcmp(words.lowerText[1], DEFAULT_WORD) == 0) {
        if (explosion != nullptr)
            std::fill(std::begin(desc.explosions), std::end(desc.explosions), explosion);
        return true;
    }
    const int32_t boom = boomTypeByName(words.lowerText[1]);
    if (boom == MISC_TYPE_UNKNOWN)
        return false;
    // The boom type "none" has no entry to set.
    if (boom < 0 || boom >= BOOM_TABLE_CAPACITY || explosion == nullptr)
        return true;
    desc.explosions[boom] = explosion;
    return true;
}

// The bits of one "destroyland" word; false for a name that is no land type.
bool destroyLandBits(const char* word, uint32_t& bits) {
    if (std::strcmp(word, ALL_WORD) == 0) {
        bits = DESTROY_LAND_ALL;
        return true;
    }
    if (std::strcmp(word, NONE_WORD) == 0) {
        bits = 0;
        return true;
    }
    if (std::strcmp(word, MINES_WORD) == 0) {
        bits = DESTROY_LAND_MINES;
        return true;
    }
    const int32_t type = landTypeIndexByName(word, TOKENIZER_WORD_SIZE);
    if (type == LAND_TYPE_NONE)
        return false;
    bits = 1u << type;
    return true;
}

// "destroyland <word>...": each word sets its bits, or clears them when prefixed with '-'.
bool readDestroyLand(ShotDesc& desc, const Tokenizer& words) {
    for (int i = 1; i < words.count; ++i) {
        const char* word = words.lowerText[i];
        const bool clear = word[0] == CLEAR_PREFIX;
        uint32_t bits = 0;
        if (!destroyLandBits(clear ? word + 1 : word, bits))
            return false;
        desc.destroyLand = clear ? desc.destroyLand & ~bits : desc.destroyLand | bits;
    }
    return true;
}

constexpr DescKey<ShotDesc> SHOT_KEYS[] = {
    {.key = "explosion", .form = KeyForm::SPECIAL, .needs = 3, .special = readExplosion},
    {.key = "hitid",
     .form = KeyForm::NAME,
     .needs = 2,
     .member = &ShotDesc::hitId,
     .lookup = byName<hitIdByName>,
     .miss = NameMiss::STORE,
     .missValue = SHOT_HIT_TYPE_NONE},
    {.key = "checkstolb", .form = KeyForm::INT, .needs = 2, .member = &ShotDesc::checkStolb},
    {.key = "destroyland", .form = KeyForm::SPECIAL, .special = readDestroyLand},
    {.key = "dz", .form = KeyForm::INT, .needs = 2, .member = &ShotDesc::dz},
    {.key = "explosionrnd",
     .form = KeyForm::SCALED,
     .needs = 2,
     .member = &ShotDesc::explosionRnd,
     .scale = 256.0f,
     .rounding = Rounding::ADD_HALF},
    {.key = "rocket", .form = KeyForm::INT, .needs = 2, .member = &ShotDesc::rocket},
    {.key = "abjectiveshot", .form = KeyForm::FLAG, .needs = 2, .member = &ShotDesc::abjectiveShot},
};
static_assert(keyTableIsValid(SHOT_KEYS));

int32_t octagonal(int32_t a, int32_t b) {
    return std::max(a, b) + std::min(a, b) / 2;
}
} // namespace

ShotDesc::ShotDesc(const char* descName) : Desc(descName) {}

bool ShotDesc::parseLine(Tokenizer& words) {
    if (words.count == 0)
        return true;
    return parseShotLine(words);
}

bool ShotDesc::parseShotLine(Tokenizer& words) {
    return dispatchKey(SHOT_KEYS, *this, words.lowerText[0], words, shotKeyHasWords) == KeyAnswer::ACCEPTED;
}

Shot* ShotDesc::create(uint8_t delay) const {
    return takeShot(this, delay);
}

int32_t ShotDesc::delayStep(Shot& shot) const {
    if (shot.counter == 0)
        return 0;
    --shot.counter;
    return 1;
}

int32_t ShotDesc::endDelay(Shot& shot) const {
    if (shot.shooterId == SHOT_UNIT_NONE)
        return 0;
    if (shot.shooterId == SHOT_SHOOTER_NONE) {
        shot.shooterId = SHOT_UNIT_NONE;
        return landWithoutShooter(shot);
    }
    Unit* shooter = unitById(shot.shooterId);
    if (shooter == nullptr)
        return 0;
    return shooter->launchShot(shot) != 0 ? 1 : 0;
}

int32_t ShotDesc::landWithoutShooter(Shot&) const {
    return 1;
}

void ShotDesc::aimFrom(Shot& shot, Unit& shooter, int32_t weapon) const {
    const FireSolution& s = g_fireSolution;
    shot.shooterId = shooter.id;
    shot.owner = shooter.owner;
    int32_t ox = 0;
    int32_t oy = 0;
    shooter.riderOffset(weapon, ox, oy);
    // A rider without a seat fires from the unit's own point.
    if (ox == RIDER_OFFSET_NO_SEAT || oy == RIDER_OFFSET_NO_SEAT) {
        ox = 0;
        oy = 0;
    }
    // The rider offset is one on the screen: this map offset shows as (ox, oy) there.
    shot.startX = static_cast<int16_t>(s.shooterX + ox / 2 + oy);
    shot.startY = static_cast<int16_t>(s.shooterY - ox / 2 + oy);
    shot.startZ = 0;
    shot.targetX = static_cast<int16_t>(s.targetX);
    shot.targetY = static_cast<int16_t>(s.targetY);
    shot.targetZ = static_cast<int16_t>(s.height);
}

void ShotDesc::launch(Shot& shot, int32_t speed, int32_t accuracy, int32_t range, int32_t firstStep) const {
    const int32_t distance =
        octagonal(std::abs(shot.targetX - shot.startX), std::abs(shot.targetY - shot.startY));
    const int64_t scatter =
        range != 0 ? int64_t{accuracy} * distance / range + accuracy / 8 : int64_t{accuracy};
    // Both draws are made whatever the scatter, so that every peer draws the same number of times.
    const double angle = syncRand15() * SCATTER_DRAW_TO_ANGLE;
    const int64_t radius = (int64_t{syncRand15()} * scatter) >> DRAW_BITS;
    const auto r = static_cast<double>(radius);
    shot.targetX = static_cast<int16_t>(shot.targetX + static_cast<int32_t>(mathSin(angle) * r));
    shot.targetY = static_cast<int16_t>(shot.targetY + static_cast<int32_t>(mathCos(angle) * r));

    const int32_t first = std::clamp(firstStep, 0, SHOT_MAX_STEPS - 1);
    int64_t steps = first + 1;
    // A weapon without a speed flies the shortest flight rather than dividing by it.
    if (speed > 0) {
        const int32_t height = std::abs(shot.targetZ - shot.startZ);
        steps = std::max<int64_t>(octagonal(distance, height) / speed + first, first + 1);
    }
    shot.totalSteps = static_cast<uint16_t>(std::min<int64_t>(steps, SHOT_MAX_STEPS));
    shot.step = static_cast<uint16_t>(first);

    const double turn = mathAtan2(shot.targetY - shot.startY, shot.targetX - shot.startX);
    const double direction = DIRECTIONS * (turn + 2 * MATH_PI) / (2 * MATH_PI) + 0.5;
    shot.direction = static_cast<uint8_t>(static_cast<int32_t>(direction) & (DIRECTIONS - 1));
}

int32_t ShotDesc::flyStep(Shot& shot) const {
    ++shot.step;
    return shot.step < shot.totalSteps ? 1 : 0;
}

void ShotDesc::invalidate(const Shot&) const {}
void ShotDesc::draw(const Shot&) const {}

const ShotDesc* asShotDesc(const Desc* desc) {
    return dynamic_cast<const ShotDesc*>(desc);
}

// What the shot pool and the fire reach through a shot's description. A shot whose description is
// missing or of another kind does the least: it ends when its delay is over and lands without effect.
int32_t shotDelayStep(const Desc* shotDesc, Shot& shot) {
    const ShotDesc* desc = asShotDesc(shotDesc);
    return desc != nullptr ? desc->delayStep(shot) : 0;
}

int32_t shotEndDelay(const Desc* shotDesc, Shot& shot) {
    const ShotDesc* desc = asShotDesc(shotDesc);
    return desc != nullptr ? desc->endDelay(shot) : 0;
}

int32_t shotFlyStep(const Desc* shotDesc, Shot& shot) {
    const ShotDesc* desc = asShotDesc(shotDesc);
    return desc != nullptr ? desc->flyStep(shot) : 0;
}

void shotImpact(const Desc* shotDesc, Shot& shot) {
    if (const ShotDesc* desc = asShotDesc(shotDesc))
        desc->impact(shot);
}

void setShotHitValues(const Desc* shotDesc, Shot& shot) {
    const ShotDesc* desc = asShotDesc(shotDesc);
    shot.hitType = desc != nullptr ? desc->hitId : SHOT_HIT_TYPE_NONE;
    shot.moraleShot = desc != nullptr && desc->abjectiveShot != 0;
}

void shotAimFrom(const Desc* shotDesc, Shot& shot, Unit& shooter, int32_t weapon) {
    if (const ShotDesc* desc = asShotDesc(shotDesc))
        desc->aimFrom(shot, shooter, weapon);
}

int32_t shotCheckStolb(const Desc* shotDesc) {
    const ShotDesc* desc = asShotDesc(shotDesc);
    return desc != nullptr ? desc->checkStolb : 0;
}

void shotLaunch(const Desc* shotDesc, Shot& shot, int32_t speed, int32_t accuracy, int32_t range,
                int32_t firstStep) {
    if (const ShotDesc* desc = asShotDesc(shotDesc))
        desc->launch(shot, speed, accuracy, range, firstStep);
}
