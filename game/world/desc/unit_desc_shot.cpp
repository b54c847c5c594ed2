/*
 * Gives a weapon description its defaults and fills it from tokenized lines, one key at a time.
 * parse builds the prefix for the weapon's number, strips it from the first word and hands the
 * rest to dispatchKey together with WEAPON_KEYS. Most rows of that table name the member to fill
 * and the form of its words, while the two SPECIAL rows go through readUseAmmo and
 * readMuzzleFlash. parse itself resets nothing, so init has to run first for keys that a
 * description leaves out to have defined values.
 */
#include "engine/text/tokenizer.h"
#include "game/world/desc/unit_desc.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr float WEAPON_SOUND_VOLUME = 0.5f;
// Just fits the longest prefix: "shot2147483647_" is 15 characters plus the terminator.
constexpr int PREFIX_SIZE = 16;
constexpr char NONE_NAME[] = "none";
constexpr int32_t AMMO_SLOTS = 2; // a unit counts two kinds of ammunition
constexpr int32_t MUZZLE_FLASH_LAYER = 3;

// "useammo": "none" or 0 for a weapon that uses no ammunition, else the counter 1 or 2 and the
// amount each shot takes.
bool readUseAmmo(UnitDescShot& weapon, const Tokenizer& words) {
    if (std::strcmp(words.lowerText[1], NONE_NAME) == 0 || words.intValue[1] == 0) {
        // Slot 0 is also the slot of counter 1, so it is AMMO_UNUSED below that marks a weapon
        // without ammunition.
        weapon.ammoSlot = 0;
        weapon.ammoPerShot = AMMO_UNUSED;
        return true;
    }
    // Any other counter would count nothing.
    if (words.intValue[1] < 1 || words.intValue[1] > AMMO_SLOTS)
        return false;
    // Counters are written from 1 but slots count from 0: "useammo 2 5" gives slot 1 and 5 per
    // shot.
    weapon.ammoSlot = words.intValue[1] - 1;
    weapon.ammoPerShot = words.intValue[2];
    return true;
}

// "animat": the muzzle flash as an animation reference from word 2.
bool readMuzzleFlash(UnitDescShot& weapon, const Tokenizer& words) {
    return weapon.animat.parse(1, words, MUZZLE_FLASH_LAYER, 0, 0, 0, 0) >= 0;
}

// The keys of a weapon by what follows its prefix.
constexpr DescKey<UnitDescShot> WEAPON_KEYS[] = {
    {.key = "delay", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::delay},
    {.key = "damage", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::damage},
    {.key = "range", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::range},
    {.key = "deadzone", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::deadzone},
    {.key = "speed", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::speed},
    {.key = "accuracy", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::accuracy},
    {.key = "expa", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::expa},
    {.key = "reloadtime", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::reloadTime},
    {.key = "burstshots", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDescShot::burstShots},
    {.key = "burstreloadtime",
     .form = KeyForm::INT_PAIR,
     .needs = 3,
     .member = &UnitDescShot::burstReloadTime},
    {.key = "sound", .form = KeyForm::SOUND, .member = &UnitDescShot::sound, .volume = WEAPON_SOUND_VOLUME},
    {.key = "startburstsound",
     .form = KeyForm::SOUND,
     .member = &UnitDescShot::startBurstSound,
     .volume = WEAPON_SOUND_VOLUME},
    {.key = "endburstsound",
     .form = KeyForm::SOUND,
     .member = &UnitDescShot::endBurstSound,
     .volume = WEAPON_SOUND_VOLUME},
    {.key = "id", .form = KeyForm::DESC, .member = &UnitDescShot::shot, .find = findShot},
    {.key = "animation", .form = KeyForm::DESC, .member = &UnitDescShot::animation, .find = findAnimatOrNone},
    {.key = "useammo", .form = KeyForm::SPECIAL, .special = readUseAmmo},
    {.key = "animat", .form = KeyForm::SPECIAL, .special = readMuzzleFlash},
};
// Checked at compile time, so a row that breaks the table's rules stops the build.
static_assert(keyTableIsValid(WEAPON_KEYS));
} // namespace

void UnitDescShot::init() {
    shot = nullptr;
    animation = nullptr;
    animat.clear();
    sound.clear();
    startBurstSound.clear();
    endBurstSound.clear();
    delay = damage = range = deadzone = speed = accuracy = {0, 0};
    ammoSlot = 0;
    // The same state that "useammo none" leaves.
    ammoPerShot = AMMO_UNUSED;
    expa = reloadTime = burstShots = burstReloadTime = {0, 0};
}

bool UnitDescShot::parse(const Tokenizer& words, int n) {
    char prefix[PREFIX_SIZE];
    // Only positive numbers appear in the prefix; 0 or less selects the plain "shot_".
    if (n > 0)
        std::snprintf(prefix, sizeof prefix, "shot%i_", n);
    else
        std::snprintf(prefix, sizeof prefix, "shot_");
    size_t prefixLength = std::strlen(prefix);
    // The underscore is part of the comparison, so weapon 1 does not take the keys of weapon 12:
    // "shot12_delay" differs from "shot1_" at the sixth character.
    if (std::strncmp(words.lowerText[0], prefix, prefixLength) != 0)
        return false;
    // For n = 2, "shot2_damage" loses its 6 prefix characters and "damage" is looked up.
    const char* suffix = words.lowerText[0] + prefixLength;
    // A false result covers a foreign prefix as well as any answer but ACCEPTED, so the caller
    // cannot tell them apart.
    return dispatchKey(WEAPON_KEYS, *this, suffix, words, unitKeyHasWords) == KeyAnswer::ACCEPTED;
}
