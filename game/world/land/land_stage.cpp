// Damage stages of land objects: their description keys and the effects thrown when an object is hit
// or changes stage.
#include "engine/log/error_box.h"
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land_type.h"

#include <cstring>

namespace {
constexpr char KEY_HP[] = "hp";
constexpr char KEY_EXPLOSION_TYPE[] = "explosiontype";
constexpr char PREFIX_ON_HIT[] = "onhit_";
constexpr char PREFIX_ON_DAMAGE[] = "ondmg_";
constexpr size_t PREFIX_LENGTH = sizeof PREFIX_ON_HIT - 1;
static_assert(sizeof PREFIX_ON_HIT == sizeof PREFIX_ON_DAMAGE);
constexpr char EFFECT_EXPLOSION[] = "addexplosion";
constexpr char EFFECT_SOUND[] = "sound";
constexpr char METHOD_ONE[] = "one";
constexpr char METHOD_CELL[] = "cell";
constexpr char VALUES_END[] = ";";
constexpr char UNKNOWN_METHOD[] = "unknown addmethod %s";
// Stage sounds start with no weight of their own.
constexpr float STAGE_SOUND_VOLUME = 0.0f;

// A chance 0..1 as a byte: a drawn byte at most this value fires the effect.
constexpr float CHANCE_SCALE = 256.0f;
constexpr float CHANCE_ROUNDING = 0.5f;
constexpr int32_t CHANCE_MAX = 255;

// The draws of an effect: a byte of the state's bits 16..23, 15-bit values of its bits 16..30 and a
// direction of its bits 16..20.
constexpr uint32_t DRAW_SHIFT = 16;
constexpr uint32_t DRAW_BYTE_MASK = 0xFF;
constexpr uint32_t DRAW_15_MASK = 0x7FFF;
constexpr uint32_t DRAW_15_BITS = 15;
constexpr uint32_t DIRECTION_MASK = 31;
constexpr double HALF_TURN_DRAWS = 16384.0; // a 15-bit angle draw covers a whole turn

int32_t draw15() {
    return static_cast<int32_t>((nextRandom(syncRandom) >> DRAW_SHIFT) & DRAW_15_MASK);
}

bool hasWord(const Tokenizer& words, int32_t index) {
    return index >= 0 && index < words.count;
}

// A word that may be missing: missing words read as empty, as the tokenizer leaves them.
const char* lowerWord(const Tokenizer& words, int32_t index) {
    return hasWord(words, index) ? words.lowerText[index] : "";
}

bool isWord(const Tokenizer& words, int32_t index, const char* text) {
    return hasWord(words, index) && std::strcmp(words.lowerText[index], text) == 0;
}

uint8_t chanceByte(float chance) {
    const float scaled = chance * CHANCE_SCALE + CHANCE_ROUNDING;
    if (scaled >= static_cast<float>(CHANCE_MAX + 1))
        return CHANCE_MAX;
    // A negative chance never fires but for a drawn 0, as a chance of 0 does.
    if (!(scaled >= 0.0f))
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(scaled));
}

// "addexplosion" <description> [ "one" | "cell" [ <chance> [ <minimum> [ <maximum> ]]]] [ ";" ]: the
// index after what it took, or -1.
int32_t parseEffectExplosion(LandEffect& effect, const Tokenizer& words, int32_t first) {
    Desc* explosion = nullptr;
    if (!findExplosionOrNone(lowerWord(words, first), &explosion))
        return -1;
    effect.explosion = explosion;
    int32_t next = first + 1;
    // The optional values, each ended early by ";", which is taken.
    if (isWord(words, next, VALUES_END))
        return next + 1;
    if (!hasWord(words, next))
        return next;
    if (isWord(words, next, METHOD_ONE)) {
        effect.method = LAND_EFFECT_ONE;
    } else if (isWord(words, next, METHOD_CELL)) {
        effect.method = LAND_EFFECT_CELL;
    } else {
        showError(LAND_DESCDATA_TAG, UNKNOWN_METHOD, words.text[next]);
        return -1;
    }
    ++next;
    if (isWord(words, next, VALUES_END))
        return next + 1;
    if (!hasWord(words, next))
        return next;
    effect.chance = chanceByte(words.floatValue[next++]);
    if (isWord(words, next, VALUES_END))
        return next + 1;
    if (!hasWord(words, next))
        return next;
    const int32_t minimum = words.intValue[next++];
    effect.minDistance = static_cast<uint8_t>(minimum);
    if (isWord(words, next, VALUES_END))
        return next + 1;
    if (!hasWord(words, next))
        return next;
    effect.distanceRange = static_cast<uint8_t>(words.intValue[next++] - minimum);
    return isWord(words, next, VALUES_END) ? next + 1 : next;
}
} // namespace

int32_t LandStage::parseKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_HP) == 0) {
        hp = hasWord(words, first) ? words.intValue[first] : 0;
        return first + 1;
    }
    if (std::strcmp(key, KEY_EXPLOSION_TYPE) == 0) {
        // "none" gives MISC_TYPE_NONE, which is LAND_EXPLOSION_NONE; an unknown name is reported.
        const int32_t type = boomTypeByName(lowerWord(words, first));
        if (type == MISC_TYPE_UNKNOWN)
            return -1;
        explosionType = type;
        return first + 1;
    }
    LandEffect* effect = nullptr;
    if (std::strncmp(key, PREFIX_ON_HIT, PREFIX_LENGTH) == 0)
        effect = &onHit;
    else if (std::strncmp(key, PREFIX_ON_DAMAGE, PREFIX_LENGTH) == 0)
        effect = &onDamage;
    if (effect == nullptr)
        return -1;
    const char* what = key + PREFIX_LENGTH;
    if (std::strcmp(what, EFFECT_EXPLOSION) == 0)
        return parseEffectExplosion(*effect, words, first);
    if (std::strcmp(what, EFFECT_SOUND) == 0)
        return effect->sound.parse(first, words, STAGE_SOUND_VOLUME, DESC_SOUND_PERMANENT, DESC_SOUND_FORCED,
                                   DESC_SOUND_DELAY);
    return -1;
}

bool LandStage::parseKeyForStages(int32_t count, LandStage* stages, const char* key, const Tokenizer& words,
                                  int32_t first) {
    int32_t next = first;
    for (int32_t stage = 0; stage < count; ++stage) {
        // A line that gives fewer values than there are stages leaves the later stages as they were:
        // they take no value of a word the line does not have.
        if (stage > 0 && !hasWord(words, next))
            return true;
        next = stages[stage].parseKey(key, words, next);
        if (next < 0)
            return false;
    }
    return true;
}

void LandStage::spawnEffect(const LandEffect& effect, int32_t px, int32_t py, uint32_t owner) {
    if (effect.explosion == nullptr)
        return;
    if (((nextRandom(syncRandom) >> DRAW_SHIFT) & DRAW_BYTE_MASK) > effect.chance)
        return;
    const double angle = draw15() * MATH_PI / HALF_TURN_DRAWS;
    const int32_t distance = effect.minDistance + ((draw15() * effect.distanceRange) >> DRAW_15_BITS);
    const auto direction = static_cast<int32_t>((nextRandom(syncRandom) >> DRAW_SHIFT) & DIRECTION_MASK);
    const auto x = static_cast<int32_t>(px + distance * mathSin(angle));
    const auto y = static_cast<int32_t>(py + distance * mathCos(angle));
    explodeDesc(effect.explosion, x, y, 0, direction, owner);
}
