/*
 * Turns the text statements of unit descriptions into fields, by tables that tie each key to a
 * member, its form and its bounds. A statement enters at the most derived class's parseLine, which
 * searches its own table and passes a key it does not know down to the base class, ending at
 * UnitDesc. Names that can only be resolved once all descriptions exist wait until link, which
 * also derives values that depend on several keys. Parsing must therefore be finished before link
 * runs. Later, when one description's graphics are loaded, every unit description is told, so that
 * borrowers can take them.
 */
#include "game/world/desc/unit_desc.h"

#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/world/desc/sound_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr char UNITS_TAG[] = "KZ_UNITS_DESC";
constexpr float IDLE_SOUND_VOLUME = 0.03f;
constexpr float MOVE_SOUND_VOLUME = 0.04f;
constexpr float MOVE_SMOKE_SOUND_VOLUME = 0.3f;
constexpr int32_t MOVE_SMOKE_LAYER = 6;
// Equals the default of moraleMax, so a file can lower a unit's morale ceiling but not lift it
// above 32767.
constexpr int32_t MORALE_LIMIT = 32767;
constexpr int32_t PERCENT_LIMIT = 100;
// permanentAniMask is a uint8_t, so a larger number would lose its upper bits when stored.
constexpr int32_t BYTE_LIMIT = 255;
// Each terrain owns four bits of walkMask, and a set bit forbids. The three groups do not overlap,
// so each key changes its own terrain and leaves the others alone. Water's group alone is
// WALK_MASK_DEFAULT (0x00F0), and all three together are WALK_MASK_NOWHERE (0x0FFF).
constexpr uint32_t WALK_GROUND_BITS = 0x000F;
constexpr uint32_t WALK_WATER_BITS = 0x00F0;
constexpr uint32_t WALK_SHALLOWS_BITS = 0x0F00;
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
// 1.5 in a file becomes 384, and 384 / 256 gives 1.5 back.
constexpr float FIXED_ONE = 256.0f; // 8.8 fixed values and fixed pairs

// "file": a graphics file name, or "!name" to borrow the graphics of a unit description listed
// earlier.
bool readFile(UnitDesc& d, const Tokenizer& words) {
    // The file name is taken from the text as written, while a lender's name is taken from the
    // lower-case copy of the same word. Clearing borrowFrom lets a later plain "file" statement
    // cancel an earlier borrowing.
    if (words.text[1][0] != '!') {
        copyText(d.fileName, words.text[1]);
        d.borrowFrom = nullptr;
        return true;
    }
    // Skips the '!' so that only the lender's name is compared and looked up.
    const char* lender = words.lowerText[1] + 1;
    // A description cannot lend itself its graphics: it is already at the head of its list.
    if (std::strcmp(lender, d.name) == 0)
        return false;
    // Nothing in the description changes until the lender is found, so a refused statement leaves
    // the earlier file name or lender in place.
    Desc* found = nullptr;
    if (!unitsKind().find(lender, &found, DescNone::REFUSED))
        return false;
    // The file name and the lender exclude each other: setting one empties the other, so a
    // description has at most one source of graphics.
    d.fileName[0] = '\0';
    d.borrowFrom = static_cast<UnitDesc*>(found);
    return true;
}

// "attackpref": a target type and the preference for it.
bool readAttackPref(UnitDesc& d, const Tokenizer& words) {
    // A negative type means the name is not a known target type. It must be caught here, because
    // the type is used directly as an index into attackPref.
    int32_t type = targetTypeByName(words.lowerText[1]);
    // The preference table has room for the first eight target types only.
    if (type < 0 || type >= ATTACK_PREF_COUNT)
        return false;
    d.attackPref[type] = words.intValue[2];
    return true;
}

// "reload1", "reload2", "repair": a stock cost and an 8.8 fixed time.
template <int32_t UnitDesc::*Cost, int32_t UnitDesc::*Time>
bool readCostAndTime(UnitDesc& d, const Tokenizer& words) {
    // The two members are template arguments, so one body serves three keys and each instance is
    // still a plain function that a constexpr key table can point to. "repair 10 0.3" stores cost
    // 10 and time 77, since 0.3 x 256 = 76.8 is rounded by adding a half.
    d.*Cost = words.intValue[1];
    d.*Time = scaleReal(words.floatValue[2], FIXED_ONE, Rounding::ADD_HALF);
    return true;
}

// "crew_unit": the name is kept until link, when every unit description is loaded.
bool readCrewUnit(UnitDesc& d, const Tokenizer& words) {
    // The tokenizer's words belong to the current statement, so the name needs a copy of its own
    // to last until link. The extra byte holds the terminator.
    size_t length = std::strlen(words.lowerText[1]);
    auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "crewunit"));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, words.lowerText[1], length + 1);
    // The old name is freed only after the new copy exists. A failed allocation thus keeps the
    // previous name, and a repeated "crew_unit" replaces it without a leak.
    KZ_mem_free(d.crewUnitName);
    d.crewUnitName = copy;
    return true;
}

// "paraexplosions": the two explosions of a paratrooper's landing.
bool readParaExplosions(UnitDesc& d, const Tokenizer& words) {
    // The second name is looked up only when the first was accepted. A refusal of the second does
    // not undo the first explosion.
    return findExplosionOrNone(words.lowerText[1], &d.paraExplosion1) &&
           findExplosionOrNone(words.lowerText[2], &d.paraExplosion2);
}

// The needed word counts include the key itself: 2 means the key and one value, 3 the key and two.
// A pair is stored as base and spread, so "sight 5 9" keeps 5 and 4, and a unit of skill 16384
// sees 5 + ((4 x 16384) >> 15) = 7. Keys that fill two members, allocate memory or pick an array
// element by name go through SPECIAL readers instead of a member pointer.
constexpr DescKey<UnitDesc> UNIT_KEYS[] = {
    {.key = "selector", .form = KeyForm::INT, .needs = 2, .member = &UnitDesc::selector},
    {.key = "health", .form = KeyForm::INT, .needs = 2, .member = &UnitDesc::health},
    {.key = "ammo1", .form = KeyForm::INT, .needs = 2, .member = &UnitDesc::ammo1},
    {.key = "ammo2", .form = KeyForm::INT, .needs = 2, .member = &UnitDesc::ammo2},
    {.key = "scandelay", .form = KeyForm::INT, .needs = 2, .member = &UnitDesc::scanDelay},
    {.key = "canattackpoint", .form = KeyForm::INT, .needs = 2, .member = &UnitDesc::canAttackPoint},
    {.key = "radius", .form = KeyForm::INT, .member = &UnitDesc::radius},
    {.key = "paraani", .form = KeyForm::INT, .member = &UnitDesc::paraAni},
    {.key = "icon", .form = KeyForm::INT, .member = &UnitDesc::icon},
    {.key = "scorevalue", .form = KeyForm::INT, .member = &UnitDesc::scoreValue},
    {.key = "marad", .form = KeyForm::INT, .member = &UnitDesc::marad},
    {.key = "moraleresist", .form = KeyForm::INT, .member = &UnitDesc::moraleResist},
    {.key = "moralenoattack", .form = KeyForm::INT, .member = &UnitDesc::moraleNoAttack},
    {.key = "moralerndmove", .form = KeyForm::INT, .member = &UnitDesc::moraleRndMove},
    {.key = "moralerage", .form = KeyForm::INT, .member = &UnitDesc::moraleRage},
    {.key = "stock", .form = KeyForm::INT, .member = &UnitDesc::stock},
    {.key = "movecrew", .form = KeyForm::INT, .member = &UnitDesc::moveCrew},
    {.key = "attackcrew", .form = KeyForm::INT, .member = &UnitDesc::attackCrew},
    {.key = "crew_number", .form = KeyForm::INT, .member = &UnitDesc::crewNumber},
    {.key = "moralemax", .form = KeyForm::INT, .member = &UnitDesc::moraleMax, .high = MORALE_LIMIT},
    {.key = "kamikazepctg",
     .form = KeyForm::INT,
     .member = &UnitDesc::kamikazePctg,
     .low = 0,
     .high = PERCENT_LIMIT},
    {.key = "permanentanimask",
     .form = KeyForm::INT,
     .member = &UnitDesc::permanentAniMask,
     .low = 0,
     .high = BYTE_LIMIT},
    {.key = "mech", .form = KeyForm::FLAG, .needs = 2, .member = &UnitDesc::mech},
    {.key = "canbecrushed", .form = KeyForm::FLAG, .needs = 2, .member = &UnitDesc::canBeCrushed},
    {.key = "crewcanbehealed", .form = KeyForm::FLAG, .member = &UnitDesc::crewCanBeHealed},
    {.key = "passcanfire", .form = KeyForm::FLAG, .member = &UnitDesc::passCanFire},
    {.key = "canbepara", .form = KeyForm::FLAG, .member = &UnitDesc::canBePara},
    {.key = "cannotmove", .form = KeyForm::FLAG, .member = &UnitDesc::cannotMove},
    {.key = "sight",
     .form = KeyForm::INT_PAIR,
     .needs = 3,
     .member = &UnitDesc::sight,
     .low = SIGHT_MIN,
     .high = SIGHT_MAX},
    {.key = "alarmrange", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDesc::alarmRange},
    {.key = "expa_loosehp",
     .form = KeyForm::SCALED_PAIR,
     .needs = 3,
     .member = &UnitDesc::expaLoseHp,
     .scale = FIXED_ONE,
     .rounding = Rounding::ADD_HALF},
    {.key = "crew_ver", .form = KeyForm::SCALED, .member = &UnitDesc::crewVer, .scale = FIXED_ONE},
    {.key = "helltimefactor", .form = KeyForm::REAL, .member = &UnitDesc::hellTimeFactor},
    {.key = "name",
     .form = KeyForm::TEXT,
     .needs = 2,
     .member = &textField<UnitDesc, &UnitDesc::displayName>},
    {.key = "shortname",
     .form = KeyForm::TEXT,
     .needs = 2,
     .member = &textField<UnitDesc, &UnitDesc::shortName>},
    {.key = "walkonground",
     .form = KeyForm::FORBID_BITS,
     .needs = 2,
     .member = &UnitDesc::walkMask,
     .bits = WALK_GROUND_BITS},
    {.key = "walkonwater",
     .form = KeyForm::FORBID_BITS,
     .needs = 2,
     .member = &UnitDesc::walkMask,
     .bits = WALK_WATER_BITS},
    {.key = "walkonshallows",
     .form = KeyForm::FORBID_BITS,
     .needs = 2,
     .member = &UnitDesc::walkMask,
     .bits = WALK_SHALLOWS_BITS},
    {.key = "targettype",
     .form = KeyForm::NAME,
     .needs = 2,
     .member = &UnitDesc::targetType,
     .lookup = byName<targetTypeByName>},
    {.key = "camouflage",
     .form = KeyForm::NAME,
     .needs = 2,
     .member = &UnitDesc::camouflage,
     .lookup = colourIndexByWord},
    {.key = "dirboomtype",
     .form = KeyForm::NAME,
     .member = &UnitDesc::dirBoomType,
     .lookup = byName<boomTypeByName>},
    {.key = "radboomtype",
     .form = KeyForm::NAME,
     .member = &UnitDesc::radBoomType,
     .lookup = byName<boomTypeByName>},
    // The interface knows a unit without a selection type by SEL_TYPE_NONE.
    {.key = "seltype",
     .form = KeyForm::NAME,
     .member = &UnitDesc::selType,
     .lookup = byName<selTypeByName>,
     .noneValue = SEL_TYPE_NONE},
    {.key = "scoretype",
     .form = KeyForm::NAME,
     .member = &UnitDesc::scoreType,
     .lookup = byName<unitClassByName>},
    // An unknown nation or sound type does not stop loading.
    {.key = "native",
     .form = KeyForm::NAME,
     .member = &UnitDesc::native,
     .lookup = byName<nationByName>,
     .miss = NameMiss::STORE},
    {.key = "soundtype",
     .form = KeyForm::NAME,
     .member = &UnitDesc::soundType,
     .lookup = byName<soundTypeByName>,
     .miss = NameMiss::STORE,
     .missValue = SOUND_TYPE_NONE},
    {.key = "dieexplosion",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &UnitDesc::dieExplosion,
     .find = findExplosionOrNone},
    {.key = "removeexplosion",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &UnitDesc::removeExplosion,
     .find = findExplosionOrNone},
    {.key = "groundtrace",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &UnitDesc::groundTrace,
     .find = findExplosionOrNone},
    {.key = "watertrace",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &UnitDesc::waterTrace,
     .find = findExplosionOrNone},
    {.key = "permanentani",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &UnitDesc::permanentAni,
     .find = findExplosionOrNone},
    {.key = "idlesnd_idle",
     .form = KeyForm::SOUND,
     .member = &UnitDesc::idleSoundIdle,
     .volume = IDLE_SOUND_VOLUME},
    {.key = "idlesnd_move",
     .form = KeyForm::SOUND,
     .member = &UnitDesc::idleSoundMove,
     .volume = MOVE_SOUND_VOLUME},
    {.key = "armor", .form = KeyForm::PROTECTION, .member = &UnitDesc::armor},
    {.key = "protection", .form = KeyForm::PROTECTION, .member = &UnitDesc::protection},
    {.key = "file", .form = KeyForm::SPECIAL, .needs = 2, .special = readFile},
    {.key = "attackpref", .form = KeyForm::SPECIAL, .needs = 3, .special = readAttackPref},
    {.key = "reload1",
     .form = KeyForm::SPECIAL,
     .needs = 3,
     .special = readCostAndTime<&UnitDesc::reload1Cost, &UnitDesc::reload1Time>},
    {.key = "reload2",
     .form = KeyForm::SPECIAL,
     .needs = 3,
     .special = readCostAndTime<&UnitDesc::reload2Cost, &UnitDesc::reload2Time>},
    {.key = "repair",
     .form = KeyForm::SPECIAL,
     .needs = 3,
     .special = readCostAndTime<&UnitDesc::repairCost, &UnitDesc::repairTime>},
    {.key = "crew_unit", .form = KeyForm::SPECIAL, .special = readCrewUnit},
    {.key = "paraexplosions", .form = KeyForm::SPECIAL, .needs = 3, .special = readParaExplosions},
};
// Checked while compiling, so a malformed entry stops the build instead of failing when a
// description is read.
static_assert(keyTableIsValid(UNIT_KEYS));

// Searched before UNIT_KEYS for moving kinds, so a key repeated here would hide the base class's
// entry of that name.
constexpr DescKey<MovingUnitDesc> MOVING_UNIT_KEYS[] = {
    {.key = "turndelay", .form = KeyForm::INT_PAIR, .needs = 3, .member = &MovingUnitDesc::turnDelay},
    {.key = "longunit", .form = KeyForm::FLAG, .member = &MovingUnitDesc::longUnit},
};
static_assert(keyTableIsValid(MOVING_UNIT_KEYS));

// Speeds are fixed pairs: "movespeed 1.5 2" is kept as base 384 and spread 128.
constexpr DescKey<VehicleDesc> VEHICLE_KEYS[] = {
    // An unknown engine word is reported and kept as MISC_TYPE_UNKNOWN.
    {.key = "engine",
     .form = KeyForm::NAME,
     .needs = 2,
     .member = &VehicleDesc::engine,
     .lookup = byName<trackTypeByName>,
     .miss = NameMiss::STORE},
    {.key = "movespeed",
     .form = KeyForm::SCALED_PAIR,
     .needs = 3,
     .member = &VehicleDesc::moveSpeed,
     .scale = FIXED_ONE},
    {.key = "expa_crush", .form = KeyForm::INT_PAIR, .needs = 3, .member = &VehicleDesc::expaCrush},
    {.key = "ignoremines", .form = KeyForm::INT, .member = &VehicleDesc::ignoreMines},
    {.key = "press_possibility",
     .form = KeyForm::INT,
     .member = &VehicleDesc::pressPossibility,
     .high = PERCENT_LIMIT},
    {.key = "doubletrace", .form = KeyForm::FLAG, .member = &VehicleDesc::doubleTrace},
};
static_assert(keyTableIsValid(VEHICLE_KEYS));

// "movesmoke": an animation reference from word 2, drawn on the top list unless it names another.
bool readMoveSmoke(ArmourDesc& desc, const Tokenizer& words) {
    // Parsing starts at word index 1, just after the key. A negative answer refuses the statement.
    return desc.moveSmoke.parse(1, words, MOVE_SMOKE_LAYER, 0, 0, 0, 0) >= 0;
}

// "backmovespeed" may be left out: its base then stays -1, and ArmourDesc::link puts the forward
// speed in its place.
constexpr DescKey<ArmourDesc> ARMOUR_KEYS[] = {
    {.key = "movedamagehp", .form = KeyForm::INT, .needs = 2, .member = &ArmourDesc::moveDamageHp},
    {.key = "movesmoke", .form = KeyForm::SPECIAL, .special = readMoveSmoke},
    {.key = "movesmokesound",
     .form = KeyForm::SOUND,
     .member = &ArmourDesc::moveSmokeSound,
     .volume = MOVE_SMOKE_SOUND_VOLUME},
    {.key = "canmovebackward", .form = KeyForm::INT, .member = &ArmourDesc::canMoveBackward},
    {.key = "backmovespeed",
     .form = KeyForm::SCALED_PAIR,
     .needs = 3,
     .member = &ArmourDesc::backMoveSpeed,
     .scale = FIXED_ONE},
    {.key = "bonus_shotrange", .form = KeyForm::INT, .member = &ArmourDesc::bonusShotRange},
    {.key = "bonus_shotdeadzone", .form = KeyForm::INT, .member = &ArmourDesc::bonusShotDeadzone},
    {.key = "bonus_sight", .form = KeyForm::INT, .member = &ArmourDesc::bonusSight},
};
static_assert(keyTableIsValid(ARMOUR_KEYS));
} // namespace

// The dispatcher calls this with the count a table entry asks for. The key is counted too: "sight
// 5" has 2 words where 3 are needed, so it is reported as "(2) for sight" and refused.
bool unitKeyHasWords(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    showError(UNITS_TAG, "to few params (%i) for %s", words.count, words.lowerText[0]);
    return false;
}

// Members without an initialiser in the class, such as the protection tables, are set up here, so
// that a description whose file never mentions them still starts from defined values.
UnitDesc::UnitDesc(const char* descName) : Desc(descName) {
    initProtectionTable(armor);
    initProtectionTable(protection);
    idleSoundIdle.clear();
    idleSoundMove.clear();
}

// Derived parts are already destroyed at this point, so only this class's release can run. A
// derived class that owns memory has to free it in its own destructor.
UnitDesc::~UnitDesc() {
    UnitDesc::release();
}

// The pointer is nulled after freeing, so an explicit release followed by the destructor does not
// free the name twice.
void UnitDesc::release() {
    KZ_mem_free(crewUnitName);
    crewUnitName = nullptr;
}

// End of the parser chain: no base class is left to ask, so a key unknown here gives false just as
// a refused statement does.
bool UnitDesc::parseLine(Tokenizer& words) {
    return dispatchUnitKey(UNIT_KEYS, *this, words) == KeyAnswer::ACCEPTED;
}

bool UnitDesc::link() {
    // Without "crew_unit" there is nothing to resolve and crewUnit stays null. A name that cannot
    // be found fails the link and is kept, to be freed later by release.
    if (crewUnitName != nullptr) {
        Desc* found = nullptr;
        if (!unitsKind().find(crewUnitName, &found, DescNone::REFUSED))
            return false;
        // The cast holds because the units kind contains only unit descriptions. Once resolved,
        // the name is freed and nulled, so a second link would skip this block.
        crewUnit = static_cast<UnitDesc*>(found);
        KZ_mem_free(crewUnitName);
        crewUnitName = nullptr;
    }
    // Applied at link rather than while parsing, so "cannotmove" wins over the "walkon..." keys
    // whatever their order in the file.
    if (cannotMove)
        walkMask = WALK_MASK_NOWHERE;
    return true;
}

// Walks the whole list, the source itself included. The base graphicsLoaded does nothing, so only
// kinds that override it react, and each of them must check whether the source is its own lender.
void DescKind::notifyGraphicsLoaded(Desc& source) {
    // Only the "units" kind holds unit descriptions.
    if (this != &unitsKind())
        return;
    for (Desc* desc = head; desc != nullptr; desc = desc->next)
        static_cast<UnitDesc*>(desc)->graphicsLoaded(static_cast<UnitDesc&>(source));
}

MovingUnitDesc::MovingUnitDesc(const char* descName) : UnitDesc(descName) {
    // Each constructor adds its bit to those of its bases, so hasFlag answers for the whole
    // ancestry: a vehicle has bits 0, 1 and 2, which is 7. The 64-bit one is needed because flag
    // numbers go up to 33, beyond a 32-bit shift.
    classFlags |= uint64_t{1} << UDF_MOVING;
}

bool MovingUnitDesc::parseLine(Tokenizer& words) {
    // The base parser runs only for an unknown key. A statement refused by this table stays
    // refused and is not offered to the base.
    return answerOr(dispatchUnitKey(MOVING_UNIT_KEYS, *this, words),
                    [&] { return UnitDesc::parseLine(words); });
}

VehicleDesc::VehicleDesc(const char* descName) : MovingUnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_VEHICLE;
}

bool VehicleDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(VEHICLE_KEYS, *this, words),
                    [&] { return MovingUnitDesc::parseLine(words); });
}

ArmourDesc::ArmourDesc(const char* descName) : VehicleDesc(descName) {
    classFlags |= uint64_t{1} << UDF_ARMOUR;
    moveSmoke.clear();
    moveSmokeSound.clear();
}

// "health" on an armoured unit passes through the armour, vehicle and moving tables before
// UNIT_KEYS accepts it.
bool ArmourDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(ARMOUR_KEYS, *this, words),
                    [&] { return VehicleDesc::parseLine(words); });
}

bool ArmourDesc::link() {
    // Copies base and spread together. It waits for link because "movespeed" may come after other
    // keys or be missing, and only then is its value final.
    if (backMoveSpeed.base == -1)
        backMoveSpeed = moveSpeed;
    // The moving and vehicle classes add no link of their own, so the root's is called directly.
    // Derived kinds that override link must still reach it, or the crew unit stays unresolved and
    // "cannotmove" has no effect on the walk mask.
    return UnitDesc::link();
}

StaticUnitDesc::StaticUnitDesc(const char* descName) : UnitDesc(descName) {
    // Static kinds branch off the root directly, so they carry bits 0 and 21 but not the moving
    // bit. They add no keys and use the root's parser and link.
    classFlags |= uint64_t{1} << UDF_STATIC;
}

// A description class without a unit class of its own makes the root unit.
Unit* UnitDesc::createUnit() const {
    // The nothrow form gives null instead of an exception when memory runs out, so callers have to
    // test the result.
    return new (std::nothrow) Unit();
}
