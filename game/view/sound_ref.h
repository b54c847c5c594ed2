#pragma once
// A reference to a named sound scheme of the sound system, with the weight, repeat delay and forced
// flag it is played with. Descriptions, phrases and interface resources hold one by value.
#include <cstdint>

class Stream;
struct SoundScheme;
struct Tokenizer;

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
    // The savegame form: the scheme by its name ("none" without one), so that a load finds it again
    // in whatever scheme table the loading session has; false when the stream takes fewer bytes.
    [[nodiscard]] bool save(Stream& stream) const;
    // Reads the savegame form and looks the name up again, quietly and without loading it: a scheme
    // that is gone leaves no sound. False, with the reference cleared, on a short or damaged stream.
    [[nodiscard]] bool load(Stream& stream);
};
