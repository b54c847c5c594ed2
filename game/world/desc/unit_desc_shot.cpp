#include "engine/text/tokenizer.h"
#include "game/world/desc/unit_desc.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr float WEAPON_SOUND_VOLUME = 0.5f;
constexpr int PREFIX_SIZE = 16;

// The pair suffixes and their fields.
struct PairSuffix {
    const char* suffix;
    ValuePair UnitDescShot::*field;
};
constexpr PairSuffix PAIR_SUFFIXES[] = {
    {"delay", &UnitDescShot::delay},
    {"damage", &UnitDescShot::damage},
    {"range", &UnitDescShot::range},
    {"deadzone", &UnitDescShot::deadzone},
    {"speed", &UnitDescShot::speed},
    {"accuracy", &UnitDescShot::accuracy},
    {"expa", &UnitDescShot::expa},
    {"reloadtime", &UnitDescShot::reloadTime},
    {"burstshots", &UnitDescShot::burstShots},
    {"burstreloadtime", &UnitDescShot::burstReloadTime},
};

struct SoundSuffix {
    const char* suffix;
    SoundRef UnitDescShot::*field;
};
constexpr SoundSuffix SOUND_SUFFIXES[] = {{"sound", &UnitDescShot::sound},
                                          {"startburstsound", &UnitDescShot::startBurstSound},
                                          {"endburstsound", &UnitDescShot::endBurstSound}};
} // namespace

void UnitDescShot::init() {
    shot = nullptr;
    animation = nullptr;
    sound.clear();
    startBurstSound.clear();
    endBurstSound.clear();
    delay = damage = range = deadzone = speed = accuracy = {0, 0};
    ammoSlot = 0;
    ammoPerShot = AMMO_UNUSED;
    expa = reloadTime = burstShots = burstReloadTime = {0, 0};
}

int UnitDescShot::parse(const Tokenizer& words, int n) {
    char prefix[PREFIX_SIZE];
    if (n > 0)
        std::snprintf(prefix, sizeof prefix, "shot%i_", n);
    else
        std::snprintf(prefix, sizeof prefix, "shot_");
    size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(words.lowerText[0], prefix, prefixLength) != 0)
        return 0;
    const char* suffix = words.lowerText[0] + prefixLength;

    for (const PairSuffix& entry : PAIR_SUFFIXES) {
        if (std::strcmp(suffix, entry.suffix) == 0) {
            if (!unitKeyHasWords(words, 3))
                return 0;
            this->*entry.field = {words.intValue[1], words.intValue[2] - words.intValue[1]};
            return 1;
        }
    }
    for (const SoundSuffix& entry : SOUND_SUFFIXES) {
        if (std::strcmp(suffix, entry.suffix) == 0)
            return (this->*entry.field).parse(1, words, WEAPON_SOUND_VOLUME, 1, 0, 0) >= 0;
    }
    if (std::strcmp(suffix, "id") == 0)
        return shotsKind().find(words.lowerText[1], &shot, 0, 0);
    if (std::strcmp(suffix, "animation") == 0)
        return findAnimat(words.lowerText[1], &animation, 1);
    if (std::strcmp(suffix, "useammo") == 0) {
        if (std::strcmp(words.lowerText[1], "none") == 0 || words.intValue[1] == 0) {
            ammoSlot = 0;
            ammoPerShot = AMMO_UNUSED;
            return 1;
        }
        // A unit has two ammunition counters; any other slot would count nothing.
        if (words.intValue[1] != 1 && words.intValue[1] != 2)
            return 0;
        ammoSlot = words.intValue[1] - 1;
        ammoPerShot = words.intValue[2];
        return 1;
    }
    return 0;
}
