#pragma once
// A reference to a named sound scheme of the sound system, with the weight, repeat delay and forced
// flag it is played with. Descriptions, phrases and interface resources hold one by value.
#include <cstdint>

class SaveIn;
class SaveOut;
struct SoundScheme;
struct Tokenizer;

// The bytes of the scheme's name in the savegame form, terminator included.
constexpr uint32_t SOUND_REF_NAME_BYTES = 64;
// The savegame form of a reference: volume, delay, forced and load-now flags, the scheme's name.
constexpr uint32_t SOUND_REF_SAVE_SIZE = 4 + 4 + 1 + 1 + SOUND_REF_NAME_BYTES;

struct SoundRef {
    SoundScheme* scheme; // null: no sound
    float volume;        // a weight: which sound wins a channel, not how loud it is
    uint32_t delay;      // milliseconds before the scheme may start again after this reference
    uint8_t forced;      // non-zero: heard where the local side cannot see

    // Reads the reference from word `index` of the statement: the scheme name, then optional volume,
    // "perm" or "load", delay in seconds and forced byte; a word that begins with ';' ends it early.
    // Missing words keep the defaults. The index of the first word after the reference, or -1 when
    // the name is missing, the keep-loaded word is wrong or the scheme is unknown.
    int parse(int index, const Tokenizer& words, float defaultVolume, int defaultPermanent,
              uint8_t defaultForced, uint32_t defaultDelay);
    void clear();
    // Plays the sound at map pixel (px, py) when it is forced or the local side sees that cell now;
    // nothing without a scheme.
    void playIfVisible(int32_t px, int32_t py) const;
    // The savegame form (SOUND_REF_SAVE_SIZE bytes): the values and the scheme by its name ("none"
    // without one, cut to 63 characters); loadNow tells the loading session to load the scheme's
    // samples at once.
    void save(SaveOut& out, uint8_t loadNow) const;
    // Reads the savegame form and looks the name up again (loading the samples when the form says so):
    // an unknown name is reported and leaves no sound; while the sound system is off the scheme is
    // left as it was. False when the savegame ends early (the load is refused, the reference as it
    // was).
    [[nodiscard]] bool load(SaveIn& in);
};
