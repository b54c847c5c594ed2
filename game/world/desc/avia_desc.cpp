#include "game/world/desc/avia_desc.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/math/maths.h"
#include "engine/text/tokenizer.h"
#include "game/units/unit.h"
#include "game/view/view.h"
#include "game/world/desc/desc_keys.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/airfields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {
constexpr char AVIA_TAG[] = "DESC_AVIA_PLANE";
constexpr float AVIA_SOUND_VOLUME = 0.2f;
constexpr int AVIA_SOUND_KEPT = 1;
constexpr int AVIA_SOUND_NOT_KEPT = 0;
constexpr uint8_t AVIA_SOUND_FORCED = 1;
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
constexpr int32_t SIGHT_FACTOR_ONE = 32768;
constexpr float DEGREES_TO_RADIANS = static_cast<float>(MATH_PI) / 180.0f;
constexpr int32_t PIXELS_PER_CELL = 32;
constexpr int32_t SPY_SORTIE_SIZE = 1;
constexpr int32_t BOMBER_MAX_ORDERS = 3;
constexpr int32_t SPY_MAX_ORDERS = 12;
constexpr int32_t SINGLE_ORDER = 1;
constexpr int32_t AIR_WEAPON_USES_AMMO = 1;
constexpr char GROUND_WEAPON_PREFIX[] = "shot_grn_";
constexpr char AIR_WEAPON_PREFIX[] = "shot_air_";

// ".inf": the counts at offset 12. ".hot": the blocks one after the other.
constexpr size_t INF_COUNTS_AT = 12;
constexpr size_t INF_BYTES = 24;
constexpr uint64_t SMOKE_BLOCK_BYTES = uint64_t{AVIA_SMOKE_POINTS} * UNIT_POINT_BYTES; // 512
constexpr uint64_t EXIT_BLOCK_BYTES = uint64_t{AVIA_EXIT_POINTS} * UNIT_POINT_BYTES;   // 256
constexpr uint64_t PACK_WORD_BYTES = 4;

// The type names aviaTypeIndex knows, in typeCode order; each fits the 16-byte names of the table.
constexpr const char* TYPE_NAMES[] = {"bomber", "spy", "transport", "boxer", "interceptor"};

// "to few params (%i) for %s" under "DESC_AVIA_PLANE" when the statement has fewer words than needed.
bool aviaKeyHasWords(const Tokenizer& words, int needed) {
    if (words.count >= needed)
        return true;
    showError(AVIA_TAG, "to few params (%i) for %s", words.count, words.lowerText[0]);
    return false;
}

template <class D, size_t N>
KeyAnswer dispatchAviaKey(const DescKey<D> (&table)[N], D& desc, const Tokenizer& words) {
    return dispatchKey(table, desc, words.lowerText[0], words, aviaKeyHasWords);
}

// A sound of the plane: volume 0.2 unless given, forced, kept loaded as asked.
bool readSound(SoundRef& sound, const Tokenizer& words, int kept) {
    return sound.parse(1, words, AVIA_SOUND_VOLUME, kept, AVIA_SOUND_FORCED, DESC_SOUND_DELAY) >= 0;
}

template <class D, SoundRef D::*Field> bool readKeptSound(D& d, const Tokenizer& words) {
    return readSound(d.*Field, words, AVIA_SOUND_KEPT);
}

// Seconds as ticks, saturated.
int32_t secondsToTicks(int32_t seconds) {
    const int64_t ticks = int64_t{seconds} * AVIA_TICKS_PER_SECOND;
    return static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX));
}

template <class D, int32_t D::*Field> bool readSeconds(D& d, const Tokenizer& words) {
    d.*Field = secondsToTicks(words.intValue[1]);
    return true;
}

template <class D, float D::*Field> bool readDegrees(D& d, const Tokenizer& words) {
    d.*Field = words.floatValue[1] * DEGREES_TO_RADIANS;
    return true;
}

// A real cut toward zero, as the altitudes that default to the plane's are taken.
int32_t cutAltitude(float altitude) {
    return saturatedInt(altitude);
}

// ---- AviaDesc

// "file": the graphics base name, in lower case.
bool readFile(AviaDesc& d, const Tokenizer& words) {
    copyText(d.fileName, words.lowerText[1]);
    return true;
}

// "unitform": the unit type's name is kept until link, when every kind is loaded.
bool readUnitForm(AviaDesc& d, const Tokenizer& words) {
    const size_t length = std::strlen(words.lowerText[1]);
    auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "planedesc.tmp"));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, words.lowerText[1], length + 1);
    KZ_mem_free(d.unitFormName);
    d.unitFormName = copy;
    return true;
}

constexpr DescKey<AviaDesc> AVIA_KEYS[] = {
    {.key = "file", .form = KeyForm::SPECIAL, .special = readFile},
    {.key = "unitform", .form = KeyForm::SPECIAL, .special = readUnitForm},
    {.key = "flyspeed", .form = KeyForm::REAL, .member = &AviaDesc::flySpeed},
    {.key = "altitude", .form = KeyForm::REAL, .member = &AviaDesc::altitude},
    {.key = "fallspeed", .form = KeyForm::REAL, .member = &AviaDesc::fallSpeed},
    {.key = "falldownspeed", .form = KeyForm::REAL, .member = &AviaDesc::fallDownSpeed},
    {.key = "turnspeed", .form = KeyForm::SPECIAL, .special = readDegrees<AviaDesc, &AviaDesc::turnSpeed>},
    {.key = "sight",
     .form = KeyForm::INT_PAIR,
     .needs = 3,
     .member = &AviaDesc::sight,
     .low = SIGHT_MIN,
     .high = SIGHT_MAX},
    {.key = "health", .form = KeyForm::INT, .member = &AviaDesc::health},
    {.key = "scorevalue", .form = KeyForm::INT, .member = &AviaDesc::scoreValue},
    {.key = "fallsmoke", .form = KeyForm::DESC, .member = &AviaDesc::fallSmoke, .find = findExplosionOrNone},
    {.key = "flysmoke", .form = KeyForm::DESC, .member = &AviaDesc::flySmoke, .find = findExplosionOrNone},
    {.key = "explosion", .form = KeyForm::DESC, .member = &AviaDesc::explosion, .find = findExplosionOrNone},
    {.key = "idlesound", .form = KeyForm::SPECIAL, .special = readKeptSound<AviaDesc, &AviaDesc::idleSound>},
    {.key = "fallsound", .form = KeyForm::SPECIAL, .special = readKeptSound<AviaDesc, &AviaDesc::fallSound>},
    {.key = "crashtime", .form = KeyForm::SPECIAL, .special = readSeconds<AviaDesc, &AviaDesc::crashTime>},
};
static_assert(keyTableIsValid(AVIA_KEYS));

// ---- bomber

constexpr DescKey<AviaBomberDesc> BOMBER_KEYS[] = {
    {.key = "bombid", .form = KeyForm::DESC, .member = &AviaBomberDesc::bombShot, .find = findShot},
    {.key = "bombdamage", .form = KeyForm::INT, .member = &AviaBomberDesc::bombDamage},
    {.key = "bombspeed", .form = KeyForm::INT, .member = &AviaBomberDesc::bombSpeed},
    {.key = "bombaccuracy", .form = KeyForm::INT, .member = &AviaBomberDesc::bombAccuracy},
    {.key = "bombreloadtime", .form = KeyForm::INT, .member = &AviaBomberDesc::bombReloadTime},
    {.key = "bombaltitude", .form = KeyForm::INT, .member = &AviaBomberDesc::bombAltitude},
    {.key = "bombsnumber", .form = KeyForm::INT, .member = &AviaBomberDesc::bombsNumber},
    {.key = "bombdistance", .form = KeyForm::REAL, .member = &AviaBomberDesc::bombDistance},
    {.key = "bombstartdistance", .form = KeyForm::REAL, .member = &AviaBomberDesc::bombStartDistance},
    {.key = "bombflyspeed", .form = KeyForm::REAL, .member = &AviaBomberDesc::bombFlySpeed},
    {.key = "bombsound",
     .form = KeyForm::SPECIAL,
     .special = readKeptSound<AviaBomberDesc, &AviaBomberDesc::bombSound>},
};
static_assert(keyTableIsValid(BOMBER_KEYS));

// ---- spy plane

constexpr DescKey<AviaSpyDesc> SPY_KEYS[] = {
    {.key = "fuel", .form = KeyForm::INT, .member = &AviaSpyDesc::fuel},
    {.key = "spyflyspeed", .form = KeyForm::REAL, .member = &AviaSpyDesc::spyFlySpeed},
};
static_assert(keyTableIsValid(SPY_KEYS));

// ---- transport and boxer

// "para": the unit type dropped, which must exist ("none" is not allowed).
bool readPara(AviaDropperDesc& d, const Tokenizer& words) {
    Desc* found = nullptr;
    if (!unitsKind().find(words.lowerText[1], &found, DescNone::REFUSED))
        return false;
    d.para = static_cast<UnitDesc*>(found);
    return true;
}

constexpr DescKey<AviaDropperDesc> DROPPER_KEYS[] = {
    {.key = "para", .form = KeyForm::SPECIAL, .special = readPara},
    {.key = "reloadtime", .form = KeyForm::INT, .member = &AviaDropperDesc::reloadTime},
    {.key = "maxdistance", .form = KeyForm::REAL, .member = &AviaDropperDesc::maxDistance},
    {.key = "dropflyspeed", .form = KeyForm::REAL, .member = &AviaDropperDesc::dropFlySpeed},
    {.key = "dropaltitude", .form = KeyForm::INT, .member = &AviaDropperDesc::dropAltitude},
};
static_assert(keyTableIsValid(DROPPER_KEYS));

// ---- interceptor

// A weapon's sounds are loaded when first played.
template <SoundRef AviaWeapon::*Field> bool readWeaponSound(AviaWeapon& w, const Tokenizer& words) {
    return readSound(w.*Field, words, AVIA_SOUND_NOT_KEPT);
}

// The suffixes of a weapon's keys, after "shot_grn_" or "shot_air_".
constexpr DescKey<AviaWeapon> WEAPON_KEYS[] = {
    {.key = "id", .form = KeyForm::DESC, .member = &AviaWeapon::shot, .find = findShot},
    {.key = "damage", .form = KeyForm::INT, .member = &AviaWeapon::damage},
    {.key = "speed", .form = KeyForm::INT, .member = &AviaWeapon::speed},
    {.key = "accuracy", .form = KeyForm::INT, .member = &AviaWeapon::accuracy},
    {.key = "reload", .form = KeyForm::INT, .member = &AviaWeapon::reload},
    {.key = "burstreload", .form = KeyForm::INT, .member = &AviaWeapon::burstReload},
    {.key = "burstshots", .form = KeyForm::INT, .member = &AviaWeapon::burstShots},
    {.key = "mindistance", .form = KeyForm::INT, .member = &AviaWeapon::minDistance},
    {.key = "maxdistance", .form = KeyForm::INT, .member = &AviaWeapon::maxDistance},
    {.key = "maxddir", .form = KeyForm::SPECIAL, .special = readDegrees<AviaWeapon, &AviaWeapon::maxDDir>},
    {.key = "ammo", .form = KeyForm::INT, .member = &AviaWeapon::ammo},
    {.key = "useammo", .form = KeyForm::INT, .member = &AviaWeapon::useAmmo},
    {.key = "sound", .form = KeyForm::SPECIAL, .special = readWeaponSound<&AviaWeapon::sound>},
    {.key = "startburstsound",
     .form = KeyForm::SPECIAL,
     .special = readWeaponSound<&AviaWeapon::startBurstSound>},
    {.key = "endburstsound",
     .form = KeyForm::SPECIAL,
     .special = readWeaponSound<&AviaWeapon::endBurstSound>},
    {.key = "flyspeed", .form = KeyForm::REAL, .member = &AviaWeapon::flySpeed},
    {.key = "altitude", .form = KeyForm::INT, .member = &AviaWeapon::altitude},
    {.key = "scanradius", .form = KeyForm::INT, .member = &AviaWeapon::scanRadius},
};
static_assert(keyTableIsValid(WEAPON_KEYS));

constexpr DescKey<AviaInterceptorDesc> INTERCEPTOR_KEYS[] = {
    {.key = "shotanimation",
     .form = KeyForm::DESC,
     .member = &AviaInterceptorDesc::shotAnimation,
     .find = findAnimatOrNone},
    {.key = "scandelay", .form = KeyForm::INT, .member = &AviaInterceptorDesc::scanDelay},
    {.key = "actiontime",
     .form = KeyForm::SPECIAL,
     .special = readSeconds<AviaInterceptorDesc, &AviaInterceptorDesc::actionTime>},
};
static_assert(keyTableIsValid(INTERCEPTOR_KEYS));

// The weapon a key names by its prefix, with the suffix after it; null for any other key.
AviaWeapon* weaponOfKey(AviaInterceptorDesc& d, const char* key, const char*& suffix) {
    if (std::strncmp(key, GROUND_WEAPON_PREFIX, sizeof GROUND_WEAPON_PREFIX - 1) == 0) {
        suffix = key + sizeof GROUND_WEAPON_PREFIX - 1;
        return &d.ground;
    }
    if (std::strncmp(key, AIR_WEAPON_PREFIX, sizeof AIR_WEAPON_PREFIX - 1) == 0) {
        suffix = key + sizeof AIR_WEAPON_PREFIX - 1;
        return &d.air;
    }
    return nullptr;
}

void initWeapon(AviaWeapon& weapon, int32_t useAmmo) {
    weapon = AviaWeapon{};
    weapon.maxDDir = static_cast<float>(2.0 * MATH_PI);
    weapon.useAmmo = useAmmo;
    weapon.sound.clear();
    weapon.startBurstSound.clear();
    weapon.endBurstSound.clear();
}

void linkWeapon(AviaWeapon& weapon, const AviaDesc& plane) {
    if (weapon.flySpeed == AVIA_SPEED_OF_PLANE)
        weapon.flySpeed = plane.flySpeed;
    if (weapon.altitude == AVIA_ALTITUDE_OF_PLANE)
        weapon.altitude = cutAltitude(plane.altitude);
    if (weapon.scanRadius == AVIA_SCAN_RADIUS_NOT_GIVEN) {
        // A range near the top of 32 bits keeps the largest radius rather than wrapping.
        const int64_t radius = int64_t{weapon.maxDistance} + AVIA_SCAN_MARGIN;
        weapon.scanRadius = static_cast<int32_t>(std::min<int64_t>(radius, INT32_MAX));
    }
}

// ---- graphics

// "<file>.<extension>"; a type without "file" names the bare extension, which the file layer reports.
using AviaPath = char[AVIA_FILE_NAME_SIZE + 8];
void aviaFileName(const AviaDesc& desc, const char* extension, AviaPath& out) {
    std::snprintf(out, sizeof out, "%s.%s", desc.fileName, extension);
}

// `count` blocks of `points` points each from the reader into a new block tagged `tag`; false without
// memory. The caller has checked that they fit what is left of the reader.
bool readPointBlocks(ByteReader& reader, int32_t count, int32_t points, const char* tag, UnitHotPoint*& out) {
    out = nullptr;
    if (count == 0)
        return true;
    const size_t total = static_cast<size_t>(count) * static_cast<size_t>(points);
    out = static_cast<UnitHotPoint*>(KZ_mem_alloc(static_cast<uint32_t>(total * sizeof(UnitHotPoint)), tag));
    if (out == nullptr)
        return false;
    readUnitPoints(reader, out, static_cast<int32_t>(total));
    return true;
}

// Takes a reference on the pack and points the table at its first AVIA_SPRITE_COUNT sprites. False
// (no reference kept, the table cleared) when the pack cannot be read, its offset table does not fit
// it or an offset or sprite lies outside it (reported as a damaged file).
bool acquirePackSprites(CData& pack, const SpriteFrame** sprites) {
    std::fill(sprites, sprites + AVIA_SPRITE_COUNT, nullptr);
    if (!pack.acquire()) {
        pack.release();
        return false;
    }
    bool fits = uint64_t{pack.dataSize} >= PACK_WORD_BYTES * AVIA_SPRITE_COUNT;
    for (int32_t i = 0; fits && i < AVIA_SPRITE_COUNT; ++i)
        fits = loadU32LE(pack.data + static_cast<size_t>(i) * PACK_WORD_BYTES) < pack.dataSize;
    if (!fits) {
        reportDamagedFile(pack.name);
        pack.release();
        return false;
    }
    std::vector<const uint8_t*> items(AVIA_SPRITE_COUNT);
    pack.resolveOffsets(items.data(), 0, AVIA_SPRITE_COUNT);
    if (!makeSpriteTable(pack.name, pack.data, pack.dataSize, items.data(), AVIA_SPRITE_COUNT, sprites)) {
        pack.release();
        return false;
    }
    return true;
}

bool fileExists(const char* name) {
    ResourceStream stream;
    return KZ_file_open(name, stream, FILE_OPEN_SHOW_ERROR) != 0;
}
} // namespace

int32_t aviaTypeIndex(const char* name) {
    for (size_t i = 0; i < std::size(TYPE_NAMES); ++i)
        if (std::strcmp(TYPE_NAMES[i], name) == 0)
            return static_cast<int32_t>(i);
    return AVIA_TYPE_UNKNOWN;
}

// ---- AviaDesc

AviaDesc::AviaDesc(const char* descName, int32_t type) : Desc(descName), typeCode(type) {
    idleSound.clear();
    fallSound.clear();
}

AviaDesc::~AviaDesc() {
    AviaDesc::freeGraphics();
    AviaDesc::release();
}

bool AviaDesc::parseLine(Tokenizer& words) {
    return dispatchAviaKey(AVIA_KEYS, *this, words) == KeyAnswer::ACCEPTED;
}

void AviaDesc::release() {
    KZ_mem_free(unitFormName);
    unitFormName = nullptr;
    freeInfo();
}

bool AviaDesc::link() {
    if (unitFormName != nullptr) {
        Desc* found = nullptr;
        if (!unitsKind().find(unitFormName, &found, DescNone::ALLOWED))
            return false;
        unitForm = static_cast<UnitDesc*>(found);
        KZ_mem_free(unitFormName);
        unitFormName = nullptr;
    }
    if (fallSpeed == AVIA_SPEED_OF_PLANE)
        fallSpeed = flySpeed;
    // The turning circle's radius is the fly speed over the turn speed: a plane that cannot turn has
    // none.
    if (!(turnSpeed > 0.0f)) {
        showError(AVIA_TAG, "turnspeed of %s must be above 0", name);
        return false;
    }
    return true;
}

void AviaDesc::freeInfo() {
    freeGraphics();
    KZ_mem_free(smokeOffsets);
    KZ_mem_free(gunOffsets);
    KZ_mem_free(exitOffsets);
    smokeOffsets = gunOffsets = exitOffsets = nullptr;
    smokeCount = gunCount = exitCount = 0;
    // The registry writes into the description: its entry goes with the information.
    if (paletteRegistered)
        unregisterPalette(palette);
    paletteRegistered = false;
}

bool AviaDesc::loadInfo() {
    AviaPath infName, hotName, packName, colName;
    aviaFileName(*this, "inf", infName);
    aviaFileName(*this, "hot", hotName);
    aviaFileName(*this, "pck", packName);
    aviaFileName(*this, "col", colName);
    std::vector<uint8_t> inf;
    if (!loadUnitInfoFile(infName, inf))
        return false;
    if (inf.size() < INF_BYTES) {
        reportDamagedFile(infName);
        return false;
    }
    ByteReader infReader(inf.data(), inf.size());
    (void)infReader.skip(INF_COUNTS_AT);
    const uint32_t smokes = infReader.readU32();
    const uint32_t guns = infReader.readU32();
    const uint32_t exits = infReader.readU32();

    std::vector<uint8_t> hot;
    if (!loadUnitInfoFile(hotName, hot))
        return false;
    // Counts near the top of 32 bits would overflow a 32-bit product: the sum is taken in 64 bits
    // and must fit the file before anything is allocated.
    const uint64_t needed = uint64_t{smokes} * SMOKE_BLOCK_BYTES + uint64_t{guns} * SMOKE_BLOCK_BYTES +
                            uint64_t{exits} * EXIT_BLOCK_BYTES;
    if (needed > hot.size()) {
        reportDamagedFile(hotName);
        return false;
    }
    CData* found = CData::find(packName, CDATA_OFFSET_TABLE);
    if (found == nullptr || !fileExists(packName) || !fileExists(colName))
        return false;

    // Read again: what the last reading made goes first, sprites pointing into the old pack too. Sprites
    // in use (a plane unit made from the map before the loading read every description) are taken
    // again from the pack afterwards.
    const bool spritesWereHeld = holdsPack;
    freeInfo();
    ByteReader reader(hot.data(), hot.size());
    // Every count fits the file, so each is below 2^31.
    const auto smokeRead = static_cast<int32_t>(smokes);
    const auto gunRead = static_cast<int32_t>(guns);
    const auto exitRead = static_cast<int32_t>(exits);
    if (!readPointBlocks(reader, smokeRead, AVIA_SMOKE_POINTS, "plane.smokeofs", smokeOffsets))
        return false;
    smokeCount = smokeRead;
    if (!readPointBlocks(reader, gunRead, AVIA_SMOKE_POINTS, "plane.gunofs", gunOffsets))
        return false;
    gunCount = gunRead;
    if (exitRead > 0) {
        if (!readPointBlocks(reader, exitRead, AVIA_EXIT_POINTS, "plane.exitofs", exitOffsets))
            return false;
        exitCount = exitRead;
    } else {
        // A type without exit points lets its cargo out at one place behind it.
        exitOffsets = static_cast<UnitHotPoint*>(
            KZ_mem_alloc(static_cast<uint32_t>(AVIA_EXIT_POINTS * sizeof(UnitHotPoint)), "plane.exitofs"));
        if (exitOffsets == nullptr)
            return false;
        std::fill(exitOffsets, exitOffsets + AVIA_EXIT_POINTS, UnitHotPoint{});
        exitOffsets[0] = {AVIA_DEFAULT_EXIT, AVIA_DEFAULT_EXIT};
        exitCount = 0;
    }
    if (!registerPalette(PALETTE_KIND_UNIT_HIGHLIGHT, colName, palette)) {
        // A failed first fill leaves the entry registered: it must not outlive the description.
        unregisterPalette(palette);
        return false;
    }
    paletteRegistered = true;
    pack = found;
    if (!reader.ok())
        return false;
    return !spritesWereHeld || loadSprites();
}

bool AviaDesc::loadSprites() {
    if (pack == nullptr && !loadInfo())
        return false;
    if (!holdsPack) {
        if (!acquirePackSprites(*pack, sprites))
            return false;
        holdsPack = true;
        spritesLoaded = true;
    }
    return true;
}

void AviaDesc::freeGraphics() {
    if (holdsPack && pack != nullptr)
        pack->release();
    // The pack's node may go with the data files: the next loadSprites finds it again.
    pack = nullptr;
    holdsPack = false;
    spritesLoaded = false;
    std::fill(std::begin(sprites), std::end(sprites), nullptr);
}

int32_t AviaDesc::sightRadius(int32_t altitudeFactor) const {
    const int64_t radius = int64_t{sight.base} + int64_t{sight.spread} * altitudeFactor / SIGHT_FACTOR_ONE;
    return static_cast<int32_t>(std::clamp<int64_t>(radius, SIGHT_MIN, SIGHT_MAX));
}

Avia* AviaDesc::makePlane(AviaPlaneClass planeClass) const {
    if (!const_cast<AviaDesc*>(this)->loadSprites())
        return nullptr;
    return newAviaPlane(planeClass, *this);
}

void AviaDesc::listActions(FlagSet96& actions, int32_t queued) const {
    if (queued < maxOrders)
        listOwnActions(actions);
    actions.set(AVIA_ACTION_MOVE);
    actions.set(AVIA_OFFER_CLEAR);
    actions.set(AVIA_OFFER_RETURN);
}

int32_t AviaDesc::canDoAction(int32_t action, int32_t x, int32_t y, Unit* target, uint32_t player,
                              int32_t queued) const {
    const int32_t own = canDoOwnAction(action, x, y, target, player, queued);
    if (own >= 0)
        return own;
    if (action == AVIA_ACTION_FLY)
        return 1;
    if (action == AVIA_ACTION_LAND) {
        // A cell y of 0 would ask for airfield x itself: only cells inside the margin are landed on.
        const int32_t cellX = x / PIXELS_PER_CELL;
        const int32_t cellY = y / PIXELS_PER_CELL;
        if (cellY == 0)
            return 0;
        return g_airfields.findFreeParking(cellX, cellY) != AIRFIELD_NONE ? 1 : 0;
    }
    return 0;
}

int32_t AviaDesc::defaultAction(int32_t x, int32_t y, Unit* target, uint32_t player, uint32_t flags,
                                int32_t queued) const {
    if ((flags & AVIA_FLAG_PLAIN_FLY) != 0 || queued >= maxOrders)
        return AVIA_ACTION_FLY;
    return ownDefaultAction(x, y, target, player, flags);
}

// ---- AviaBomberDesc

AviaBomberDesc::AviaBomberDesc(const char* descName) : AviaDesc(descName, AVIA_TYPE_BOMBER) {
    maxOrders = BOMBER_MAX_ORDERS;
    bombSound.clear();
}

bool AviaBomberDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchAviaKey(BOMBER_KEYS, *this, words), [&] { return AviaDesc::parseLine(words); });
}

bool AviaBomberDesc::link() {
    if (bombAltitude == AVIA_ALTITUDE_OF_PLANE)
        bombAltitude = cutAltitude(altitude);
    // Compared with squared distances.
    bombStartDistance *= bombStartDistance;
    return AviaDesc::link();
}

void AviaBomberDesc::listOwnActions(FlagSet96& actions) const {
    actions.set(AVIA_OFFER_BOMB);
}

int32_t AviaBomberDesc::canDoOwnAction(int32_t action, int32_t, int32_t, Unit*, uint32_t,
                                       int32_t queued) const {
    if (action != AVIA_ACTION_BOMB)
        return -1;
    return queued < maxOrders ? 1 : 0;
}

// ---- AviaSpyDesc

AviaSpyDesc::AviaSpyDesc(const char* descName) : AviaDesc(descName, AVIA_TYPE_SPY) {
    sortieSize = SPY_SORTIE_SIZE;
    maxOrders = SPY_MAX_ORDERS;
}

bool AviaSpyDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchAviaKey(SPY_KEYS, *this, words), [&] { return AviaDesc::parseLine(words); });
}

bool AviaSpyDesc::link() {
    if (spyFlySpeed == AVIA_SPEED_OF_PLANE)
        spyFlySpeed = flySpeed;
    return AviaDesc::link();
}

void AviaSpyDesc::listOwnActions(FlagSet96& actions) const {
    actions.set(AVIA_OFFER_SPY);
}

int32_t AviaSpyDesc::canDoOwnAction(int32_t action, int32_t, int32_t, Unit*, uint32_t, int32_t queued) const {
    if (action != AVIA_ACTION_SPY)
        return -1;
    return queued < maxOrders ? 1 : 0;
}

// ---- AviaDropperDesc

AviaDropperDesc::AviaDropperDesc(const char* descName, int32_t type) : AviaDesc(descName, type) {
    maxOrders = SINGLE_ORDER;
}

bool AviaDropperDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchAviaKey(DROPPER_KEYS, *this, words), [&] { return AviaDesc::parseLine(words); });
}

bool AviaDropperDesc::link() {
    maxDistance *= maxDistance;
    if (dropAltitude == AVIA_ALTITUDE_OF_PLANE)
        dropAltitude = cutAltitude(altitude);
    return AviaDesc::link();
}

void AviaDropperDesc::listOwnActions(FlagSet96& actions) const {
    actions.set(AVIA_OFFER_DROP);
}

int32_t AviaDropperDesc::canDoOwnAction(int32_t action, int32_t, int32_t, Unit*, uint32_t,
                                        int32_t queued) const {
    if (action != AVIA_ACTION_DROP)
        return -1;
    return queued < maxOrders ? 1 : 0;
}

// ---- AviaInterceptorDesc

AviaInterceptorDesc::AviaInterceptorDesc(const char* descName) : AviaDesc(descName, AVIA_TYPE_INTERCEPTOR) {
    maxOrders = SINGLE_ORDER;
    initWeapon(ground, 0);
    initWeapon(air, AIR_WEAPON_USES_AMMO);
}

bool AviaInterceptorDesc::parseLine(Tokenizer& words) {
    const char* suffix = nullptr;
    if (AviaWeapon* weapon = weaponOfKey(*this, words.lowerText[0], suffix)) {
        const KeyAnswer answer = dispatchKey(WEAPON_KEYS, *weapon, suffix, words, aviaKeyHasWords);
        if (answer != KeyAnswer::UNKNOWN_KEY)
            return answer == KeyAnswer::ACCEPTED;
    }
    return answerOr(dispatchAviaKey(INTERCEPTOR_KEYS, *this, words),
                    [&] { return AviaDesc::parseLine(words); });
}

bool AviaInterceptorDesc::link() {
    linkWeapon(ground, *this);
    linkWeapon(air, *this);
    // "useammo" picks one of the plane's two ammunition counts.
    for (const auto& [weapon, prefix] :
         {std::pair{&ground, GROUND_WEAPON_PREFIX}, std::pair{&air, AIR_WEAPON_PREFIX}})
        if (weapon->useAmmo != 0 && weapon->useAmmo != 1) {
            showError(AVIA_TAG, "%suseammo of %s must be 0 or 1", prefix, name);
            return false;
        }
    // The air weapon leads its target by the flight time of its shot, its distance over its speed.
    if (air.shot != nullptr && air.speed <= 0) {
        showError(AVIA_TAG, "%sspeed of %s must be above 0", AIR_WEAPON_PREFIX, name);
        return false;
    }
    return AviaDesc::link();
}

void AviaInterceptorDesc::listOwnActions(FlagSet96& actions) const {
    actions.set(AVIA_OFFER_PATROL);
    if (hasGroundWeapon())
        actions.set(AVIA_OFFER_ATTACK);
}

int32_t AviaInterceptorDesc::canDoOwnAction(int32_t action, int32_t, int32_t, Unit* target, uint32_t player,
                                            int32_t queued) const {
    if (action == AVIA_ACTION_PATROL)
        return queued < maxOrders ? 1 : 0;
    if (action == AVIA_ACTION_ATTACK)
        return hasGroundWeapon() && queued < maxOrders && target != nullptr &&
                       target->isVisibleTargetFor(player)
                   ? 1
                   : 0;
    return -1;
}

int32_t AviaInterceptorDesc::ownDefaultAction(int32_t, int32_t, Unit* target, uint32_t player,
                                              uint32_t flags) const {
    if (!hasGroundWeapon() || target == nullptr)
        return AVIA_ACTION_PATROL;
    const bool wanted = target->isVisibleEnemyOf(player) ||
                        ((flags & AVIA_FLAG_ANY_TARGET) != 0 && target->isVisibleTargetFor(player));
    return wanted ? AVIA_ACTION_ATTACK : AVIA_ACTION_PATROL;
}

bool loadAviaSprites(Desc& aircraft) {
    // Every description of the "avia" kind is one of the aircraft classes.
    return static_cast<AviaDesc&>(aircraft).loadSprites();
}
