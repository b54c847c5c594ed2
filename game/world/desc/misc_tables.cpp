/*
 * Fills the global tables that turn the names used in description files into numbers, and answers
 * lookups in them. Hit types and name lists are loaded first, because the settings statements
 * refer to their entries. The settings then get their defaults, the file's statements overwrite
 * these, and the damage lines are computed last from the result. A name read from a list file gets
 * its position there as its number, so the order of lines in that file decides the ids. State is
 * shared through miscTables, and names are compared exactly, so lookups need lower-case text.
 */
#include "game/world/desc/misc_tables.h"

#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/desc_script.h"
#include "game/world/desc/sound_tables.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

// Static storage starts zeroed, so before loading the counts are 0 and the list lookups find
// nothing.
MiscTables miscTables;

namespace {
constexpr char MISC_TAG[] = "KZ_DESC_MISC";
constexpr char MISC_FILE[] = "misc\\misc";
constexpr char MISC_KEY_ERROR[] = "Error in \"desc\\misc\\misc\" key: %s\n";
constexpr char FEW_PARAMS[] = "to few params (%i) for %s";

constexpr char HIT_NAMES_FILE[] = "hitsnames";
constexpr char TARGET_TYPES_FILE[] = "targettypes";
constexpr char GROUND_TYPES_FILE[] = "groundtypes";
constexpr char BOOM_TYPES_FILE[] = "boomtypes";
constexpr char SEL_TYPES_FILE[] = "selunittypes";
constexpr char PRICE_TYPES_FILE[] = "priceptypes";

// The largest 32-bit signed value, so a maximum left at it does not limit any 32-bit time.
constexpr int32_t UNSET = 2147483647;
constexpr char NONE_NAME[] = "none";
constexpr int32_t PRICE_TYPES_ALL = -1; // every bit of a price type mask

struct NamedValue {
    const char* name;
    int32_t value;
};

constexpr NamedValue HIT_AREAS[] = {
    {"all", HIT_AREA_ALL}, {"one", HIT_AREA_ONE}, {"one2x", HIT_AREA_ONE2X}, {"air", HIT_AREA_AIR}};
constexpr NamedValue NATIONS[] = {{"german", NATION_GERMAN},
                                  {"japanese", NATION_JAPANESE},
                                  {"british", NATION_BRITISH},
                                  {"american", NATION_AMERICAN},
                                  {"russian", NATION_RUSSIAN}};
// "none" is a real class with its own value, distinct from the -1 that unitClassByName gives for a
// word missing here.
constexpr NamedValue UNIT_CLASSES[] = {{"tank", 0}, {"gun", 1}, {"sold", 2}, {"avia", 3},  {"car", 4},
                                       {"huge", 5}, {"aa", 6},  {"misc", 7}, {"none", 100}};
// Several names share a value: "fl_min" equals "fl_lay" and "fl_max" equals "fl_smoke", so they
// mark the ends of the range 0..6.
constexpr NamedValue LAYER_FLAGS[] = {{"fl_min", 0},    {"fl_lay", 0},   {"fl_shadow", 1},
                                      {"fl_tank", 2},   {"fl_gun", 3},   {"fl_onarmor", 4},
                                      {"fl_select", 5}, {"fl_smoke", 6}, {"fl_max", 6}};
constexpr NamedValue TRACK_TYPES[] = {{"track", 0}, {"whell", 1}};

// The caller chooses the answer for a missing name: readHitTypes passes a usable default, the
// public lookups pass MISC_TYPE_UNKNOWN.
template <size_t N> int32_t valueByName(const NamedValue (&table)[N], const char* name, int32_t unknown) {
    for (const NamedValue& entry : table)
        if (std::strcmp(entry.name, name) == 0)
            return entry.value;
    return unknown;
}

// Searches [from, to) and reports nothing itself, so the price type lookups can treat a missing
// name as normal. The first match wins, which hides a later duplicate.
int32_t indexInList(const NameList& list, int32_t from, int32_t to, const char* name) {
    for (int32_t i = from; i < to; ++i)
        if (std::strcmp(list.names[i], name) == 0)
            return i;
    return MISC_TYPE_UNKNOWN;
}

// The index of a name among the first `count` of the list; MISC_TYPE_UNKNOWN after the message,
// with the name for "%s", when it is not there.
int32_t reportedIndex(const NameList& list, int32_t count, const char* name, const char* unknownFormat) {
    int32_t index = indexInList(list, 0, count, name);
    if (index < 0)
        showError(MISC_TAG, unknownFormat, name);
    return index;
}

// The pair keys of "misc\misc" and their defaults as a file would give them.
struct PairKey {
    const char* key;
    int32_t a;
    int32_t b;
};
// The row number is the index into aiWaitPairs, so rows must stay in the order of AiWaitPair. The
// second number is the upper value b, not the spread: {2, 7} is stored as base 2, spread 5.
constexpr PairKey AI_PAIR_KEYS[] = {
    {"ai_soldwaitstartattack", 2, 7},  {"ai_soldwaitgoin", 4, 8},        {"ai_soldwaitagoin", 1, 3},
    {"ai_soldwaitnzgoin", 4, 12},      {"ai_soldwaitrndmove", 120, 320}, {"ai_soldwaittozonemove", 4, 8},
    {"ai_tankwaitstartattack", 2, 7},  {"ai_tankwaitrndmove", 160, 360}, {"ai_tankwaittozonemove", 4, 10},
    {"ai_katyawaitfire", 20, 60},      {"ai_katyawaitrndmove", 80, 230}, {"ai_katyawaittozonemove", 8, 18},
    {"ai_planewaittozonemove", 8, 18}, {"ai_trainwaitrndmove", 80, 230},
};
// Catches a row added or removed without its enumerator, but not two rows that changed places.
static_assert(sizeof AI_PAIR_KEYS / sizeof AI_PAIR_KEYS[0] == AI_WAIT_PAIR_KEYED);
// The waits that no key sets.
constexpr ValuePair AI_PAIRS_UNKEYED[AI_WAIT_PAIR_COUNT - AI_WAIT_PAIR_KEYED] = {
    {1, 3}, {4, 6}, {4, 6}, {180, 250}, {4, 6}, {4, 6}, {180, 250}};
// The single-value wait keys and their defaults, in the order of AiWaitValue.
struct ValueKey {
    const char* key;
    int32_t value;
};
constexpr ValueKey AI_VALUE_KEYS[] = {{"ai_katyaminfireunits", 12}, {"ai_domwaitunload", 10}};
static_assert(sizeof AI_VALUE_KEYS / sizeof AI_VALUE_KEYS[0] == AI_WAIT_VALUE_KEYED);
constexpr int32_t AI_VALUES_UNKEYED[AI_WAIT_VALUE_COUNT - AI_WAIT_VALUE_KEYED] = {32, 25};

void storeLowerName(char (&target)[MISC_NAME_SIZE], const char* text) {
    size_t i = 0;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can have.
    for (; i < MISC_NAME_SIZE - 1 && text[i] != '\0'; ++i)
        target[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // The loop leaves i at 15 or less, so at least one zero is written and the name is terminated.
    // "all" stops at i = 3 and gets 13 zeros.
    std::memset(target + i, 0, MISC_NAME_SIZE - i);
}

bool readHitTypes() {
    ResourceStream stream;
    if (!KZ_file_open(HIT_NAMES_FILE, stream, 0))
        return false;
    char line[DESC_LINE_SIZE];
    Tokenizer words;
    miscTables.hitTypeCount = 0;
    // The capacity is tested before the read, so a full table ends the loop and further lines of
    // the file are ignored.
    while (miscTables.hitTypeCount < HIT_TYPE_CAPACITY && stream.readLine(line, sizeof line) >= 0) {
        if (line[0] == '\0' || line[0] == '-')
            continue;
        words.split(line);
        if (words.count == 0)
            continue;
        // The count goes up only after the skips above, so blank and '-' lines use up no hit id.
        HitType& hit = miscTables.hitTypes[miscTables.hitTypeCount++];
        storeLowerName(hit.name, words.lowerText[0]);
        hit.radius = words.intValue[1];
        hit.falloffStep = words.intValue[2];
        // An unknown area word becomes "all" without a message.
        hit.area = valueByName(HIT_AREAS, words.lowerText[3], HIT_AREA_ALL);
        hit.chance = words.intValue[4];
    }
    return true;
}

// Sets every setting except the damage slopes and intercepts, which computeDamageLines derives. It
// has to run before the statements are read, since they overwrite single values, and it also
// clears what an earlier session left.
void setDefaults(MiscSettings& s) {
    s.reinforcementFlagBusyWait = 0;
    s.hellMaxPickupTime = UNSET;
    s.hellMaxGoinTime = UNSET;
    s.aiWaitLeaveGun = 0;
    // Turns "a b" into base and spread: {120, 320} becomes {120, 200}.
    for (int i = 0; i < AI_WAIT_PAIR_KEYED; ++i)
        s.aiWaitPairs[i] = {AI_PAIR_KEYS[i].a, AI_PAIR_KEYS[i].b - AI_PAIR_KEYS[i].a};
    // These are copied as they stand because they already hold base and spread: {180, 250} runs
    // from 180 to 430.
    for (int i = AI_WAIT_PAIR_KEYED; i < AI_WAIT_PAIR_COUNT; ++i)
        s.aiWaitPairs[i] = AI_PAIRS_UNKEYED[i - AI_WAIT_PAIR_KEYED];
    for (int i = 0; i < AI_WAIT_VALUE_KEYED; ++i)
        s.aiWaitValues[i] = AI_VALUE_KEYS[i].value;
    for (int i = AI_WAIT_VALUE_KEYED; i < AI_WAIT_VALUE_COUNT; ++i)
        s.aiWaitValues[i] = AI_VALUES_UNKEYED[i - AI_WAIT_VALUE_KEYED];
    s.winScore = 0;
    s.looseScore = 0;
    // Covers the whole capacity, not just the hit types read. The armour points 0 and 1 differ, so
    // computeDamageLines can divide, and zero damages give a line that is 0 everywhere. With a
    // delta of 1, applyHitArmor then passes a positive whole damage unchanged.
    for (int h = 0; h < HIT_TYPE_CAPACITY; ++h) {
        s.shotArmor[h][0] = 0;
        s.shotArmor[h][1] = 1;
        s.shotDamage[h][0] = 0;
        s.shotDamage[h][1] = 0;
        s.shotDelta[h] = 1;
    }
    for (auto& colour : s.soldierColour)
        colour[0] = colour[1] = colour[2] = -1;
    std::fill(std::begin(s.starScore), std::end(s.starScore), 0);
    initProtectionTable(s.tanksOnArmorProtection);
    s.onTurretAniTime = -1;
    s.onArmorAniTime = -1;
    s.shipBoomType = BOOM_TYPE_NOT_GIVEN;
}

// Puts a line through the points (a0, d0) and (a1, d1). Armour 0 and 100 with damages 10 and 210
// gives slope 200 / 100 = 2 and intercept 10 * 100 / 100 = 10. The 64-bit operands keep the
// differences and products of 32-bit settings from overflowing.
void computeDamageLines(MiscSettings& s) {
    for (int h = 0; h < HIT_TYPE_CAPACITY; ++h) {
        // Statements that would make a1 equal a0 are refused, so the division is defined.
        int64_t a0 = s.shotArmor[h][0], a1 = s.shotArmor[h][1];
        int64_t d0 = s.shotDamage[h][0], d1 = s.shotDamage[h][1];
        s.damageSlope[h] = static_cast<float>((d1 - d0) / (a1 - a0));
        s.damageIntercept[h] = static_cast<float>((d0 * a1 - a0 * d1) / (a1 - a0));
    }
}

// The count includes the key itself, so a key with three values needs 4.
bool haveWords(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    showError(MISC_TAG, FEW_PARAMS, words.count, words.text[0]);
    return false;
}

// The hit-type keys: an unknown hit type (reported by the lookup) leaves the statement changing nothing.
bool readShotArmor(MiscSettings& s, const Tokenizer& words) {
    int32_t h = hitIdByName(words.lowerText[1]);
    if (h < 0)
        return true;
    // Equal armour values leave no line through the two points.
    if (words.intValue[2] == words.intValue[3])
        return false;
    s.shotArmor[h][0] = words.intValue[2];
    s.shotArmor[h][1] = words.intValue[3];
    return true;
}

// Equal damages are accepted, unlike equal armour values: they just make the line flat.
bool readShotDamage(MiscSettings& s, const Tokenizer& words) {
    int32_t h = hitIdByName(words.lowerText[1]);
    if (h >= 0) {
        s.shotDamage[h][0] = words.intValue[2];
        s.shotDamage[h][1] = words.intValue[3];
    }
    return true;
}

bool readShotDelta(MiscSettings& s, const Tokenizer& words) {
    int32_t h = hitIdByName(words.lowerText[1]);
    if (h < 0)
        return true;
    // The divisor of the damage above the line: 0 divides by zero, a negative one would heal.
    if (words.intValue[2] <= 0)
        return false;
    s.shotDelta[h] = words.intValue[2];
    return true;
}

// Word 1 picks the colour row and words 2 to 4 are its three values, so "soldclr russian 10 20 30"
// fills row 4.
bool readSoldierColour(MiscSettings& s, const Tokenizer& words) {
    int32_t index = colourIndexByWord(words, 1);
    if (index < 0)
        return false;
    for (int i = 0; i < 3; ++i)
        s.soldierColour[index][i] = words.intValue[2 + i];
    return true;
}

bool readStarScore(MiscSettings& s, const Tokenizer& words) {
    int32_t n = words.intValue[1];
    // A rank outside 1..10 changes nothing, yet the statement still counts as accepted.
    if (n >= 1 && n <= STAR_SCORE_COUNT)
        s.starScore[n - 1] = words.intValue[2];
    return true;
}

// The keys of "misc\misc" but the computer-player waits.
constexpr DescKey<MiscSettings> MISC_KEYS[] = {
    {.key = "reinforcement_flagbusy_wait",
     .form = KeyForm::INT,
     .member = &MiscSettings::reinforcementFlagBusyWait},
    {.key = "hell_maxpickuptime", .form = KeyForm::INT, .member = &MiscSettings::hellMaxPickupTime},
    {.key = "hell_maxgointime", .form = KeyForm::INT, .member = &MiscSettings::hellMaxGoinTime},
    {.key = "ai_waitleavegun", .form = KeyForm::INT, .member = &MiscSettings::aiWaitLeaveGun},
    {.key = "winscore", .form = KeyForm::INT, .member = &MiscSettings::winScore},
    {.key = "loosescore", .form = KeyForm::INT, .member = &MiscSettings::looseScore},
    {.key = "onturretanitime", .form = KeyForm::INT, .member = &MiscSettings::onTurretAniTime},
    {.key = "onarmoranitime", .form = KeyForm::INT, .member = &MiscSettings::onArmorAniTime},
    {.key = "shot_armor", .form = KeyForm::SPECIAL, .needs = 4, .special = readShotArmor},
    {.key = "shot_damage", .form = KeyForm::SPECIAL, .needs = 4, .special = readShotDamage},
    {.key = "shot_delta", .form = KeyForm::SPECIAL, .needs = 3, .special = readShotDelta},
    {.key = "soldclr", .form = KeyForm::SPECIAL, .special = readSoldierColour},
    {.key = "starscore", .form = KeyForm::SPECIAL, .special = readStarScore},
    {.key = "tanksonarmorprotection",
     .form = KeyForm::PROTECTION,
     .member = &MiscSettings::tanksOnArmorProtection,
     .miss = NameMiss::IGNORE},
    // An unknown boom type leaves the setting with no boom type and refuses the statement.
    {.key = "shipboomtype",
     .form = KeyForm::NAME,
     .member = &MiscSettings::shipBoomType,
     .lookup = byName<boomTypeByName>,
     .miss = NameMiss::STORE_AND_REFUSE,
     .missValue = BOOM_TYPE_NOT_GIVEN},
};
static_assert(keyTableIsValid(MISC_KEYS));

// The computer-player wait keys, whose targets are entries of the wait arrays; false for other keys.
bool readAiWait(MiscSettings& s, const Tokenizer& words) {
    const char* key = words.lowerText[0];
    for (int i = 0; i < AI_WAIT_PAIR_KEYED; ++i) {
        if (std::strcmp(key, AI_PAIR_KEYS[i].key) == 0) {
            // A known key is still refused when its spread does not fit 32 bits, and the pair then
            // keeps its earlier value. "ai_tankwaitrndmove 160 360" stores {160, 200}.
            return makeValuePair(words.intValue[1], words.intValue[2], s.aiWaitPairs[i]);
        }
    }
    for (int i = 0; i < AI_WAIT_VALUE_KEYED; ++i) {
        if (std::strcmp(key, AI_VALUE_KEYS[i].key) == 0) {
            s.aiWaitValues[i] = words.intValue[1];
            return true;
        }
    }
    return false;
}
} // namespace

// The result is the index after the last entry, not the number of names read: starting at 5 and
// reading 3 names gives 8. An empty file gives `first`, which callers can tell from the -1 of a
// file that did not open.
int32_t readNameList(const char* fileName, NameList& list, int32_t first, int32_t capacity) {
    ResourceStream stream;
    if (!KZ_file_open(fileName, stream, 0))
        return -1;
    char line[DESC_LINE_SIZE];
    int32_t count = first;
    while (count < capacity && stream.readLine(line, sizeof line) >= 0) {
        if (line[0] == '\0' || line[0] == '-')
            continue;
        // The raw line is stored without splitting, so spaces in it belong to the name.
        storeLowerName(list.names[count++], line);
    }
    return count;
}

int32_t colourIndexByWord(const Tokenizer& words, int index) {
    // The nation is tried first, and its lookup reports nothing because a number here is normal.
    int32_t nation = nationByName(words.lowerText[index]);
    if (nation >= 0)
        return nation;
    int32_t n = words.intValue[index];
    // Numbers follow the five nations: 1 gives 5 and 11 gives 15, the last row of soldierColour.
    return n >= 1 && n <= 11 ? n + 4 : MISC_TYPE_UNKNOWN;
}

bool parseMiscSetting(const Tokenizer& words) {
    MiscSettings& s = miscTables.settings;
    return answerOr(dispatchKey(MISC_KEYS, s, words.lowerText[0], words, haveWords),
                    [&] { return readAiWait(s, words); });
}

bool loadMiscSettings() {
    setDefaults(miscTables.settings);
    if (!readDescStatements(MISC_FILE, parseMiscSetting, MISC_TAG, MISC_KEY_ERROR))
        return false;
    // Has to wait for the end of the file, because the armour and damage points of a hit type come
    // from separate statements in either order.
    computeDamageLines(miscTables.settings);
    return true;
}

bool loadMiscDesc() {
    MiscTables& t = miscTables;
    if (!readHitTypes())
        return false;
    if ((t.targetTypes.count = readNameList(TARGET_TYPES_FILE, t.targetTypes, 0, TARGET_TYPE_CAPACITY)) < 0)
        return false;
    // Ground types go into the front of the boom list, so both kinds share one numbering. Their
    // limit of 16 leaves at least 48 of the 64 entries for boom types.
    if ((t.groundTypeCount = readNameList(GROUND_TYPES_FILE, t.boomTypes, 0, GROUND_TYPE_CAPACITY)) < 0)
        return false;
    // Starts after the ground types, so groundTypeCount must already be set. With 5 ground types
    // the first boom type is number 5.
    if ((t.boomTypes.count =
             readNameList(BOOM_TYPES_FILE, t.boomTypes, t.groundTypeCount, BOOM_TABLE_CAPACITY)) < 0)
        return false;
    if ((t.selTypes.count = readNameList(SEL_TYPES_FILE, t.selTypes, 0, SEL_TYPE_CAPACITY)) < 0)
        return false;
    if ((t.priceTypes.count = readNameList(PRICE_TYPES_FILE, t.priceTypes, 0, PRICE_TYPE_CAPACITY)) < 0)
        return false;
    if (!loadSoundTypes())
        return false;
    if (!loadMiscSettings())
        return false;
    return loadSoundTables();
}

// Stored names are cut to 15 characters but the argument is not, so a longer word does not match.
int32_t hitIdByName(const char* name) {
    for (int32_t i = 0; i < miscTables.hitTypeCount; ++i)
        if (std::strcmp(miscTables.hitTypes[i].name, name) == 0)
            return i;
    showError(MISC_TAG, "Invalid HitID %s.\n", name);
    return MISC_TYPE_UNKNOWN;
}

int32_t targetTypeByName(const char* name) {
    return reportedIndex(miscTables.targetTypes, miscTables.targetTypes.count, name,
                         "Invalid TargetType %s.\n");
}

int32_t groundTypeByName(const char* name) {
    // The search ends at groundTypeCount, so a boom type's name is unknown here.
    return reportedIndex(miscTables.boomTypes, miscTables.groundTypeCount, name, "Invalid GroundType %s.\n");
}

int32_t boomTypeByName(const char* name) {
    // Tested before the list, so "none" causes no message and an entry of that name could not be
    // reached.
    if (std::strcmp(name, NONE_NAME) == 0)
        return MISC_TYPE_NONE;
    // Searches from 0, so a ground type's name is also accepted as a boom type.
    return reportedIndex(miscTables.boomTypes, miscTables.boomTypes.count, name,
                         "Invalid ExplosionType %s.\n");
}

int32_t selTypeByName(const char* name) {
    if (std::strcmp(name, NONE_NAME) == 0)
        return MISC_TYPE_NONE;
    return reportedIndex(miscTables.selTypes, miscTables.selTypes.count, name,
                         "Invalid SelectUnitType %s.\n");
}

int32_t layerFlagByName(const char* name) {
    int32_t value = valueByName(LAYER_FLAGS, name, MISC_TYPE_UNKNOWN);
    if (value < 0)
        showError(MISC_TAG, "Invalid FList ID %s.\n", name);
    return value;
}

int32_t trackTypeByName(const char* name) {
    int32_t value = valueByName(TRACK_TYPES, name, MISC_TYPE_UNKNOWN);
    if (value < 0)
        showError(MISC_TAG, "Invalid TrackType %s.\n", name);
    return value;
}

int32_t nationByName(const char* name) {
    return valueByName(NATIONS, name, MISC_TYPE_UNKNOWN);
}

int32_t unitClassByName(const char* name) {
    return valueByName(UNIT_CLASSES, name, MISC_TYPE_UNKNOWN);
}

int32_t priceTypeMask(const char* name) {
    if (std::strcmp(name, "all") == 0)
        return PRICE_TYPES_ALL;
    int32_t index = indexInList(miscTables.priceTypes, 0, miscTables.priceTypes.count, name);
    // Index 3 gives 8. The list holds at most 16 names, so the shift stays within the low 16 bits.
    // An unknown name gives a mask with no bit set.
    return index < 0 ? 0 : static_cast<int32_t>(1u << index);
}

int32_t priceTypeIndex(const char* name) {
    int32_t index = indexInList(miscTables.priceTypes, 0, miscTables.priceTypes.count, name);
    // An unknown name gets the same answer as the first entry, so the caller cannot tell them
    // apart.
    return index < 0 ? 0 : index;
}

void initProtectionTable(ProtectionTable& table) {
    for (auto& row : table)
        for (ValuePair& entry : row)
            entry = {256, 0};
}

bool parseProtectionRow(int index, const Tokenizer& words, ProtectionTable& table) {
    int32_t h = hitIdByName(words.lowerText[index]);
    // Refuses the statement, where the shot keys accept one with an unknown hit type and ignore
    // it.
    if (h < 0)
        return false;
    for (int i = 0; i < PROTECTION_ENTRIES; ++i) {
        // Missing words read 0; the words past the tokenizer's 32 are missing too.
        int wa = index + 1 + 2 * i, wb = index + 2 + 2 * i;
        int32_t a = wa < TOKENIZER_MAX_WORDS ? words.intValue[wa] : 0;
        int32_t b = wb < TOKENIZER_MAX_WORDS ? words.intValue[wb] : 0;
        // The file gives blocked amounts and the table keeps what passes, so the value is
        // subtracted from 256 and held to 0..256. The 64-bit subtraction matters for a large
        // negative word, which would overflow 32 bits.
        auto base = static_cast<int32_t>(std::clamp(256 - static_cast<int64_t>(a), int64_t{0}, int64_t{256}));
        auto end = static_cast<int32_t>(std::clamp(256 - static_cast<int64_t>(b), int64_t{0}, int64_t{256}));
        // Blocked amounts 56 and 156 give base 200, end 100 and spread -100, so the spread is
        // negative when the second amount is larger. A missing pair gives {256, 0}.
        table[h][i] = {base, end - base};
    }
    return true;
}

// Needs the lines from computeDamageLines and a hit type in 0..15, since the index is not checked.
void applyHitArmor(int32_t hitType, int32_t& damage, int32_t armor) {
    const MiscSettings& s = miscTables.settings;
    // t is the damage the armour absorbs completely. The line is read at 256 - armor, so armor 56
    // is looked up at 200, and the 64-bit subtraction cannot overflow.
    float t = static_cast<float>(256 - int64_t{armor}) * s.damageSlope[hitType] + s.damageIntercept[hitType];
    float d = static_cast<float>(damage);
    if (t >= d) {
        damage = 0;
        return;
    }
    // Never above the damage; a negative damage can give less than an integer holds.
    damage = saturatedInt(std::min(d, (d - t) * d / static_cast<float>(s.shotDelta[hitType])));
}
