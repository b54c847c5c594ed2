#include "game/world/desc/sound_tables.h"

#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/desc_script.h"

#include <cstring>

SoundTables soundTables;

namespace {
constexpr char SOUND_TAG[] = "KZ_DESC_MISC_SOUND";
constexpr char SOUND_TYPES_FILE[] = "soundtypes";
constexpr char SOUNDS_FILE[] = "misc\\sounds";
constexpr char SOUND_KEY_ERROR[] = "Error in \"desc\\misc\\sounds\" key: %s\n";

struct OrderWord {
    const char* word;
    int32_t order;
};
// Acknowledged orders by their unit order codes; "move" also answers the formation move (12).
constexpr OrderWord ORDER_WORDS[] = {
    {"stop", 1},      {"move", 2},      {"attack_unit", 3}, {"attack_ground", 4}, {"unload", 5},
    {"goin", 6},      {"pickup", 8},    {"pricep", 9},      {"attack_move", 10},  {"reload", 13},
    {"lay_mine", 14}, {"get_mine", 17}, {"fixmost", 18},    {"build1", 19},       {"build2", 20},
    {"build3", 21},   {"build4", 22},   {"rotate", 23},
};
constexpr int32_t ORDER_MOVE = 2;
constexpr int32_t ORDER_MOVE_FORMATION = 12;

constexpr const char* SCREAM_WORDS[SCREAM_EVENT_COUNT] = {"enemyinsight", "startattack", "underattack",
                                                          "closetodeath", "outofammo"};

// Variant-2 entries that "misc\sounds" set; the others become copies of variant 1.
bool selectSet[SOUND_TYPE_CAPACITY][NATION_COUNT];
bool ackSet[SOUND_TYPE_CAPACITY][NATION_COUNT][SOUND_ORDER_COUNT];

constexpr int32_t NO_ORDER = -1;
constexpr int32_t NO_EVENT = -1;

int32_t orderByWord(const char* word) {
    for (const OrderWord& entry : ORDER_WORDS)
        if (std::strcmp(entry.word, word) == 0)
            return entry.order;
    return NO_ORDER;
}

int32_t eventByWord(const char* word) {
    for (int32_t i = 0; i < SCREAM_EVENT_COUNT; ++i)
        if (std::strcmp(SCREAM_WORDS[i], word) == 0)
            return i;
    return NO_EVENT;
}

void resetTables() {
    SoundTables& t = soundTables;
    t.defaultVolume = 0.0f;
    t.defaultDelay = 0;
    // Every session starts from empty tables, so a changed "misc\sounds" leaves nothing stale behind.
    std::memset(t.select, 0, sizeof t.select);
    std::memset(t.ack, 0, sizeof t.ack);
    std::memset(t.death, 0, sizeof t.death);
    std::memset(t.scream, 0, sizeof t.scream);
    std::memset(selectSet, 0, sizeof selectSet);
    std::memset(ackSet, 0, sizeof ackSet);
}

void fillVariantFallbacks() {
    SoundTables& t = soundTables;
    for (int type = 0; type < SOUND_TYPE_CAPACITY; ++type) {
        for (int nation = 0; nation < NATION_COUNT; ++nation) {
            if (!selectSet[type][nation])
                t.select[type][nation][1] = t.select[type][nation][0];
            for (int order = 0; order < SOUND_ORDER_COUNT; ++order)
                if (!ackSet[type][nation][order])
                    t.ack[type][nation][order][1] = t.ack[type][nation][order][0];
        }
    }
}

// A sound reference from word `index` with the current defaults, loaded when first played and not
// forced; false when it does not parse.
bool parseRef(SoundRef& ref, int index, const Tokenizer& words) {
    constexpr int LOADED_WHEN_PLAYED = 0;
    constexpr uint8_t NOT_FORCED = 0;
    ref.clear();
    return ref.parse(index, words, soundTables.defaultVolume, LOADED_WHEN_PLAYED, NOT_FORCED,
                     soundTables.defaultDelay) >= 0;
}

// Who speaks a line: word 2 the sound type, word 3 the nation.
struct Speaker {
    int32_t type;
    int32_t nation;
};

// False when the sound type (reported by its lookup) or the nation is unknown: the statement then
// changes nothing and is still accepted.
bool findSpeaker(const Tokenizer& words, Speaker& speaker) {
    speaker.type = soundTypeByName(words.lowerText[1]);
    speaker.nation = nationByName(words.lowerText[2]);
    return speaker.type >= 0 && speaker.nation >= 0;
}

// The variant of word 4, 0 or 1; false for any other: only variants 1 and 2 have a place in the tables.
bool variantOf(const Tokenizer& words, int32_t& variant) {
    // Checked before the subtraction, which the smallest integer would overflow.
    if (words.intValue[3] < 1 || words.intValue[3] > SOUND_VARIANTS)
        return false;
    variant = words.intValue[3] - 1;
    return true;
}

// "diesound type nation sound...".
bool readDeathSound(SoundTables& t, const Tokenizer& words) {
    Speaker who;
    if (!findSpeaker(words, who))
        return true;
    SoundRef ref;
    if (!parseRef(ref, 3, words))
        return false;
    t.death[who.type][who.nation] = ref;
    return true;
}

// "sayselect type nation variant sound...".
bool readSelectSound(SoundTables& t, const Tokenizer& words) {
    Speaker who;
    if (!findSpeaker(words, who))
        return true;
    int32_t variant;
    SoundRef ref;
    if (!variantOf(words, variant) || !parseRef(ref, 4, words))
        return false;
    t.select[who.type][who.nation][variant] = ref;
    if (variant == 1)
        selectSet[who.type][who.nation] = true;
    return true;
}

void storeAck(SoundTables& t, const Speaker& who, int32_t order, int32_t variant, const SoundRef& ref) {
    t.ack[who.type][who.nation][order][variant] = ref;
    if (variant == 1)
        ackSet[who.type][who.nation][order] = true;
}

// "sayack type nation variant order sound...".
bool readAckSound(SoundTables& t, const Tokenizer& words) {
    Speaker who;
    if (!findSpeaker(words, who))
        return true;
    int32_t variant;
    if (!variantOf(words, variant))
        return false;
    int32_t order = orderByWord(words.lowerText[4]);
    SoundRef ref;
    if (order == NO_ORDER || !parseRef(ref, 5, words))
        return false;
    storeAck(t, who, order, variant, ref);
    if (order == ORDER_MOVE)
        storeAck(t, who, ORDER_MOVE_FORMATION, variant, ref);
    return true;
}

// "scream type nation variant value event sound...".
bool readScream(SoundTables& t, const Tokenizer& words) {
    Speaker who;
    if (!findSpeaker(words, who))
        return true;
    int32_t variant;
    if (!variantOf(words, variant))
        return false;
    int32_t event = eventByWord(words.lowerText[5]);
    SoundRef ref;
    if (event == NO_EVENT || !parseRef(ref, 6, words))
        return false;
    t.scream[who.type][who.nation][event][variant] = {ref, words.intValue[4]};
    return true;
}

constexpr DescKey<SoundTables> SOUND_KEYS[] = {
    {.key = "defaultpriority", .form = KeyForm::REAL, .member = &SoundTables::defaultVolume},
    {.key = "defaultdelay", .form = KeyForm::INT, .member = &SoundTables::defaultDelay, .low = 0},
    {.key = "sayselect", .form = KeyForm::SPECIAL, .special = readSelectSound},
    {.key = "sayack", .form = KeyForm::SPECIAL, .special = readAckSound},
    {.key = "diesound", .form = KeyForm::SPECIAL, .special = readDeathSound},
    {.key = "scream", .form = KeyForm::SPECIAL, .special = readScream},
};
static_assert(keyTableIsValid(SOUND_KEYS));

// No key of "misc\sounds" needs a number of words: missing ones read 0 or empty and refuse where
// they matter.
bool anyWords(const Tokenizer&, int) {
    return true;
}
} // namespace

bool loadSoundTypes() {
    NameList& list = soundTables.soundTypes;
    list.count = readNameList(SOUND_TYPES_FILE, list, 0, SOUND_TYPE_CAPACITY);
    if (list.count >= 0)
        return true;
    list.count = 0;
    return false;
}

int32_t soundTypeByName(const char* name) {
    const NameList& list = soundTables.soundTypes;
    for (int32_t i = 0; i < list.count; ++i)
        if (std::strcmp(list.names[i], name) == 0)
            return i;
    showError(SOUND_TAG, "Invalid SoundType %s.\n", name);
    return MISC_TYPE_UNKNOWN;
}

bool parseSoundStatement(const Tokenizer& words) {
    return dispatchKey(SOUND_KEYS, soundTables, words.lowerText[0], words, anyWords) == KeyAnswer::ACCEPTED;
}

bool loadSoundTables() {
    resetTables();
    if (!readDescStatements(SOUNDS_FILE, parseSoundStatement, SOUND_TAG, SOUND_KEY_ERROR))
        return false;
    fillVariantFallbacks();
    return true;
}

const SoundRef* selectSound(uint32_t soundType, uint32_t nation, uint32_t variant) {
    if (soundType >= SOUND_TYPE_CAPACITY || nation >= NATION_COUNT || variant >= SOUND_VARIANTS)
        return nullptr;
    return &soundTables.select[soundType][nation][variant];
}

const SoundRef* ackSound(uint32_t soundType, uint32_t nation, uint32_t order, uint32_t variant) {
    if (soundType >= SOUND_TYPE_CAPACITY || nation >= NATION_COUNT || order >= SOUND_ORDER_COUNT ||
        variant >= SOUND_VARIANTS)
        return nullptr;
    return &soundTables.ack[soundType][nation][order][variant];
}

const SoundRef* deathSound(uint32_t soundType, uint32_t nation) {
    if (soundType >= SOUND_TYPE_CAPACITY || nation >= NATION_COUNT)
        return nullptr;
    return &soundTables.death[soundType][nation];
}

const ScreamSound* screamSound(uint32_t soundType, uint32_t nation, uint32_t event, uint32_t variant) {
    if (soundType >= SOUND_TYPE_CAPACITY || nation >= NATION_COUNT || event >= SCREAM_EVENT_COUNT ||
        variant >= SOUND_VARIANTS)
        return nullptr;
    return &soundTables.scream[soundType][nation][event][variant];
}
