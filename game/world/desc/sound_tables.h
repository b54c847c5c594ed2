#pragma once
// What units say and when: the sound types of "soundtypes" and the four tables of "misc\sounds",
// indexed by a unit description's sound type and nation.
#include "game/view/sound_ref.h"
#include "game/world/desc/misc_tables.h"

#include <cstdint>

struct Tokenizer;

constexpr int SOUND_TYPE_CAPACITY = 32;
constexpr int SOUND_VARIANTS = 2;
constexpr int SOUND_ORDER_COUNT = 41; // order codes that may carry an acknowledgement
constexpr int SCREAM_EVENT_COUNT = 5;

enum ScreamEvent : int32_t {
    SCREAM_ENEMY_IN_SIGHT,
    SCREAM_START_ATTACK,
    SCREAM_UNDER_ATTACK,
    SCREAM_CLOSE_TO_DEATH,
    SCREAM_OUT_OF_AMMO,
};

struct ScreamSound {
    SoundRef sound;
    int32_t value;
};

struct SoundTables {
    NameList soundTypes; // at most SOUND_TYPE_CAPACITY names
    float defaultVolume;
    uint32_t defaultDelay;
    SoundRef select[SOUND_TYPE_CAPACITY][NATION_COUNT][SOUND_VARIANTS];
    SoundRef ack[SOUND_TYPE_CAPACITY][NATION_COUNT][SOUND_ORDER_COUNT][SOUND_VARIANTS];
    SoundRef death[SOUND_TYPE_CAPACITY][NATION_COUNT];
    ScreamSound scream[SOUND_TYPE_CAPACITY][NATION_COUNT][SCREAM_EVENT_COUNT][SOUND_VARIANTS];
};

extern SoundTables soundTables;

// "soundtypes"; false when it is missing (reported).
[[nodiscard]] bool loadSoundTypes();
// The index of a sound type; MISC_TYPE_UNKNOWN after "Invalid SoundType %s.\n" when unknown.
int32_t soundTypeByName(const char* name);
// Empties the tables and reads "misc\sounds"; false only when the file cannot be opened.
[[nodiscard]] bool loadSoundTables();
// One statement of "misc\sounds"; false when refused.
[[nodiscard]] bool parseSoundStatement(const Tokenizer& words);

// The table entries of a unit's sound type and nation, or null when either is out of range (a
// description whose sound type was unknown keeps 255 and has no sounds). Variants are 0 and 1.
const SoundRef* selectSound(uint32_t soundType, uint32_t nation, uint32_t variant);
const SoundRef* ackSound(uint32_t soundType, uint32_t nation, uint32_t order, uint32_t variant);
const SoundRef* deathSound(uint32_t soundType, uint32_t nation);
const ScreamSound* screamSound(uint32_t soundType, uint32_t nation, uint32_t event, uint32_t variant);
