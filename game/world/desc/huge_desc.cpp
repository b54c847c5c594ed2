/*
 * Reads the text keys and the ".inf" and ".hot" files of huge units and of turrets, and lends both
 * kinds their sprites from shared ".pck" blocks. parseLine fills a description from key lines,
 * link checks what it refers to, and loadInfo checks the files' sizes and counts before it
 * replaces what an earlier reading left. Two fields carry the state between the steps: a non-null
 * data means loadInfo ran to its end, and holdsData means that a reference on the block is held.
 * loadSprites runs loadInfo itself when data is null, and createUnit runs loadSprites, so graphics
 * load on first use. freeGraphics undoes both steps and may be called repeatedly.
 */
#include "game/world/desc/huge_desc.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/math/maths.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/kinds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {
constexpr char UNITS_TAG[] = "KZ_UNITS_DESC";
constexpr float FIXED_ONE = 256.0f;
constexpr float SPEED_FACTOR_SCALE = 65536.0f;
// Wraps a direction into 0..31 by keeping the low bits, which works for negative numbers too: 33
// becomes 1 and -1 becomes 31.
constexpr int32_t DIRECTION_MASK = 31;
constexpr int32_t AXIS_MASK = 3;
constexpr char WEAPON_PREFIX[] = "shot_";
constexpr char TURRET_PREFIX[] = "turret_";
constexpr char TURRET_UNIT_SUFFIX[] = "_unit";
constexpr char TURRET_DIR_SUFFIX[] = "_defaultdir";
// The smallest box side that gets two sample points: nx = (side - 23) / 32 + 1.
constexpr int32_t SAMPLE_MARGIN = 23;
constexpr int32_t SAMPLE_SIDE_MAX = 65535; // sample offsets are 16-bit

// Huge ".inf": counts from offset 12. Huge ".hot": hot value at 4, box at 8, extents at 24, records
// from 40.
constexpr size_t HUGE_INF_COUNTS_AT = 12;
// The crew, rider and turret counts take bytes 12 to 23, and the point list counts take the last
// 12 bytes.
constexpr size_t HUGE_INF_BYTES = 36;
constexpr size_t HUGE_HOT_HOT_VALUE_AT = 4;
constexpr size_t HUGE_HOT_RECORDS_AT = 40;
// Three points of two 32-bit numbers: the place itself and the two points that bound its arc.
constexpr int64_t HUGE_RECORD_BYTES = 24;
constexpr size_t TURRET_INF_BARRELS_AT = 12;
constexpr size_t TURRET_INF_BYTES = 16;
constexpr uint32_t CDATA_WORD_BYTES = 4;

// The position of a word is the number stored in turretType, so "gaub" gives 1. TurretDesc::link
// compares that number with the TURRET_TYPE_ constants, so the order here must agree with them.
constexpr const char* TURRET_TYPE_WORDS[] = {"atg", "gaub", "zenit", "atg_gaub", "atg_zenit"};
constexpr char TURRET_AIR_SPEED_ERROR[] = "%s: the anti-aircraft shot needs a speed above 0 (shot2_speed)";

// Subtracts as unsigned numbers, because the coordinates come straight from a file and a signed
// overflow would be undefined behaviour; here it wraps.
int32_t wrappedDifference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The octagonal length of a map offset: the larger component and half the smaller.
int32_t octagonalLength(UnitHotPoint p) {
    // Widened to 64 bits first, since the absolute value of the lowest 32-bit number does not fit
    // 32 bits. For the offset (30, -40) the length is 40 + 30 / 2 = 55.
    const int64_t a = std::llabs(int64_t{p.x});
    const int64_t b = std::llabs(int64_t{p.y});
    return static_cast<int32_t>(std::max(a, b) + std::min(a, b) / 2);
}

UnitHotPoint readMapPoint(ByteReader& reader) {
    const int32_t x = reader.readI32();
    const int32_t y = reader.readI32();
    return screenToMapOffset(UnitHotPoint{x, y});
}

// A place or turret record: the point as stored and turned, and the arc between its two arc points.
void readPlace(ByteReader& reader, HugePlace& place) {
    place.x = reader.readI32();
    place.y = reader.readI32();
    const UnitHotPoint at = screenToMapOffset(UnitHotPoint{place.x, place.y});
    place.u = at.x;
    place.v = at.y;
    const UnitHotPoint first = readMapPoint(reader);
    const UnitHotPoint second = readMapPoint(reader);
    // Two equal arc points stand for no limit: the place gets the whole circle instead of an arc
    // of a single direction.
    if (first.x == second.x && first.y == second.y) {
        place.arcStart = 0;
        place.arcEnd = HUGE_FULL_ARC_END;
        return;
    }
    // The arc points are stored in the same coordinates as the place, so the place's turned point
    // is taken off before the direction is worked out.
    place.arcStart =
        hugeArcDirection(wrappedDifference(first.x, place.u), wrappedDifference(first.y, place.v));
    place.arcEnd =
        hugeArcDirection(wrappedDifference(second.x, place.u), wrappedDifference(second.y, place.v));
}

bool hasWeaponPrefix(const Tokenizer& words, const char* prefix) {
    return std::strncmp(words.lowerText[0], prefix, std::strlen(prefix)) == 0;
}

// "turret_<i>_unit" and "turret_<i>_defaultdir": the record index and whether it is the unit key;
// false for any other key.
bool turretRecordKey(const char* key, int32_t& index, bool& unitKey) {
    // The number between prefix and suffix is read by hand, so that a key with no digits or with
    // an unknown suffix is left to the other parsers. Leading zeros are accepted: "turret_02_unit"
    // gives index 2.
    const size_t prefixLength = sizeof TURRET_PREFIX - 1;
    if (std::strncmp(key, TURRET_PREFIX, prefixLength) != 0)
        return false;
    const char* at = key + prefixLength;
    int64_t value = 0;
    const char* digits = at;
    for (; *at >= '0' && *at <= '9'; ++at) {
        value = value * 10 + (*at - '0');
        // Stopping inside the loop keeps value small however many digits follow. HUGE_TURRET_MAX
        // itself still passes, so the caller must compare the index with its own count.
        if (value > HUGE_TURRET_MAX)
            return false;
    }
    if (at == digits)
        return false;
    index = static_cast<int32_t>(value);
    unitKey = std::strcmp(at, TURRET_UNIT_SUFFIX) == 0;
    return unitKey || std::strcmp(at, TURRET_DIR_SUFFIX) == 0;
}

bool readEngine(HugeDesc& d, const Tokenizer& words) {
    // The values are kept with 8 fractional bits and cut toward zero: 1.5 becomes 384.
    d.engineValues[0] = scaleReal(words.floatValue[1], FIXED_ONE, Rounding::TOWARD_ZERO);
    d.engineValues[1] = scaleReal(words.floatValue[2], FIXED_ONE, Rounding::TOWARD_ZERO);
    return true;
}

bool readWorker(HugeDesc& d, const Tokenizer& words) {
    Desc* found = nullptr;
    // A null result is stored like any other; HugeDesc::createUnit then makes no unit.
    if (!unitsKind().find(words.lowerText[1], &found, DescNone::ALLOWED))
        return false;
    d.worker = static_cast<UnitDesc*>(found);
    return true;
}

// "anifixrail worker pair [delay]": only workers 1 and 2 exist.
bool readFixRailAnimation(HugeDesc& d, const Tokenizer& words) {
    const int32_t workerNumber = words.intValue[1];
    if (workerNumber < 1 || workerNumber > HUGE_WORKERS)
        return false;
    // Workers are numbered from 1 in the text and from 0 in the array.
    HugeWorkerAnimation& animation = d.fixRailAnimation[workerNumber - 1];
    animation.pair = static_cast<uint8_t>(words.intValue[2]);
    // The count includes the key itself, so the delay is the fourth word. Without it the delay set
    // earlier stays.
    if (words.count >= 4)
        animation.delay = static_cast<uint8_t>(words.intValue[3]);
    return true;
}

bool readCruiser(HugeDesc& d, const Tokenizer& words) {
    d.isCruiser = words.intValue[1] > 0 ? 1 : 0;
    return true;
}

// The slot is a template argument because the key table calls its readers with only the
// description and the words. Just the name is kept; HugeDesc::link looks it up.
template <int Arrival> bool readArrivalName(HugeDesc& d, const Tokenizer& words) {
    copyText(d.arrivalNames[Arrival], words.lowerText[1]);
    return true;
}

// Keys of the huge units beyond the turret records and the "shot_" weapon, which
// HugeDesc::parseLine tries first. The needs value counts the key word too: "anifixrail" with its
// worker and pair makes 3.
constexpr DescKey<HugeDesc> HUGE_KEYS[] = {
    {.key = "engine", .form = KeyForm::SPECIAL, .special = readEngine},
    {.key = "speedfactor",
     .form = KeyForm::SCALED,
     .member = &HugeDesc::speedFactor,
     .scale = SPEED_FACTOR_SCALE},
    {.key = "fixrailtime", .form = KeyForm::INT, .member = &HugeDesc::fixRailTime},
    {.key = "fixrailradius", .form = KeyForm::INT, .member = &HugeDesc::fixRailRadius},
    {.key = "art", .form = KeyForm::SPECIAL, .special = readWorker},
    {.key = "anifixrail", .form = KeyForm::SPECIAL, .needs = 3, .special = readFixRailAnimation},
    {.key = "iscruiser", .form = KeyForm::SPECIAL, .special = readCruiser},
    {.key = "expa_crush", .form = KeyForm::INT_PAIR, .needs = 3, .member = &HugeDesc::expaCrush},
    {.key = "collisionexplosion",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &HugeDesc::collisionExplosion,
     .find = findExplosionOrNone},
    {.key = "smokeani",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &HugeDesc::smokeAnimation,
     .find = findExplosionOrNone},
    {.key = "fileupleft", .form = KeyForm::SPECIAL, .special = readArrivalName<HUGE_ARRIVAL_UP_LEFT>},
    {.key = "filedownright", .form = KeyForm::SPECIAL, .special = readArrivalName<HUGE_ARRIVAL_DOWN_RIGHT>},
    {.key = "filedownleft", .form = KeyForm::SPECIAL, .special = readArrivalName<HUGE_ARRIVAL_DOWN_LEFT>},
    {.key = "fileupright", .form = KeyForm::SPECIAL, .special = readArrivalName<HUGE_ARRIVAL_UP_RIGHT>},
};
static_assert(keyTableIsValid(HUGE_KEYS));

bool readTurretType(TurretDesc& d, const Tokenizer& words) {
    for (size_t i = 0; i < std::size(TURRET_TYPE_WORDS); ++i) {
        if (std::strcmp(words.lowerText[1], TURRET_TYPE_WORDS[i]) == 0) {
            d.turretType = static_cast<int32_t>(i);
            return true;
        }
    }
    showError(UNITS_TAG, "Unknown turret_typs %s", words.text[1]);
    return false;
}

constexpr DescKey<TurretDesc> TURRET_KEYS[] = {
    {.key = "turret_type", .form = KeyForm::SPECIAL, .special = readTurretType},
};
static_assert(keyTableIsValid(TURRET_KEYS));

// Finds the shared block of "<file>.pck" and makes and registers the colour block from "<file>.col";
// false (nothing kept) on failure.
bool openSharedGraphics(const UnitDesc& desc, CData*& data, UnitGraphics& colours) {
    char packName[UNIT_FILE_PATH_SIZE];
    if (!unitFileName(desc, "pck", packName))
        return false;
    // The block is only looked up here, without taking a reference; acquireSharedSprites does that
    // later. The caller's data pointer is set as the last step, so after a failure it does not
    // point at a block whose colours are missing.
    CData* found = CData::find(packName, CDATA_OFFSET_TABLE);
    if (found == nullptr)
        return false;
    freeUnitGraphics(colours);
    if (!loadUnitColourBlock(desc, colours))
        return false;
    colours.owned = true;
    data = found;
    return true;
}

// Takes a reference on the shared block and points the table at the sprites of its first `count`
// offsets. False (no reference kept, the table cleared) when the block cannot be read, or an offset
// or a sprite does not fit the block (reported as a damaged file).
bool acquireSharedSprites(CData& data, const SpriteFrame** sprites, int32_t count) {
    std::fill(sprites, sprites + count, nullptr);
    // release follows a failed acquire as well, so every way out with false gives the reference
    // back.
    if (!data.acquire()) {
        data.release();
        return false;
    }
    // The offset table must lie inside the block before any offset is read from it. The product is
    // made in 64 bits; a count of 100 needs 400 bytes.
    bool fits = uint64_t{data.dataSize} >= uint64_t{CDATA_WORD_BYTES} * static_cast<uint64_t>(count);
    for (int32_t i = 0; fits && i < count; ++i)
        fits = loadU32LE(data.data + static_cast<size_t>(i) * CDATA_WORD_BYTES) < data.dataSize;
    std::vector<const uint8_t*> items(static_cast<size_t>(count));
    // Offsets become pointers only after each one was found to lie below dataSize.
    if (fits)
        data.resolveOffsets(items.data(), 0, count);
    if (!fits) {
        reportDamagedFile(data.name);
        data.release();
        return false;
    }
    if (!makeSpriteTable(data.name, data.data, data.dataSize, items.data(), count, sprites)) {
        data.release();
        return false;
    }
    return true;
}

// The sprites of a train, ship or turret: the information files first when they were not read, then
// a reference on the shared block, once; borrowers are told either way.
template <class D> bool loadSharedSprites(D& desc, int32_t count) {
    // A null data means that loadInfo has not succeeded since the last freeGraphics. It has to
    // come first, because it finds the block that the sprites are taken from.
    if (desc.data == nullptr && !desc.loadInfo())
        return false;
    // One description holds at most one reference, however many units ask for its sprites, and
    // dropSharedGraphics gives back just that one.
    if (!desc.holdsData) {
        if (!acquireSharedSprites(*desc.data, desc.sprites, count))
            return false;
        desc.holdsData = true;
        desc.spritesLoaded = 1;
    }
    announceUnitGraphics(desc);
    return true;
}

// Drops what a description holds of its shared graphics.
void dropSharedGraphics(CData*& data, bool& holdsData, UnitGraphics& colours, const SpriteFrame** sprites,
                        int32_t count) {
    // data may be set while no reference is held, namely after loadInfo and before loadSprites, so
    // the pointer alone does not call for a release. The table is cleared as well, since its
    // sprites point into the block.
    if (holdsData && data != nullptr)
        data->release();
    holdsData = false;
    data = nullptr;
    freeUnitGraphics(colours);
    std::fill(sprites, sprites + count, nullptr);
}
// The description's ".inf" file, which must hold at least minBytes, with the names of it and of its
// ".hot" file; false when a name cannot be made or the file cannot be read, or is short (reported).
bool loadInfoOfAtLeast(const UnitDesc& desc, size_t minBytes, std::vector<uint8_t>& inf,
                       char (&infName)[UNIT_FILE_PATH_SIZE], char (&hotName)[UNIT_FILE_PATH_SIZE]) {
    if (!unitFileName(desc, "inf", infName) || !unitFileName(desc, "hot", hotName) ||
        !loadUnitInfoFile(infName, inf))
        return false;
    if (inf.size() < minBytes) {
        reportDamagedFile(infName);
        return false;
    }
    return true;
}
} // namespace

HugeSampleAxis hugeSampleAxis(int32_t length) {
    // With the spacing of 32, a side of 100 gives 77 / 32 + 1 = 3 points, and the offset (101 -
    // 96) / 2 = 2 puts them at 2, 34 and 66. A side of 54 gives one point, at 27; a side of 0
    // still gets one, at 0, so a grid is never empty.
    const int32_t count = (length - SAMPLE_MARGIN) / HUGE_SAMPLE_SPACING + 1;
    if (count < 2)
        return {.count = 1, .offset = (length + 1) / 2};
    return {.count = count, .offset = (length + 1 - HUGE_SAMPLE_SPACING * count) / 2};
}

int32_t hugeArcDirection(int32_t du, int32_t dv) {
    // The angle runs from -pi to pi. Adding pi and scaling gives 0 to 32, adding 0.5 rounds to the
    // nearest direction, and the mask turns 32 back into 0. So (1, 0) gives 16, (0, 1) gives 24,
    // (0, -1) gives 8 and (-1, 0) gives 0.
    const double angle = mathAtan2(static_cast<double>(dv), static_cast<double>(du));
    const double turn = (angle + MATH_PI) / (2.0 * MATH_PI) * UNIT_DIRECTIONS + 0.5;
    return static_cast<int32_t>(turn) & DIRECTION_MASK;
}

HugeDesc::HugeDesc(const char* descName) : UnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_HUGE;
    weapon.init();
}

HugeDesc::~HugeDesc() {
    HugeDesc::freeGraphics();
}

bool HugeDesc::parseLine(Tokenizer& words) {
    int32_t index = 0;
    bool unitKey = false;
    // freeGraphics sets turretCount to HUGE_TURRET_MAX and loadInfo lowers it to the number in the
    // file. A record key at or past the count is not taken here and goes on to the key table and
    // the base class.
    if (turretRecordKey(words.lowerText[0], index, unitKey) && index < turretCount) {
        HugeTurretRecord& record = turrets[index];
        if (!unitKey) {
            record.defaultDir = words.intValue[1] & DIRECTION_MASK;
            return true;
        }
        Desc* found = nullptr;
        // Unlike "art", a turret record has to name a unit; a failed search refuses the line and
        // leaves the record as it was.
        if (!unitsKind().find(words.lowerText[1], &found, DescNone::REFUSED))
            return false;
        record.unit = static_cast<UnitDesc*>(found);
        return true;
    }
    if (hasWeaponPrefix(words, WEAPON_PREFIX))
        return weapon.parse(words, 0);
    // The base class gets the line only when the table does not know the key.
    return answerOr(dispatchUnitKey(HUGE_KEYS, *this, words), [&] { return UnitDesc::parseLine(words); });
}

bool HugeDesc::link() {
    for (const char* name : arrivalNames) {
        if (name[0] == '\0')
            continue;
        // A kind that is missing only cannot arrive that way: reported, not fatal.
        Desc* found = nullptr;
        (void)unitsKind().find(name, &found, DescNone::REFUSED);
    }
    return UnitDesc::link();
}

// Pointers are nulled and counts zeroed together, so a second call finds nothing to free and no
// count outlives its array. The turret records are left alone, because their units and directions
// come from the text, not from these files.
void HugeDesc::freeInfo() {
    KZ_mem_free(places);
    places = nullptr;
    placeCount = 0;
    crewPlaceCount = 0;
    for (int32_t i = 0; i < HUGE_POINT_LISTS; ++i) {
        KZ_mem_free(pointLists[i]);
        pointLists[i] = nullptr;
        pointCounts[i] = 0;
    }
    KZ_mem_free(samplePoints);
    samplePoints = nullptr;
    sampleColumns = sampleRows = 0;
}

// Everything that can be judged from the counts, the file sizes and the box is checked before
// freeGraphics, so a damaged file leaves the earlier information in place. A failure after that
// point leaves data null, which makes the next loadSprites read the files again.
bool HugeDesc::loadInfo() {
    char infName[UNIT_FILE_PATH_SIZE];
    char hotName[UNIT_FILE_PATH_SIZE];
    std::vector<uint8_t> inf;
    if (!loadInfoOfAtLeast(*this, HUGE_INF_BYTES, inf, infName, hotName))
        return false;
    ByteReader infReader(inf.data(), inf.size());
    (void)infReader.skip(HUGE_INF_COUNTS_AT);
    const int32_t crewPlaces = infReader.readI32();
    const int32_t riderPlaces = infReader.readI32();
    const int32_t turretsRead = infReader.readI32();
    int32_t listCounts[HUGE_POINT_LISTS];
    for (int32_t& count : listCounts)
        count = infReader.readI32();
    // The turret records are written into a fixed array, hence the upper bound. Negative counts
    // would make the size computed below too small and let the reads pass the end of the file.
    const bool countsValid =
        crewPlaces >= 0 && riderPlaces >= 0 && turretsRead >= 0 && turretsRead <= HUGE_TURRET_MAX &&
        std::all_of(std::begin(listCounts), std::end(listCounts), [](int32_t count) { return count >= 0; });
    if (!countsValid) {
        reportDamagedFile(infName);
        return false;
    }

    std::vector<uint8_t> hot;
    if (!loadUnitInfoFile(hotName, hot))
        return false;
    // Summed in 64 bits, as counts from the file could overflow 32. Two crew places, three rider
    // places and one turret need 40 + 6 x 24 = 184 bytes before the point lists.
    const int64_t recordCount = int64_t{crewPlaces} + riderPlaces + turretsRead;
    int64_t needed = static_cast<int64_t>(HUGE_HOT_RECORDS_AT) + recordCount * HUGE_RECORD_BYTES;
    for (int32_t count : listCounts)
        needed += int64_t{count} * UNIT_POINT_BYTES;
    if (static_cast<int64_t>(hot.size()) < needed) {
        reportDamagedFile(hotName);
        return false;
    }
    ByteReader reader(hot.data(), hot.size());
    (void)reader.skip(HUGE_HOT_HOT_VALUE_AT);
    const int32_t hotRead = reader.readI32();
    const int32_t a = reader.readI32();
    const int32_t b = reader.readI32();
    const int32_t y0 = reader.readI32();
    const int32_t y1 = reader.readI32();
    // The two x edges may be stored in either order and are sorted here. The y edges are not: a
    // negative height is refused below.
    const int32_t x0 = std::min(a, b);
    const int32_t x1 = std::max(a, b);
    // The difference of two 32-bit edges may need 33 bits.
    const int64_t width = int64_t{x1} - x0;
    const int64_t height = int64_t{y1} - y0;
    // The sample grid holds 16-bit offsets inside the box.
    if (width > SAMPLE_SIDE_MAX || height < 0 || height > SAMPLE_SIDE_MAX) {
        reportDamagedFile(hotName);
        return false;
    }

    // Read again: what the last reading made goes first, sprites pointing into the old block too.
    freeGraphics();
    hotValue = hotRead;
    boxX0 = x0;
    boxX1 = x1;
    boxY0 = y0;
    boxY1 = y1;
    // The reader now stands at byte 24, where the front and then the rear extent point lie. These
    // reads, and those of the places, turrets and lists after them, depend on following the file's
    // order.
    frontExtent = octagonalLength(readMapPoint(reader));
    rearExtent = octagonalLength(readMapPoint(reader));

    const int32_t placesRead = crewPlaces + riderPlaces; // both fit the file, so their sum fits 32 bits
    if (placesRead > 0) {
        places = static_cast<HugePlace*>(KZ_mem_alloc(
            static_cast<uint32_t>(sizeof(HugePlace) * static_cast<size_t>(placesRead)), "huge.place"));
        if (places == nullptr)
            return false;
    }
    for (int32_t i = 0; i < placesRead; ++i) {
        places[i] = HugePlace{};
        readPlace(reader, places[i]);
    }
    // The counts are set only once the array is filled; until then they keep the zeros from
    // freeInfo, so a failed allocation leaves no count without places.
    placeCount = placesRead;
    crewPlaceCount = crewPlaces;
    // Records past the new count are forgotten; the ones kept keep their parsed unit and direction.
    for (int32_t i = 0; i < turretsRead; ++i)
        readPlace(reader, turrets[i].place);
    // From here on parseLine accepts record keys only for turrets that the file has.
    turretCount = turretsRead;

    for (int32_t list = 0; list < HUGE_POINT_LISTS; ++list) {
        const int32_t count = listCounts[list];
        // An empty list keeps its null pointer and zero count.
        if (count == 0)
            continue;
        pointLists[list] = static_cast<UnitHotPoint*>(KZ_mem_alloc(
            static_cast<uint32_t>(sizeof(UnitHotPoint) * static_cast<size_t>(count)), "huge.list"));
        if (pointLists[list] == nullptr)
            return false;
        for (int32_t i = 0; i < count; ++i)
            pointLists[list][i] = readMapPoint(reader);
        pointCounts[list] = count;
    }

    const HugeSampleAxis columns = hugeSampleAxis(static_cast<int32_t>(width));
    const HugeSampleAxis rows = hugeSampleAxis(static_cast<int32_t>(height));
    // The side limit of 65535 allows at most 2048 points along each axis, about 4.2 million in
    // all.
    const size_t sampleCount = static_cast<size_t>(columns.count) * static_cast<size_t>(rows.count);
    samplePoints = static_cast<HugeSamplePoint*>(
        KZ_mem_alloc(static_cast<uint32_t>(sizeof(HugeSamplePoint) * sampleCount), "huge.tofs"));
    if (samplePoints == nullptr)
        return false;
    // Stored row by row: column c of row r is at r * columns + c. A box of 100 by 40 gets one row
    // of three points, at x 2, 34 and 66 and y 20.
    for (int32_t r = 0; r < rows.count; ++r)
        for (int32_t c = 0; c < columns.count; ++c)
            samplePoints[r * columns.count + c] = {
                .x = static_cast<uint16_t>(c * HUGE_SAMPLE_SPACING + columns.offset),
                .y = static_cast<uint16_t>(r * HUGE_SAMPLE_SPACING + rows.offset)};
    sampleColumns = columns.count;
    sampleRows = rows.count;

    // The block is opened only when every read succeeded, because a non-null data marks the
    // information as complete.
    return reader.ok() && openSharedGraphics(*this, data, colours);
}

bool HugeDesc::loadSprites() {
    return loadSharedSprites(*this, HUGE_SPRITE_COUNT);
}

// The reference is dropped before the information. turretCount goes back to the maximum, so that
// text lines can reach every record until the file's count is known again.
void HugeDesc::freeGraphics() {
    dropSharedGraphics(data, holdsData, colours, sprites, HUGE_SPRITE_COUNT);
    freeInfo();
    turretCount = HUGE_TURRET_MAX;
    spritesLoaded = 0;
}

Unit* HugeDesc::createUnit() const {
    // A huge unit cannot be made without its worker, whose sprites are loaded first; if either
    // load fails, no unit is made.
    if (worker == nullptr || !worker->loadSprites())
        return nullptr;
    // The method is const, but loading on first use changes the description, hence the cast.
    if (!const_cast<HugeDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::HUGE);
}

void HugeDesc::addExtent(int32_t dir, int32_t& x, int32_t& y) const {
    // The low two bits pick the axis: 0 and 1 go up x and y by the front extent, 2 and 3 go down
    // them by the rear extent. With a rear extent of 80, direction 2 moves (500, 500) to (420,
    // 500).
    switch (dir & AXIS_MASK) {
    case 0:
        x += frontExtent;
        break;
    case 1:
        y += frontExtent;
        break;
    case 2:
        x -= rearExtent;
        break;
    default:
        y -= rearExtent;
        break;
    }
}

void HugeDesc::addExtentReversed(int32_t dir, int32_t& x, int32_t& y) const {
    // Turns the direction half way round within the four axes: 0 becomes 2 and 3 becomes 1. The
    // extent changes with it, so direction 0 moves x down by the rear extent.
    addExtent((dir - 2) & AXIS_MASK, x, y);
}

void HugeDesc::subtractExtent(int32_t dir, int32_t& x, int32_t& y) const {
    // Undoes addExtent for the same direction, using the same extent. That differs from
    // addExtentReversed: for direction 0 this takes off the front extent, the other the rear one.
    switch (dir & AXIS_MASK) {
    case 0:
        x -= frontExtent;
        break;
    case 1:
        y -= frontExtent;
        break;
    case 2:
        x += rearExtent;
        break;
    default:
        y += rearExtent;
        break;
    }
}

TurretDesc::TurretDesc(const char* descName) : MovingUnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_TURRET;
    weapon1.init();
    weapon2.init();
}

TurretDesc::~TurretDesc() {
    TurretDesc::freeGraphics();
}

bool TurretDesc::parseLine(Tokenizer& words) {
    // The weapons are told apart by prefix alone, and the number handed to parse is the one in the
    // prefix.
    if (hasWeaponPrefix(words, "shot1_"))
        return weapon1.parse(words, 1);
    if (hasWeaponPrefix(words, "shot2_"))
        return weapon2.parse(words, 2);
    return answerOr(dispatchUnitKey(TURRET_KEYS, *this, words),
                    [&] { return MovingUnitDesc::parseLine(words); });
}

bool TurretDesc::link() {
    if (!MovingUnitDesc::link())
        return false;
    // Only the two anti-aircraft types need the speed check; for the others the second weapon's
    // speed is not looked at.
    if (turretType != TURRET_TYPE_ZENIT && turretType != TURRET_TYPE_ATG_ZENIT)
        return true;
    // The speed is linear in the skill: positive at both ends is positive everywhere.
    const int64_t slowest = weapon2.speed.base;
    // The spread may be negative, so the base alone proves nothing: a base of 10 with a spread of
    // -10 gives 0 and is refused. The sum is made in 64 bits so that it cannot overflow.
    const int64_t fastest = int64_t{weapon2.speed.base} + weapon2.speed.spread;
    if (slowest > 0 && fastest > 0)
        return true;
    showError(UNITS_TAG, TURRET_AIR_SPEED_ERROR, name);
    return false;
}

bool TurretDesc::loadInfo() {
    char infName[UNIT_FILE_PATH_SIZE];
    char hotName[UNIT_FILE_PATH_SIZE];
    std::vector<uint8_t> inf;
    if (!loadInfoOfAtLeast(*this, TURRET_INF_BYTES, inf, infName, hotName))
        return false;
    const uint32_t barrels = loadU32LE(inf.data() + TURRET_INF_BARRELS_AT);
    std::vector<uint8_t> hot;
    if (!loadUnitInfoFile(hotName, hot))
        return false;
    // The 64-bit product cannot wrap, so comparing it with the file size bounds the barrel count
    // before the size is narrowed for the allocation.
    const uint64_t barrelBytes = uint64_t{barrels} * UNIT_POINT_TABLE_BYTES;
    if (barrelBytes > hot.size()) {
        reportDamagedFile(hotName);
        return false;
    }
    // Comes after the checks, so a damaged file does not cost the turret what it had loaded, and
    // before the allocation, since it frees barrelPoints.
    freeGraphics();
    if (barrels > 0) {
        barrelPoints =
            static_cast<UnitHotPoint*>(KZ_mem_alloc(static_cast<uint32_t>(barrelBytes), "tur.barrel"));
        if (barrelPoints == nullptr)
            return false;
        ByteReader reader(hot.data(), hot.size());
        readUnitPoints(reader, barrelPoints, static_cast<int32_t>(barrels) * UNIT_DIRECTIONS);
    }
    // Replaces the default count set by freeGraphics, also when the file names no barrels; the
    // count is then 0 and barrelPoints stays null.
    barrelCount = static_cast<int32_t>(barrels);
    return openSharedGraphics(*this, data, colours);
}

bool TurretDesc::loadSprites() {
    return loadSharedSprites(*this, TURRET_SPRITE_COUNT);
}

void TurretDesc::freeGraphics() {
    dropSharedGraphics(data, holdsData, colours, sprites, TURRET_SPRITE_COUNT);
    // The barrel points are the turret's own memory, unlike the sprites, which belong to the
    // shared block.
    KZ_mem_free(barrelPoints);
    barrelPoints = nullptr;
    barrelCount = TURRET_BARRELS_DEFAULT;
    spritesLoaded = 0;
}

Unit* TurretDesc::createUnit() const {
    // A turret needs no worker, so its own sprites are the only thing to load before the unit is
    // made.
    if (!const_cast<TurretDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::TURRET);
}
