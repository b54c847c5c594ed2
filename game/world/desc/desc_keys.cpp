/*
 * Supplies the functions that readKey reaches for SOUND and DESC keys, each fixing the kind
 * searched and whether "none" is accepted.
 */
#include "game/world/desc/desc_keys.h"

bool readDescSound(SoundRef& sound, const Tokenizer& words, float volume) {
    // Index 1 is the word after the key; a negative result means failure.
    return sound.parse(1, words, volume, DESC_SOUND_PERMANENT, DESC_SOUND_FORCED, DESC_SOUND_DELAY) >= 0;
}

bool findExplosionOrNone(const char* name, Desc** result) {
    return explosionsKind().find(name, result, DescNone::ALLOWED);
}

bool findShot(const char* name, Desc** result) {
    return shotsKind().find(name, result, DescNone::REFUSED);
}

bool findAnimatOrNone(const char* name, Desc** result) {
    return findAnimat(name, result, DescNone::ALLOWED);
}
