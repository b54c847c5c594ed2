#include "game/world/desc/sound_tables.h"

#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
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

int32_t orderByWord(const char* word) {
    for (const OrderWord& entry : ORDER_WORDS)
        if (std::strcmp(entry.word, word) == 0)
            return entry.order;
    return -1;
}

int32_t eventByWord(const char* word) {
    for (int32_t i = 0; i < SCREAM_EVENT_COUNT; ++i)
        if (std::strcmp(SCREAM_WORDS[i], word) == 0)
            return i;
    return -1;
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

// A sound reference from word `index` with the current defaults; false when it does not parse.
bool parseRef(SoundRef& ref, int index, const Tokenizer& words) {
    ref.clear();
    return ref.parse(index, words, soundTables.defaultVolume, 0, 0, soundTables.defaultDelay) >= 0;
}
} // namespace

int loadSoundTypes() {
    NameList& list = soundTables.soundTypes;
    list.count = readNameList(SOUND_TYPES_FILE, list, 0, SOUND_TYPE_CAPACITY);
    if (list.count >= 0)
        return 1;
    list.count = 0;
    return 0;
}

int32_t soundTypeByName(const char* name) {
    const NameList& list = soundTables.soundTypes;
    for (int32_t i = 0; i < list.count; ++i)
        if (std::strcmp(list.names[i], name) == 0)
            return i;
    showError(SOUND_TAG, "Invalid SoundType %s.\n", name);
    return -1;
}

int parseSoundStatement(const Tokenizer& words) {
    SoundTables& t = soundTables;
    const char* key = words.lowerText[0];
    if (std::strcmp(key, "defaultpriority") == 0) {
        t.defaultVolume = words.floatValue[1];
        return 1;
    }
    if (std::strcmp(key, "defaultdelay") == 0) {
        t.defaultDelay = static_cast<uint32_t>(words.intValue[1] > 0 ? words.intValue[1] : 0);
        return 1;
    }
    bool select = std::strcmp(key, "sayselect") == 0;
    bool ack = std::strcmp(key, "sayack") == 0;
    bool death = std::strcmp(key, "diesound") == 0;
    bool scream = std::strcmp(key, "scream") == 0;
    if (!select && !ack && !death && !scream)
        return 0;
    int32_t type = soundTypeByName(words.lowerText[1]);
    int32_t nation = nationByName(words.lowerText[2]);
    if (type < 0 || nation < 0)
        return 1; // an unknown type is reported by its lookup; the statement changes nothing
    SoundRef ref;
    if (death) {
        if (!parseRef(ref, 3, words))
            return 0;
        t.death[type][nation] = ref;
        return 1;
    }
    // Only variants 1 and 2 have a place in the tables.
    int32_t variant = words.intValue[3] - 1;
    if (variant < 0 || variant >= SOUND_VARIANTS)
        return 0;
    if (select) {
        if (!parseRef(ref, 4, words))
            return 0;
        t.select[type][nation][variant] = ref;
        if (variant == 1)
            selectSet[type][nation] = true;
        return 1;
    }
    if (ack) {
        int32_t order = orderByWord(words.lowerText[4]);
        if (order < 0 || !parseRef(ref, 5, words))
            return 0;
        t.ack[type][nation][order][variant] = ref;
        if (variant == 1)
            ackSet[type][nation][order] = true;
        if (order == ORDER_MOVE) {
            t.ack[type][nation][ORDER_MOVE_FORMATION][variant] = ref;
            if (variant == 1)
                ackSet[type][nation][ORDER_MOVE_FORMATION] = true;
        }
        return 1;
    }
    int32_t event = eventByWord(words.lowerText[5]);
    if (event < 0 || !parseRef(ref, 6, words))
        return 0;
    t.scream[type][nation][event][variant] = {ref, words.intValue[4]};
    return 1;
}

int loadSoundTables() {
    resetTables();
    DescScript script;
    ResourceStream dataFiles;
    if (!script.open(SOUNDS_FILE, dataFiles))
        return 0;
    Tokenizer words;
    while (script.readLine(words)) {
        if (!parseSoundStatement(words))
            showError(SOUND_TAG, SOUND_KEY_ERROR, words.text[0]);
    }
    fillVariantFallbacks();
    return 1;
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
