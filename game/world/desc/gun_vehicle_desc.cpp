#include "game/world/desc/gun_vehicle_desc.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/kinds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
constexpr char AUTO_WORD[] = "auto";
constexpr int32_t INF_UNUSED_BYTES = 12;
// "davirange auto": the reach in cells is the movement speed (a fixed pair, times 256) times 8.
constexpr int64_t DAVI_SPEED_FACTOR = 8;
constexpr int64_t FIXED_ONE = 256;
// Weapon 1's range adds range / 32 to the alarm range.
constexpr int ALARM_RANGE_SHIFT = 5;
constexpr int SKILL_SHIFT = 15;
constexpr float TOW_FACTOR_SCALE = 65536.0f;
constexpr int32_t APC_HITCH_OFFSET = 768;
constexpr int32_t MZENIT_MUZZLE_OFFSET = 256;
constexpr int WEAPON_PREFIX_SIZE = 16;
constexpr char UNITS_TAG[] = "KZ_UNITS_DESC";
constexpr char AIR_SPEED_ERROR[] = "%s: the anti-aircraft shot needs a speed above 0 (shot2_speed)";

// The answer of weapon n for a statement: its keys are those with the prefix "shot<n>_", and a
// statement with that prefix is the weapon's whether it understands it or not.
KeyAnswer weaponAnswer(UnitDescShot& weapon, const Tokenizer& words, int n) {
    char prefix[WEAPON_PREFIX_SIZE];
    std::snprintf(prefix, sizeof prefix, "shot%i_", n);
    if (std::strncmp(words.lowerText[0], prefix, std::strlen(prefix)) != 0)
        return KeyAnswer::UNKNOWN_KEY;
    return weapon.parse(words, n) ? KeyAnswer::ACCEPTED : KeyAnswer::REFUSED;
}

bool findUnitOrNone(const char* name, Desc** result) {
    return unitsKind().find(name, result, DescNone::ALLOWED);
}

// "davirange": "auto", or the minimum and the largest reach.
bool readDaviRange(GunVehicleDesc& d, const Tokenizer& words) {
    if (std::strcmp(words.lowerText[1], AUTO_WORD) == 0) {
        d.daviRange = {DAVI_RANGE_AUTO, DAVI_RANGE_AUTO};
        return true;
    }
    return unitKeyHasWords(words, 3) && makeValuePair(words.intValue[1], words.intValue[2], d.daviRange);
}

constexpr DescKey<GunVehicleDesc> GUN_VEHICLE_KEYS[] = {
    {.key = "davirange", .form = KeyForm::SPECIAL, .special = readDaviRange},
    {.key = "marchenabled", .form = KeyForm::INT, .member = &GunVehicleDesc::marchEnabled},
    {.key = "marchsightbonus", .form = KeyForm::INT, .member = &GunVehicleDesc::marchSightBonus},
    {.key = "soldonarmor", .form = KeyForm::DESC, .member = &GunVehicleDesc::riders, .find = findUnitOrNone},
};
static_assert(keyTableIsValid(GUN_VEHICLE_KEYS));

constexpr DescKey<TankDesc> TANK_KEYS[] = {
    {.key = "gunturndelay", .form = KeyForm::INT, .member = &TankDesc::gunTurnDelay},
    {.key = "gunshotwait", .form = KeyForm::INT, .member = &TankDesc::gunShotWait},
};
static_assert(keyTableIsValid(TANK_KEYS));

// "havepricep": the towing types the carrier tows, "all" for every one; a name not in the list adds
// nothing.
bool readTowMask(ApcDesc& d, const Tokenizer& words) {
    uint32_t mask = 0;
    for (int32_t i = 1; i < words.count; ++i)
        mask |= static_cast<uint32_t>(priceTypeMask(words.lowerText[i]));
    d.towMask = static_cast<int32_t>(mask);
    return true;
}

// "pricepspeed": a towing type (an unknown name selects the first) and its speed factor.
bool readTowSpeed(ApcDesc& d, const Tokenizer& words) {
    int32_t type = priceTypeIndex(words.lowerText[1]);
    if (type < 0 || type >= PRICE_TYPE_CAPACITY)
        type = 0;
    d.towSpeed[type] = scaleReal(words.floatValue[2], TOW_FACTOR_SCALE, Rounding::TOWARD_ZERO);
    return true;
}

constexpr DescKey<ApcDesc> APC_KEYS[] = {
    {.key = "havepricep", .form = KeyForm::SPECIAL, .special = readTowMask},
    {.key = "pricepspeed", .form = KeyForm::SPECIAL, .special = readTowSpeed},
};
static_assert(keyTableIsValid(APC_KEYS));

constexpr DescKey<MzenitDesc> MZENIT_KEYS[] = {
    {.key = "airscandelay", .form = KeyForm::INT, .member = &MzenitDesc::airScanDelay},
};
static_assert(keyTableIsValid(MZENIT_KEYS));

// "<file>.<extension>"; an empty own file name gives a name the file layer reports as not found.
bool infoFileName(const UnitDesc& desc, const char* extension, char (&out)[UNIT_FILE_PATH_SIZE]) {
    const int written = std::snprintf(out, sizeof out, "%s.%s", desc.fileName, extension);
    return written >= 0 && written < static_cast<int>(sizeof out);
}

int32_t saturate(int64_t value, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::clamp(value, low, high));
}
} // namespace

GunVehicleDesc::GunVehicleDesc(const char* descName, const TrackedGraphicsLayout& layout)
    : ArmourDesc(descName), layout_(layout) {
    classFlags |= uint64_t{1} << UDF_GUN_VEHICLE;
    weapon1.init();
    weapon2.init();
}

GunVehicleDesc::~GunVehicleDesc() {
    GunVehicleDesc::freeGraphics();
}

bool GunVehicleDesc::parseLine(Tokenizer& words) {
    KeyAnswer answer = dispatchUnitKey(GUN_VEHICLE_KEYS, *this, words);
    if (answer == KeyAnswer::UNKNOWN_KEY)
        answer = weaponAnswer(weapon1, words, 1);
    if (answer == KeyAnswer::UNKNOWN_KEY)
        answer = weaponAnswer(weapon2, words, 2);
    return answerOr(answer, [&] { return ArmourDesc::parseLine(words); });
}

void GunVehicleDesc::release() {
    GunVehicleDesc::freeGraphics();
    ArmourDesc::release();
}

bool GunVehicleDesc::link() {
    if (!ArmourDesc::link())
        return false;
    if (daviRange.base == DAVI_RANGE_AUTO && daviRange.spread == DAVI_RANGE_AUTO) {
        // Signed division: a negative speed gives a reach truncated toward zero.
        daviRange.base = static_cast<int32_t>(int64_t{moveSpeed.base} * DAVI_SPEED_FACTOR / FIXED_ONE);
        daviRange.spread = static_cast<int32_t>(int64_t{moveSpeed.spread} * DAVI_SPEED_FACTOR / FIXED_ONE);
    }
    // Kept so that base + spread, which users reach at full skill, still fits 32 bits.
    constexpr int64_t LOW = std::numeric_limits<int32_t>::min();
    constexpr int64_t HIGH = std::numeric_limits<int32_t>::max();
    const int64_t grown = int64_t{alarmRange.base} + (weapon1.range.base >> ALARM_RANGE_SHIFT);
    alarmRange.base =
        saturate(grown, LOW - std::min(alarmRange.spread, 0), HIGH - std::max(alarmRange.spread, 0));
    return true;
}

int32_t GunVehicleDesc::daviRangeFor(int32_t skill) const {
    return static_cast<int32_t>(daviRange.base + ((int64_t{daviRange.spread} * skill) >> SKILL_SHIFT));
}

const UnitHotPoint& GunVehicleDesc::headerPoint(int32_t table, int32_t direction) const {
    return header_[std::clamp(table, 0, layout_.headerTables - 1)][direction & (UNIT_DIRECTIONS - 1)];
}

const UnitHotPoint& GunVehicleDesc::placePoint(int32_t place, int32_t direction) const {
    static const UnitHotPoint NO_POINT{};
    if (placePoints_ == nullptr || place < 0 || place >= placeCount())
        return NO_POINT;
    return placePoints_[place * UNIT_DIRECTIONS + (direction & (UNIT_DIRECTIONS - 1))];
}

bool GunVehicleDesc::loadInfo() {
    // A borrower may have asked for its source's tables already; reading them again would free tables
    // that borrowers share.
    if (infoLoaded_)
        return true;
    // A borrower has no files of its own: its tables are its source's.
    if (layout_.borrows && fileName[0] == '\0' && borrowFrom != nullptr)
        return loadBorrowedInfo();
    return loadOwnInfo();
}

bool GunVehicleDesc::loadOwnInfo() {
    char infName[UNIT_FILE_PATH_SIZE];
    char hotName[UNIT_FILE_PATH_SIZE];
    if (!infoFileName(*this, "inf", infName) || !infoFileName(*this, "hot", hotName))
        return false;
    std::vector<uint8_t> inf;
    if (!loadUnitInfoFile(infName, inf))
        return false;
    ByteReader infReader(inf.data(), inf.size());
    infReader.skip(INF_UNUSED_BYTES);
    const uint32_t crew = infReader.readU32();
    const uint32_t riderCount = infReader.readU32();
    if (!infReader.ok()) {
        reportDamagedFile(infName);
        return false;
    }
    std::vector<uint8_t> hot;
    if (!loadUnitInfoFile(hotName, hot))
        return false;
    // The place counts must fit the ".hot" behind its header before anything is allocated for them.
    const size_t headerBytes = static_cast<size_t>(layout_.headerTables) * UNIT_POINT_TABLE_BYTES;
    const uint64_t places = uint64_t{crew} + riderCount;
    if (hot.size() < headerBytes || places > (hot.size() - headerBytes) / UNIT_POINT_TABLE_BYTES) {
        reportDamagedFile(hotName);
        return false;
    }
    if (!readExtraInfo(hotName, hot))
        return false;
    UnitHotPoint* points = nullptr;
    if (places > 0) {
        points = static_cast<UnitHotPoint*>(
            KZ_mem_alloc(static_cast<uint32_t>(places * UNIT_POINT_TABLE_BYTES), "places %s", name));
        if (points == nullptr)
            return false;
    }
    ByteReader hotReader(hot.data(), hot.size());
    for (int32_t t = 0; t < layout_.headerTables; ++t)
        readUnitPoints(hotReader, header_[t], UNIT_DIRECTIONS);
    if (points != nullptr)
        readUnitPoints(hotReader, points, static_cast<int32_t>(places * UNIT_DIRECTIONS));
    dropInfo();
    // Only eight places are drawn on a hull: crew places first, then as many rider places as are left.
    // The tables keep the file's order, so the places kept stay where the file put them.
    crewPlaces = static_cast<int32_t>(std::min<uint32_t>(crew, HULL_PLACES_MAX));
    riderPlaces = static_cast<int32_t>(std::min<uint32_t>(riderCount, HULL_PLACES_MAX - crewPlaces));
    placePoints_ = points;
    ownsPlacePoints_ = points != nullptr;
    infoLoaded_ = true;
    if (layout_.borrows)
        announceUnitGraphics(*this);
    return true;
}

bool GunVehicleDesc::loadBorrowedInfo() {
    // Only a turreted kind's tables have the layout a turreted borrower reads.
    if (!borrowFrom->hasFlag(UDF_TANK))
        return false;
    auto& source = static_cast<GunVehicleDesc&>(*borrowFrom);
    // The source is listed first and normally has its tables already.
    if (!source.infoLoaded_ && !source.loadInfo())
        return false;
    dropInfo();
    std::copy(&source.header_[0][0], &source.header_[0][0] + TRACKED_HEADER_TABLES_MAX * UNIT_DIRECTIONS,
              &header_[0][0]);
    crewPlaces = source.crewPlaces;
    riderPlaces = source.riderPlaces;
    placePoints_ = source.placePoints_;
    ownsPlacePoints_ = false;
    copyExtraInfo(source);
    infoLoaded_ = true;
    announceUnitGraphics(*this);
    return true;
}

void GunVehicleDesc::dropInfo() {
    if (ownsPlacePoints_)
        KZ_mem_free(placePoints_);
    placePoints_ = nullptr;
    ownsPlacePoints_ = false;
    crewPlaces = 0;
    riderPlaces = 0;
    infoLoaded_ = false;
}

void GunVehicleDesc::freeGraphics() {
    freeUnitGraphics(graphics_);
    spritesLoaded = 0;
    dropInfo();
}

bool GunVehicleDesc::loadSprites() {
    // Riders that lead back here (the description itself, or one riding on it) would load forever.
    if (loadingSprites_)
        return false;
    loadingSprites_ = true;
    const bool loaded = loadSpritesOnce();
    loadingSprites_ = false;
    return loaded;
}

bool GunVehicleDesc::loadSpritesOnce() {
    if (riders != nullptr && !riderDesc()->loadSprites())
        return false;
    if (spritesLoaded != 0)
        return true;
    if (layout_.borrows && fileName[0] == '\0' && borrowFrom != nullptr) {
        if (!borrowFrom->loadSprites())
            return false;
        // The copy arrives through graphicsLoaded; a source whose tables do not fit sends none.
        return spritesLoaded != 0;
    }
    if (!loadOwnUnitGraphics(*this, layout_.spriteCount, graphics_))
        return false;
    spritesLoaded = 1;
    if (layout_.borrows)
        announceUnitGraphics(*this);
    return true;
}

void GunVehicleDesc::graphicsLoaded(UnitDesc& source) {
    if (!layout_.borrows || fileName[0] != '\0' || borrowFrom != &source || !source.hasFlag(UDF_TANK))
        return;
    const auto& lender = static_cast<const GunVehicleDesc&>(source);
    graphics_ = borrowedUnitGraphics(lender.graphics_);
    std::copy(&lender.header_[0][0], &lender.header_[0][0] + TRACKED_HEADER_TABLES_MAX * UNIT_DIRECTIONS,
              &header_[0][0]);
    spritesLoaded = lender.spritesLoaded;
    // Borrowers of this description fill in from it in turn.
    announceUnitGraphics(*this);
}

Unit* GunVehicleDesc::createUnit() const {
    // Sprites load on first use; descriptions are never const objects, only handed out as such.
    if (!const_cast<GunVehicleDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(unitClass());
}

TankDesc::TankDesc(const char* descName) : GunVehicleDesc(descName, TANK_LAYOUT) {
    classFlags |= uint64_t{1} << UDF_TANK;
}

bool TankDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(TANK_KEYS, *this, words),
                    [&] { return GunVehicleDesc::parseLine(words); });
}

UnitClass TankDesc::unitClass() const {
    return UnitClass::TANK;
}

Tank2Desc::Tank2Desc(const char* descName) : TankDesc(descName) {
    classFlags |= uint64_t{1} << UDF_TANK2;
}

UnitClass Tank2Desc::unitClass() const {
    return UnitClass::TANK2;
}

ApcDesc::ApcDesc(const char* descName) : TankDesc(descName) {
    classFlags |= uint64_t{1} << UDF_APC;
    std::fill(std::begin(towSpeed), std::end(towSpeed), TOW_FACTOR_ONE);
}

bool ApcDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(APC_KEYS, *this, words), [&] { return TankDesc::parseLine(words); });
}

bool ApcDesc::tows(int32_t towingType) const {
    return towingType >= 0 && towingType < PRICE_TYPE_CAPACITY && ((towMask >> towingType) & 1) != 0;
}

UnitClass ApcDesc::unitClass() const {
    return UnitClass::APC;
}

// The hitch points lie where the place tables start, so a carrier's ".hot" always holds them.
bool ApcDesc::readExtraInfo(const char* hotName, const std::vector<uint8_t>& hot) {
    if (hot.size() < static_cast<size_t>(APC_HITCH_OFFSET + UNIT_POINT_TABLE_BYTES)) {
        reportDamagedFile(hotName);
        return false;
    }
    ByteReader reader(hot.data() + APC_HITCH_OFFSET, UNIT_POINT_TABLE_BYTES);
    readUnitPoints(reader, hitchPoints, UNIT_DIRECTIONS);
    for (UnitHotPoint& point : hitchPoints)
        screenToMapOffset(point.x, point.y);
    return true;
}

void ApcDesc::copyExtraInfo(const GunVehicleDesc& source) {
    if (source.hasFlag(UDF_APC))
        std::copy(std::begin(static_cast<const ApcDesc&>(source).hitchPoints),
                  std::end(static_cast<const ApcDesc&>(source).hitchPoints), std::begin(hitchPoints));
}

MzenitDesc::MzenitDesc(const char* descName) : TankDesc(descName) {
    classFlags |= uint64_t{1} << UDF_MZENIT;
    airWeapon.init();
}

bool MzenitDesc::parseLine(Tokenizer& words) {
    // The anti-aircraft gun takes the shot2_ keys first: the inherited weapon 2 stays cleared.
    KeyAnswer answer = weaponAnswer(airWeapon, words, 2);
    if (answer == KeyAnswer::UNKNOWN_KEY)
        answer = dispatchUnitKey(MZENIT_KEYS, *this, words);
    return answerOr(answer, [&] { return TankDesc::parseLine(words); });
}

bool MzenitDesc::link() {
    if (!TankDesc::link())
        return false;
    // The speed is linear in the skill: positive at both ends is positive everywhere.
    const int64_t slowest = airWeapon.speed.base;
    const int64_t fastest = int64_t{airWeapon.speed.base} + airWeapon.speed.spread;
    if (slowest > 0 && fastest > 0)
        return true;
    showError(UNITS_TAG, AIR_SPEED_ERROR, name);
    return false;
}

const UnitHotPoint& MzenitDesc::muzzlePoint(int32_t barrel, int32_t direction) const {
    return muzzles[std::clamp(barrel, 0, MZENIT_BARRELS - 1) * UNIT_DIRECTIONS +
                   (direction & (UNIT_DIRECTIONS - 1))];
}

UnitClass MzenitDesc::unitClass() const {
    return UnitClass::MZENIT;
}

// The barrel table starts at header table 1, so barrels 0 and 1 are the header's two muzzles.
bool MzenitDesc::readExtraInfo(const char* hotName, const std::vector<uint8_t>& hot) {
    constexpr size_t TABLE_BYTES = size_t{MZENIT_BARRELS} * UNIT_POINT_TABLE_BYTES;
    if (hot.size() < MZENIT_MUZZLE_OFFSET + TABLE_BYTES) {
        reportDamagedFile(hotName);
        return false;
    }
    ByteReader reader(hot.data() + MZENIT_MUZZLE_OFFSET, TABLE_BYTES);
    readUnitPoints(reader, muzzles, MZENIT_BARRELS * UNIT_DIRECTIONS);
    return true;
}

void MzenitDesc::copyExtraInfo(const GunVehicleDesc& source) {
    if (source.hasFlag(UDF_MZENIT))
        std::copy(std::begin(static_cast<const MzenitDesc&>(source).muzzles),
                  std::end(static_cast<const MzenitDesc&>(source).muzzles), std::begin(muzzles));
}

SamoDesc::SamoDesc(const char* descName) : GunVehicleDesc(descName, SAMO_LAYOUT) {
    classFlags |= uint64_t{1} << UDF_SAMO;
}

UnitClass SamoDesc::unitClass() const {
    return UnitClass::SAMO;
}
