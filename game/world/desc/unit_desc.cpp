#include "game/world/desc/unit_desc.h"

#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/world/desc/sound_tables.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char UNITS_TAG[] = "KZ_UNITS_DESC";
constexpr float IDLE_SOUND_VOLUME = 0.03f;
constexpr float MOVE_SOUND_VOLUME = 0.04f;
constexpr float MOVE_SMOKE_SOUND_VOLUME = 0.3f;
constexpr int32_t MORALE_LIMIT = 32767;
constexpr int WALK_GROUND_SHIFT = 0;
constexpr int WALK_WATER_SHIFT = 4;
constexpr int WALK_SHALLOWS_SHIFT = 8;
constexpr int SIGHT_MIN = 1;
constexpr int SIGHT_MAX = 31;

// Integer keys: the value of word 2. Keys marked needsWord fail without it; the others read 0.
struct IntKey {
    const char* key;
    int32_t UnitDesc::*field;
    bool needsWord;
};
constexpr IntKey INT_KEYS[] = {
    {"selector", &UnitDesc::selector, true},
    {"health", &UnitDesc::health, true},
    {"ammo1", &UnitDesc::ammo1, true},
    {"ammo2", &UnitDesc::ammo2, true},
    {"scandelay", &UnitDesc::scanDelay, true},
    {"canattackpoint", &UnitDesc::canAttackPoint, true},
    {"radius", &UnitDesc::radius, false},
    {"paraani", &UnitDesc::paraAni, false},
    {"icon", &UnitDesc::icon, false},
    {"scorevalue", &UnitDesc::scoreValue, false},
    {"marad", &UnitDesc::marad, false},
    {"moraleresist", &UnitDesc::moraleResist, false},
    {"moralenoattack", &UnitDesc::moraleNoAttack, false},
    {"moralerndmove", &UnitDesc::moraleRndMove, false},
    {"moralerage", &UnitDesc::moraleRage, false},
    {"stock", &UnitDesc::stock, false},
    {"movecrew", &UnitDesc::moveCrew, false},
    {"attackcrew", &UnitDesc::attackCrew, false},
    {"crew_number", &UnitDesc::crewNumber, false},
};

// Keys that name an explosion ("none" allowed).
struct ExplosionKey {
    const char* key;
    Desc* UnitDesc::*field;
};
constexpr ExplosionKey EXPLOSION_KEYS[] = {
    {"dieexplosion", &UnitDesc::dieExplosion}, {"removeexplosion", &UnitDesc::removeExplosion},
    {"groundtrace", &UnitDesc::groundTrace},   {"watertrace", &UnitDesc::waterTrace},
    {"permanentani", &UnitDesc::permanentAni},
};

// Flags set from "0" or anything else; needsWord as for the integer keys.
struct FlagKey {
    const char* key;
    bool needsWord;
};
constexpr FlagKey FLAG_KEYS[] = {{"mech", true},         {"canbecrushed", true}, {"crewcanbehealed", false},
                                 {"passcanfire", false}, {"canbepara", false},   {"cannotmove", false}};

struct WalkKey {
    const char* key;
    int shift;
};
constexpr WalkKey WALK_KEYS[] = {{"walkonground", WALK_GROUND_SHIFT},
                                 {"walkonwater", WALK_WATER_SHIFT},
                                 {"walkonshallows", WALK_SHALLOWS_SHIFT}};

// Copies at most size - 1 characters and terminates.
void copyBounded(char* target, size_t size, const char* text) {
    size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

bool isKey(const Tokenizer& words, const char* key) {
    return std::strcmp(words.lowerText[0], key) == 0;
}

int32_t fixed(float value) {
    return static_cast<int32_t>(value * 256.0f);
}
int32_t fixedRounded(float value) {
    return static_cast<int32_t>(value * 256.0f + 0.5f);
}

int findExplosion(const char* name, Desc** out) {
    return explosionsKind().find(name, out, 1, 0);
}

void setFlag(UnitDesc& d, const char* key, uint8_t value) {
    if (std::strcmp(key, "mech") == 0)
        d.mech = value;
    else if (std::strcmp(key, "canbecrushed") == 0)
        d.canBeCrushed = value;
    else if (std::strcmp(key, "crewcanbehealed") == 0)
        d.crewCanBeHealed = value;
    else if (std::strcmp(key, "passcanfire") == 0)
        d.passCanFire = value;
    else if (std::strcmp(key, "canbepara") == 0)
        d.canBePara = value;
    else
        d.cannotMove = value;
}
} // namespace

bool unitKeyHasWords(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    showError(UNITS_TAG, "to few params (%i) for %s", words.count, words.lowerText[0]);
    return false;
}

UnitDesc::UnitDesc(const char* descName) : Desc(descName) {
    initProtectionTable(armor);
    initProtectionTable(protection);
    idleSoundIdle.clear();
    idleSoundMove.clear();
}

UnitDesc::~UnitDesc() {
    UnitDesc::release();
}

void UnitDesc::release() {
    KZ_mem_free(crewUnitName);
    crewUnitName = nullptr;
}

int UnitDesc::parseLine(Tokenizer& words) {
    const char* key = words.lowerText[0];
    for (const IntKey& entry : INT_KEYS) {
        if (std::strcmp(key, entry.key) == 0) {
            if (entry.needsWord && !unitKeyHasWords(words, 2))
                return 0;
            this->*entry.field = words.intValue[1];
            return 1;
        }
    }
    for (const FlagKey& entry : FLAG_KEYS) {
        if (std::strcmp(key, entry.key) == 0) {
            if (entry.needsWord && !unitKeyHasWords(words, 2))
                return 0;
            setFlag(*this, key, words.intValue[1] != 0 ? 1 : 0);
            return 1;
        }
    }
    for (const ExplosionKey& entry : EXPLOSION_KEYS) {
        if (std::strcmp(key, entry.key) == 0)
            return unitKeyHasWords(words, 2) && findExplosion(words.lowerText[1], &(this->*entry.field));
    }
    for (const WalkKey& entry : WALK_KEYS) {
        if (std::strcmp(key, entry.key) == 0) {
            if (!unitKeyHasWords(words, 2))
                return 0;
            auto group = static_cast<uint16_t>(0xF << entry.shift);
            walkMask = static_cast<uint16_t>(words.intValue[1] == 0 ? walkMask | group : walkMask & ~group);
            return 1;
        }
    }
    if (isKey(words, "name")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        copyBounded(displayName, sizeof displayName, words.text[1]);
        return 1;
    }
    if (isKey(words, "shortname")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        copyBounded(shortName, sizeof shortName, words.text[1]);
        return 1;
    }
    if (isKey(words, "file")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        if (words.text[1][0] != '!') {
            copyBounded(fileName, sizeof fileName, words.text[1]);
            borrowFrom = nullptr;
            return 1;
        }
        const char* lender = words.lowerText[1] + 1;
        // A description cannot lend itself its graphics: it is already at the head of its list.
        if (std::strcmp(lender, name) == 0)
            return 0;
        Desc* found = nullptr;
        if (!unitsKind().find(lender, &found, 0, 0))
            return 0;
        fileName[0] = '\0';
        borrowFrom = static_cast<UnitDesc*>(found);
        return 1;
    }
    if (isKey(words, "camouflage")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        int32_t value = colourIndexByWord(words, 1);
        if (value < 0)
            return 0;
        camouflage = value;
        return 1;
    }
    if (isKey(words, "sight")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        int32_t base = std::clamp(words.intValue[1], SIGHT_MIN, SIGHT_MAX);
        sight = {base, std::clamp(words.intValue[2], SIGHT_MIN, SIGHT_MAX) - base};
        return 1;
    }
    if (isKey(words, "targettype")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        int32_t type = targetTypeByName(words.lowerText[1]);
        if (type < 0)
            return 0;
        targetType = type;
        return 1;
    }
    if (isKey(words, "attackpref")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        int32_t type = targetTypeByName(words.lowerText[1]);
        // The preference table has room for the first eight target types only.
        if (type < 0 || type >= ATTACK_PREF_COUNT)
            return 0;
        attackPref[type] = words.intValue[2];
        return 1;
    }
    if (isKey(words, "reload1") || isKey(words, "reload2") || isKey(words, "repair")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        bool repair = isKey(words, "repair");
        bool first = isKey(words, "reload1");
        int32_t& cost = repair ? repairCost : first ? reload1Cost : reload2Cost;
        int32_t& time = repair ? repairTime : first ? reload1Time : reload2Time;
        cost = words.intValue[1];
        time = fixedRounded(words.floatValue[2]);
        return 1;
    }
    if (isKey(words, "expa_loosehp")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        int32_t base = fixedRounded(words.floatValue[1]);
        expaLoseHp = {base, fixedRounded(words.floatValue[2]) - base};
        return 1;
    }
    if (isKey(words, "alarmrange")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        alarmRange = {words.intValue[1], words.intValue[2] - words.intValue[1]};
        return 1;
    }
    if (isKey(words, "idlesnd_idle"))
        return idleSoundIdle.parse(1, words, IDLE_SOUND_VOLUME, 1, 0, 0) >= 0;
    if (isKey(words, "idlesnd_move"))
        return idleSoundMove.parse(1, words, MOVE_SOUND_VOLUME, 1, 0, 0) >= 0;
    if (isKey(words, "armor"))
        return parseProtectionRow(1, words, armor);
    if (isKey(words, "protection"))
        return parseProtectionRow(1, words, protection);
    if (isKey(words, "dirboomtype") || isKey(words, "radboomtype")) {
        int32_t type = boomTypeByName(words.lowerText[1]);
        if (type == -1)
            return 0;
        (isKey(words, "dirboomtype") ? dirBoomType : radBoomType) = type;
        return 1;
    }
    if (isKey(words, "helltimefactor")) {
        hellTimeFactor = words.floatValue[1];
        return 1;
    }
    if (isKey(words, "seltype")) {
        int32_t type = selTypeByName(words.lowerText[1]);
        if (type == -2)
            return 0;
        selType = type;
        return 1;
    }
    if (isKey(words, "crew_unit")) {
        size_t length = std::strlen(words.lowerText[1]);
        auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "crewunit"));
        if (copy == nullptr)
            return 0;
        std::memcpy(copy, words.lowerText[1], length + 1);
        KZ_mem_free(crewUnitName);
        crewUnitName = copy;
        return 1;
    }
    if (isKey(words, "crew_ver")) {
        crewVer = {fixed(words.floatValue[1]), 0};
        return 1;
    }
    if (isKey(words, "paraexplosions")) {
        return unitKeyHasWords(words, 3) && findExplosion(words.lowerText[1], &paraExplosion1) &&
               findExplosion(words.lowerText[2], &paraExplosion2);
    }
    if (isKey(words, "scoretype")) {
        int32_t type = unitClassByName(words.lowerText[1]);
        if (type < 0)
            return 0;
        scoreType = type;
        return 1;
    }
    if (isKey(words, "moralemax")) {
        moraleMax = std::min(words.intValue[1], MORALE_LIMIT);
        return 1;
    }
    if (isKey(words, "kamikazepctg")) {
        kamikazePctg = static_cast<uint8_t>(std::clamp(words.intValue[1], 0, 100));
        return 1;
    }
    if (isKey(words, "permanentanimask")) {
        permanentAniMask = static_cast<uint8_t>(std::clamp(words.intValue[1], 0, 255));
        return 1;
    }
    if (isKey(words, "native")) {
        native = nationByName(words.lowerText[1]);
        return 1;
    }
    if (isKey(words, "soundtype")) {
        int32_t type = soundTypeByName(words.lowerText[1]);
        soundType = type < 0 ? SOUND_TYPE_NONE : static_cast<uint8_t>(type);
        return 1;
    }
    return 0;
}

int UnitDesc::link() {
    if (crewUnitName != nullptr) {
        Desc* found = nullptr;
        if (!unitsKind().find(crewUnitName, &found, 0, 0))
            return 0;
        crewUnit = static_cast<UnitDesc*>(found);
        KZ_mem_free(crewUnitName);
        crewUnitName = nullptr;
    }
    if (cannotMove)
        walkMask = WALK_MASK_NOWHERE;
    return 1;
}

void DescKind::notifyGraphicsLoaded(Desc& source) {
    // Only the "units" kind holds unit descriptions.
    if (this != &unitsKind())
        return;
    for (Desc* desc = head; desc != nullptr; desc = desc->next)
        static_cast<UnitDesc*>(desc)->graphicsLoaded(static_cast<UnitDesc&>(source));
}

MovingUnitDesc::MovingUnitDesc(const char* descName) : UnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_MOVING;
}

int MovingUnitDesc::parseLine(Tokenizer& words) {
    if (isKey(words, "turndelay")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        turnDelay = {words.intValue[1], words.intValue[2] - words.intValue[1]};
        return 1;
    }
    if (isKey(words, "longunit")) {
        longUnit = words.intValue[1] != 0 ? 1 : 0;
        return 1;
    }
    return UnitDesc::parseLine(words);
}

VehicleDesc::VehicleDesc(const char* descName) : MovingUnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_VEHICLE;
}

int VehicleDesc::parseLine(Tokenizer& words) {
    if (isKey(words, "engine")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        engine = trackTypeByName(words.lowerText[1]); // an unknown word is reported and kept as -1
        return 1;
    }
    if (isKey(words, "movespeed")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        int32_t base = fixed(words.floatValue[1]);
        moveSpeed = {base, fixed(words.floatValue[2]) - base};
        return 1;
    }
    if (isKey(words, "expa_crush")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        expaCrush = {words.intValue[1], words.intValue[2] - words.intValue[1]};
        return 1;
    }
    if (isKey(words, "ignoremines")) {
        ignoreMines = words.intValue[1];
        return 1;
    }
    if (isKey(words, "press_possibility")) {
        pressPossibility = std::min(words.intValue[1], 100);
        return 1;
    }
    if (isKey(words, "doubletrace")) {
        doubleTrace = words.intValue[1] != 0 ? 1 : 0;
        return 1;
    }
    return MovingUnitDesc::parseLine(words);
}

ArmourDesc::ArmourDesc(const char* descName) : VehicleDesc(descName) {
    classFlags |= uint64_t{1} << UDF_ARMOUR;
    moveSmokeSound.clear();
}

int ArmourDesc::parseLine(Tokenizer& words) {
    if (isKey(words, "movedamagehp")) {
        if (!unitKeyHasWords(words, 2))
            return 0;
        moveDamageHp = words.intValue[1];
        return 1;
    }
    if (isKey(words, "movesmokesound"))
        return moveSmokeSound.parse(1, words, MOVE_SMOKE_SOUND_VOLUME, 1, 0, 0) >= 0;
    if (isKey(words, "canmovebackward")) {
        canMoveBackward = words.intValue[1];
        return 1;
    }
    if (isKey(words, "backmovespeed")) {
        if (!unitKeyHasWords(words, 3))
            return 0;
        int32_t base = fixed(words.floatValue[1]);
        backMoveSpeed = {base, fixed(words.floatValue[2]) - base};
        return 1;
    }
    if (isKey(words, "bonus_shotrange")) {
        bonusShotRange = words.intValue[1];
        return 1;
    }
    if (isKey(words, "bonus_shotdeadzone")) {
        bonusShotDeadzone = words.intValue[1];
        return 1;
    }
    if (isKey(words, "bonus_sight")) {
        bonusSight = words.intValue[1];
        return 1;
    }
    return VehicleDesc::parseLine(words);
}

int ArmourDesc::link() {
    if (backMoveSpeed.base == -1)
        backMoveSpeed = moveSpeed;
    return UnitDesc::link();
}

StaticUnitDesc::StaticUnitDesc(const char* descName) : UnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_STATIC;
}
