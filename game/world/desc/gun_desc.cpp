#include "game/world/desc/gun_desc.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/math/maths.h"
#include "engine/text/tokenizer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr int32_t STOCK_MIN = 1;
constexpr int32_t STOCK_MAX = 2;
constexpr int32_t SOLD_TO_MOVE_MIN = 1;
// A crew place direction is kept two steps on from the written value.
constexpr int32_t SOLD_DIRECTION_SHIFT = 2;
constexpr int32_t DEFAULT_TOWING_MASK = 1;
constexpr float TOW_MEAN_FACTOR = 1.0f / GUN_DIRECTIONS;
constexpr float TOW_SLACK = 6.0f; // pixels: the towing distance is the mean tow point length less this
constexpr char HOT_EXTENSION[] = "hot";
constexpr uint32_t WRECK_DIRECTION_MASK = 0xFFFF;

// "art": the soldier kind that crews the gun, or "none".
bool readCrewSoldier(GunDesc& d, const Tokenizer& words) {
    Desc* found = nullptr;
    if (!unitsKind().find(words.lowerText[1], &found, DescNone::ALLOWED))
        return false;
    d.crewSoldier = static_cast<UnitDesc*>(found);
    return true;
}

// The four crew place values; missing words read 0. Each is stored as written plus `shift`.
template <int32_t (GunDesc::*Field)[GUN_CREW_PLACES], int32_t Shift>
bool readCrewPlaces(GunDesc& d, const Tokenizer& words) {
    for (int i = 0; i < GUN_CREW_PLACES; ++i) {
        const int64_t value = int64_t{words.intValue[1 + i]} + Shift;
        (d.*Field)[i] = static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                                 std::numeric_limits<int32_t>::max()));
    }
    return true;
}

// "canbetowed": the towing type by its name in the "priceptypes" list; "all" fits every tractor,
// a name not in the list none.
bool readTowingType(GunDesc& d, const Tokenizer& words) {
    d.towingTypeMask = priceTypeMask(words.lowerText[1]);
    d.towingTypeIndex = priceTypeIndex(words.lowerText[1]);
    return true;
}

int32_t twoSoldierBonusByName(const char* name) {
    struct BonusName {
        const char* name;
        TwoSoldierBonus bonus;
    };
    static constexpr BonusName NAMES[] = {
        {"reload", TWO_SOLDIER_RELOAD},
        {"accuracy", TWO_SOLDIER_ACCURACY},
        {"burstreload", TWO_SOLDIER_BURST_RELOAD},
    };
    for (const BonusName& entry : NAMES)
        if (std::strcmp(entry.name, name) == 0)
            return entry.bonus;
    return MISC_TYPE_UNKNOWN;
}

constexpr DescKey<GunDesc> GUN_KEYS[] = {
    {.key = "gunturndelay", .form = KeyForm::INT, .member = &GunDesc::gunTurnDelay},
    {.key = "art", .form = KeyForm::SPECIAL, .special = readCrewSoldier},
    {.key = "maxgund", .form = KeyForm::INT, .member = &GunDesc::maxGund},
    {.key = "protection", .form = KeyForm::PROTECTION, .member = &GunDesc::gunProtection},
    {.key = "bonus_sight", .form = KeyForm::INT, .member = &GunDesc::bonusSight},
    {.key = "soldtomove", .form = KeyForm::INT, .member = &GunDesc::soldToMove, .low = SOLD_TO_MOVE_MIN},
    {.key = "soldangle", .form = KeyForm::SPECIAL, .special = readCrewPlaces<&GunDesc::soldAngle, 0>},
    {.key = "soldradius", .form = KeyForm::SPECIAL, .special = readCrewPlaces<&GunDesc::soldRadius, 0>},
    {.key = "solddirection",
     .form = KeyForm::SPECIAL,
     .special = readCrewPlaces<&GunDesc::soldDirection, SOLD_DIRECTION_SHIFT>},
    {.key = "animaterun", .form = KeyForm::INT, .member = &GunDesc::animateRun},
    // Any other word leaves the bonus as it was.
    {.key = "twosoldbonus",
     .form = KeyForm::NAME,
     .member = &GunDesc::twoSoldierBonus,
     .lookup = byName<twoSoldierBonusByName>,
     .miss = NameMiss::IGNORE},
    {.key = "canbetowed", .form = KeyForm::SPECIAL, .special = readTowingType},
    // A gun's stock value is 1 or 2.
    {.key = "stock", .form = KeyForm::INT, .member = &GunDesc::stock, .low = STOCK_MIN, .high = STOCK_MAX},
};
static_assert(keyTableIsValid(GUN_KEYS));

constexpr DescKey<AtgDesc> ATG_KEYS[] = {
    {.key = "newtypegaub", .form = KeyForm::INT, .member = &AtgDesc::newTypeGaub},
};
static_assert(keyTableIsValid(ATG_KEYS));

// A weapon's statement when the key carries its prefix ("shot_" for n = 0, "shot<n>_" otherwise).
KeyAnswer weaponKey(UnitDescShot& weapon, const Tokenizer& words, int n) {
    char prefix[16];
    if (n > 0)
        std::snprintf(prefix, sizeof prefix, "shot%i_", n);
    else
        std::snprintf(prefix, sizeof prefix, "shot_");
    if (std::strncmp(words.lowerText[0], prefix, std::strlen(prefix)) != 0)
        return KeyAnswer::UNKNOWN_KEY;
    return weapon.parse(words, n) ? KeyAnswer::ACCEPTED : KeyAnswer::REFUSED;
}

} // namespace

float gunTowDistance(GunPointTable& towPoints) {
    float sum = 0.0f;
    for (UnitHotPoint& point : towPoints) {
        point = screenToMapOffset(point);
        const double u = point.x;
        const double v = point.y;
        const double square = u * u + v * v;
        // The game's square root answers 1/32 for 0; a point at the hitch adds no length.
        if (square > 0)
            sum += static_cast<float>(mathSqrt(square));
    }
    return sum * TOW_MEAN_FACTOR - TOW_SLACK;
}

GunDesc::GunDesc(const char* descName) : VehicleDesc(descName) {
    classFlags |= uint64_t{1} << UDF_GUN;
    weapon.init();
    initProtectionTable(gunProtection);
    towingTypeMask = DEFAULT_TOWING_MASK;
    towingTypeIndex = 0;
    stock = STOCK_MAX;
}

bool GunDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(GUN_KEYS, *this, words), [&] {
        return answerOr(weaponKey(weapon, words, 0), [&] { return VehicleDesc::parseLine(words); });
    });
}

void GunDesc::readHot(ByteReader& in) {
    for (GunPointTable& table : points)
        readUnitPoints(in, table, GUN_DIRECTIONS);
}

bool GunDesc::loadInfo() {
    char fileName[UNIT_FILE_PATH_SIZE];
    if (!unitFileName(*this, HOT_EXTENSION, fileName))
        return false;
    std::vector<uint8_t> bytes;
    if (!loadUnitInfoFile(fileName, bytes))
        return false;
    if (bytes.size() < static_cast<size_t>(hotBytes())) {
        reportDamagedFile(fileName);
        return false;
    }
    ByteReader in(bytes.data(), bytes.size());
    readHot(in);
    towDistance = gunTowDistance(points[0]);
    return true;
}

void GunDesc::freeGraphics() {
    freeUnitGraphics(graphics);
    spritesLoaded = 0;
}

bool GunDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    if (!loadOwnUnitGraphics(*this, spriteCount(), graphics))
        return false;
    spritesLoaded = 1;
    return true;
}

Unit* GunDesc::createUnit() const {
    // The crew soldiers stand beside the gun from the start: their sprites must be there too.
    if (crewSoldier == nullptr || !crewSoldier->loadSprites())
        return nullptr;
    // Loading the sprites fills the description's graphics cache, which does not change what the
    // description says; descriptions are never const objects.
    if (!const_cast<GunDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(unitClass());
}

GunWreckPicture GunDesc::wreckPicture(uint32_t code, int32_t layer) const {
    GunWreckPicture picture;
    picture.wreckLayer = layer;
    const uint32_t direction = code & WRECK_DIRECTION_MASK;
    // A direction past the wreck range would pick another picture: nothing is drawn for it.
    if (!spritesLoaded || graphics.sprites == nullptr || direction >= GUN_DIRECTIONS)
        return picture;
    picture.wreck = graphics.sprites[wreckFirst() + direction];
    picture.wreckColours = graphics.colourBlock;
    picture.shadow = graphics.sprites[wreckShadowFirst() + direction];
    return picture;
}

AtgDesc::AtgDesc(const char* descName) : GunDesc(descName) {
    classFlags |= uint64_t{1} << UDF_ATG;
    weapon2.init();
}

bool AtgDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(ATG_KEYS, *this, words), [&] {
        return answerOr(weaponKey(weapon2, words, 1), [&] { return GunDesc::parseLine(words); });
    });
}

GaubDesc::GaubDesc(const char* descName) : GunDesc(descName) {
    classFlags |= uint64_t{1} << UDF_GAUB;
}

SzenitDesc::SzenitDesc(const char* descName) : AtgDesc(descName) {
    classFlags |= uint64_t{1} << UDF_SZENIT;
    szenitWeapon2.init();
}

bool SzenitDesc::parseLine(Tokenizer& words) {
    return answerOr(weaponKey(szenitWeapon2, words, 1), [&] { return AtgDesc::parseLine(words); });
}

void SzenitDesc::readHot(ByteReader& in) {
    readUnitPoints(in, points[0], GUN_DIRECTIONS);
    for (GunPointTable& table : extraPoints)
        readUnitPoints(in, table, GUN_DIRECTIONS);
}
