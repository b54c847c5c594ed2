#pragma once
// The game-wide tables that descriptions name their values by: hit, target, ground, boom, selection
// and "pricep" types from their name lists, and the numeric settings of "misc\misc". Filled at every
// session start before any description kind.
#include <cstdint>

struct Tokenizer;

constexpr int MISC_NAME_SIZE = 16; // 15 characters and the terminator
constexpr int HIT_TYPE_CAPACITY = 16;
constexpr int TARGET_TYPE_CAPACITY = 16;
constexpr int BOOM_TABLE_CAPACITY = 64; // ground types first, boom types after them
constexpr int GROUND_TYPE_CAPACITY = 16;
constexpr int SEL_TYPE_CAPACITY = 64;
constexpr int PRICE_TYPE_CAPACITY = 16;
constexpr int STAR_SCORE_COUNT = 10;
constexpr int SOLDIER_COLOUR_COUNT = 16;
constexpr int AI_WAIT_PAIR_COUNT = 21;
constexpr int AI_WAIT_VALUE_COUNT = 4;
constexpr int PROTECTION_ENTRIES = 3;

enum HitArea : int32_t { HIT_AREA_ALL = 0, HIT_AREA_ONE = 1, HIT_AREA_ONE2X = 2, HIT_AREA_AIR = 3 };

// Nations by number.
enum Nation : int32_t { NATION_GERMAN = 0, NATION_JAPANESE, NATION_BRITISH, NATION_AMERICAN, NATION_RUSSIAN };
constexpr int NATION_COUNT = 5;

struct HitType {
    char name[MISC_NAME_SIZE];
    int32_t radius;      // distance at which the hit does no more damage
    int32_t falloffStep; // step of the damage fall-off with distance
    int32_t area;        // HitArea
    int32_t chance;      // area "one": two percentages, unskilled % 100 and skilled (/ 100) % 100
};

// A value pair "a b" kept as base a and spread b - a.
struct ValuePair {
    int32_t base;
    int32_t spread;
};

// The pair "a b" into `pair`; false, leaving it unchanged, when b - a does not fit 32 bits. So a pair
// read from a file always has base + spread = b, which does not overflow.
[[nodiscard]] inline bool makeValuePair(int32_t a, int32_t b, ValuePair& pair) {
    int64_t spread = int64_t{b} - a;
    if (spread < INT32_MIN || spread > INT32_MAX)
        return false;
    pair = {a, static_cast<int32_t>(spread)};
    return true;
}

// A table of pass-through factors in 1/256 per hit type: 256 lets everything through, 0 nothing.
using ProtectionTable = ValuePair[HIT_TYPE_CAPACITY][PROTECTION_ENTRIES];

struct NameList {
    char names[BOOM_TABLE_CAPACITY][MISC_NAME_SIZE];
    int32_t count;
};

// Computer-player waits of "misc\misc", by the order of their keys.
enum AiWaitPair : int32_t {
    AI_SOLD_WAIT_START_ATTACK,
    AI_SOLD_WAIT_GOIN,
    AI_SOLD_WAIT_AGOIN,
    AI_SOLD_WAIT_NZ_GOIN,
    AI_SOLD_WAIT_RND_MOVE,
    AI_SOLD_WAIT_TO_ZONE_MOVE,
    AI_TANK_WAIT_START_ATTACK,
    AI_TANK_WAIT_RND_MOVE,
    AI_TANK_WAIT_TO_ZONE_MOVE,
    AI_KATYA_WAIT_FIRE,
    AI_KATYA_WAIT_RND_MOVE,
    AI_KATYA_WAIT_TO_ZONE_MOVE,
    AI_PLANE_WAIT_TO_ZONE_MOVE,
    AI_TRAIN_WAIT_RND_MOVE,
    AI_WAIT_PAIR_KEYED, // the pairs from here on have no key
    AI_TRANSPORT_WAIT_TOW_SEARCH = AI_WAIT_PAIR_KEYED + 1, // transports' tow search, [4, 10)
    AI_TRANSPORT_WAIT_TO_ZONE_MOVE, // transports' return to the leader or the zones, [4, 10)
    AI_TRANSPORT_WAIT_RND_MOVE,     // transports' random moves, [180, 430)
};
enum AiWaitValue : int32_t { AI_KATYA_MIN_FIRE_UNITS, AI_DOM_WAIT_UNLOAD, AI_WAIT_VALUE_KEYED };

struct MiscSettings {
    int32_t reinforcementFlagBusyWait;
    int32_t hellMaxPickupTime;
    int32_t hellMaxGoinTime;
    int32_t aiWaitLeaveGun;
    ValuePair aiWaitPairs[AI_WAIT_PAIR_COUNT];
    int32_t aiWaitValues[AI_WAIT_VALUE_COUNT];
    int32_t winScore;
    int32_t looseScore;
    int32_t shotArmor[HIT_TYPE_CAPACITY][2];  // a0, a1 of each hit type's damage line
    int32_t shotDamage[HIT_TYPE_CAPACITY][2]; // d0, d1
    int32_t shotDelta[HIT_TYPE_CAPACITY];     // never 0
    float damageSlope[HIT_TYPE_CAPACITY];
    float damageIntercept[HIT_TYPE_CAPACITY];
    int32_t soldierColour[SOLDIER_COLOUR_COUNT][3]; // -1: the plain palette
    int32_t starScore[STAR_SCORE_COUNT];            // rank n at index n - 1
    ProtectionTable tanksOnArmorProtection;
    int32_t onTurretAniTime;
    int32_t onArmorAniTime;
    int32_t shipBoomType; // BOOM_TYPE_NOT_GIVEN, MISC_TYPE_NONE or a boom type
};

struct MiscTables {
    HitType hitTypes[HIT_TYPE_CAPACITY];
    int32_t hitTypeCount;
    NameList targetTypes;
    NameList boomTypes; // ground types at 0 .. groundTypeCount - 1, boom types after them
    int32_t groundTypeCount;
    NameList selTypes;
    NameList priceTypes;
    MiscSettings settings;
};

extern MiscTables miscTables;

// What the name lookups answer besides an index or value: MISC_TYPE_UNKNOWN for a name they do not
// know (the price type lookups excepted), and, for the boom and selection types, MISC_TYPE_NONE for
// the word "none".
constexpr int32_t MISC_TYPE_UNKNOWN = -1;
constexpr int32_t MISC_TYPE_NONE = -2;
// A boom type below 0 makes no explosion: BOOM_TYPE_NOT_GIVEN until a key names one, MISC_TYPE_NONE
// where a key said "none".
constexpr int32_t BOOM_TYPE_NOT_GIVEN = -1;
// The selection type a unit has when it has none; the interface tests for this value.
constexpr int32_t SEL_TYPE_NONE = -1;

// Reads a name list file into entries [first, capacity) of the list: raw lines, lowered and cut to
// 15 characters; empty and '-' lines skipped. The new count, or -1 when the file is missing (reported).
int32_t readNameList(const char* fileName, NameList& list, int32_t first, int32_t capacity);
// Sets every default and reads "misc\misc"; false only when the file cannot be opened.
[[nodiscard]] bool loadMiscSettings();
// One statement of "misc\misc"; false when refused.
[[nodiscard]] bool parseMiscSetting(const Tokenizer& words);

// Lookups by lower-case name; unknown names are reported under "KZ_DESC_MISC".
int32_t hitIdByName(const char* name);      // MISC_TYPE_UNKNOWN unknown
int32_t targetTypeByName(const char* name); // MISC_TYPE_UNKNOWN unknown
int32_t groundTypeByName(const char* name); // MISC_TYPE_UNKNOWN unknown
int32_t boomTypeByName(const char* name);   // MISC_TYPE_NONE "none", MISC_TYPE_UNKNOWN unknown
int32_t selTypeByName(const char* name);    // MISC_TYPE_NONE "none", MISC_TYPE_UNKNOWN unknown
int32_t layerFlagByName(const char* name);  // draw list, MISC_TYPE_UNKNOWN unknown
int32_t trackTypeByName(const char* name);  // "track" 0, "whell" 1, MISC_TYPE_UNKNOWN unknown
int32_t nationByName(const char* name);     // MISC_TYPE_UNKNOWN without a message
int32_t unitClassByName(const char* name);  // score class, "none" 100, MISC_TYPE_UNKNOWN without a message
int32_t priceTypeMask(const char* name);    // "all" -1, listed 1 << index, unknown 0
int32_t priceTypeIndex(const char* name);   // unknown 0
// The colour index of a nation name, or n + 4 for n 1..11; MISC_TYPE_UNKNOWN otherwise.
int32_t colourIndexByWord(const Tokenizer& words, int index);

// Fills every entry with {256, 0}.
void initProtectionTable(ProtectionTable& table);
// Word `index` names a hit type and the words after it three "a b" pairs of blocked amounts;
// false when the hit type is unknown.
[[nodiscard]] bool parseProtectionRow(int index, const Tokenizer& words, ProtectionTable& table);

// What armour a lets through of a hit's damage, by the hit type's damage line.
void applyHitArmor(int32_t hitType, int32_t& damage, int32_t armor);
