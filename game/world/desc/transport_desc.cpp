/*
 * Parses the statements of the transport kinds, resolves what depends on other descriptions, loads
 * graphics and point files, and makes the units. A line goes to the class's own key table, with
 * ArmourDesc as the fallback; lorry and plane finish some values only in link, once other
 * descriptions can be consulted. createUnit then loads the sprites on demand and gives null when
 * that fails. Furg and jeep may borrow graphics: the source loads them, and graphicsLoaded copies
 * them together with the points and the spritesLoaded flag. Lorry and katya refuse to borrow.
 */
#include "game/world/desc/transport_desc.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/kinds.h"
#include "game/world/desc/soldier_desc.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {
constexpr char UNITS_TAG[] = "KZ_UNITS_DESC";
constexpr char HOT_EXTENSION[] = "hot";
// Towing speeds are fixed point with 16 fraction bits, so 65536 stands for a factor of 1.
constexpr float TOW_SPEED_SCALE = 65536.0f;
constexpr float GRUZ_SOUND_VOLUME = 0.3f;
constexpr float KATYA_SOUND_VOLUME = 0.4f;
constexpr int64_t REGEN_DELAY_SCALE = 256;
constexpr int32_t BYTE_MAX = 255;
// A pair number combines animation and posture as animation x SOLDIER_POSTURES + posture. This
// count is the first number past the end.
constexpr int32_t WORKER_PAIR_COUNT = SOLDIER_ANIMATION_COUNT * SOLDIER_POSTURES;
constexpr char WEAPON_PREFIX[] = "shot_";

// The messages of refused statements and links; each names the description first.
constexpr char OBSTACLES_TOO_MANY[] = "%s: ez1 and ez2 hold at most %i values together";
constexpr char WORKER_NOT_ONE_OR_TWO[] = "%s: %s names worker %i; the workers are 1 and 2";
constexpr char WORKER_PAIR_OUT_OF_RANGE[] = "%s: %s names animation pair %i; the pairs are 0 to %i";
constexpr char WORKER_DELAY_OUT_OF_RANGE[] = "%s: %s gives frame delay %i; delays are 0 to 255";
constexpr char WORKER_MISSING[] =
    "%s: a worker frame delay is left to the worker, but \"art\" names no soldier";
constexpr char BORROW_NOT_SUPPORTED[] = "%s: this kind cannot use the graphics of %s";
constexpr char BORROW_OTHER_KIND[] = "%s: %s is of another kind and cannot lend its graphics";

// Word 0 is the key itself: "ez1 4 7 9" has a count of 4 and carries 3 values.
int32_t wordValues(const Tokenizer& words) {
    return words.count - 1;
}

// A description that loads its graphics from its own files only; a borrower is refused with a message.
bool ownsItsFiles(const UnitDesc& desc) {
    if (desc.borrowFrom == nullptr)
        return true;
    showError(UNITS_TAG, BORROW_NOT_SUPPORTED, desc.name, desc.borrowFrom->name);
    return false;
}

// The borrowed source of a description, when it is of the borrower's kind; null (reported) when it
// is of another kind, whose tables would not fit.
UnitDesc* sourceOfKind(const UnitDesc& desc, int kindBit) {
    // The borrowFrom pointer is followed without a test, so callers must have found it non-null
    // first.
    if (desc.borrowFrom->hasFlag(kindBit))
        return desc.borrowFrom;
    showError(UNITS_TAG, BORROW_OTHER_KIND, desc.name, desc.borrowFrom->name);
    return nullptr;
}

// A borrower's sprites: the source loads its own and hands them over. The copy is also taken here in
// case the borrower freed its copy while the source kept its sprites.
bool loadBorrowedSprites(UnitDesc& desc, int kindBit) {
    UnitDesc* source = sourceOfKind(desc, kindBit);
    // The source may be a borrower too; its own loadSprites then asks the next description in the
    // chain.
    if (source == nullptr || !source->loadSprites())
        return false;
    desc.graphicsLoaded(*source);
    // graphicsLoaded returns nothing and ignores a source it does not accept, so the flag it
    // copies is the only sign that the sprites arrived.
    return desc.spritesLoaded != 0;
}

// The first `count` points of "<file>.hot"; false when the file is missing or too short (reported).
bool readHotPoints(const UnitDesc& desc, UnitHotPoint* points, int32_t count) {
    char name[UNIT_FILE_PATH_SIZE];
    // Borrowers are refused before a file name is built. Furg and jeep turn to their source before
    // calling this, so the message concerns the kinds that cannot borrow.
    if (!ownsItsFiles(desc) || !unitFileName(desc, HOT_EXTENSION, name))
        return false;
    std::vector<uint8_t> bytes;
    if (!loadUnitInfoFile(name, bytes))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    // The points are read into a buffer first, so a short file leaves the caller's array as it
    // was.
    std::vector<UnitHotPoint> read(static_cast<size_t>(count));
    readUnitPoints(reader, read.data(), count);
    if (!reader.ok()) {
        reportDamagedFile(name);
        return false;
    }
    std::copy(read.begin(), read.end(), points);
    return true;
}

// ---- furg

// "havepricep": the towing types named after the key ("all": every one; unknown names add nothing).
bool readTowMask(FurgDesc& d, const Tokenizer& words) {
    // Starting from zero makes a repeated statement replace the earlier mask instead of adding to
    // it.
    d.towMask = 0;
    for (int i = 1; i < words.count; ++i)
        d.towMask |= priceTypeMask(words.lowerText[i]);
    return true;
}

// "pricepspeed": the speed factor of one towing type (an unknown name selects the first).
bool readTowSpeed(FurgDesc& d, const Tokenizer& words) {
    // A factor of 0.5 is stored as 32768; 0.3 gives 19660.8 and is cut to 19660. Types without a
    // statement keep the value set by the constructor.
    d.towSpeed[priceTypeIndex(words.lowerText[1])] =
        scaleReal(words.floatValue[2], TOW_SPEED_SCALE, Rounding::TOWARD_ZERO);
    return true;
}

// The needs value counts the key as a word: "pricepspeed" reads words 1 and 2 and so asks for 3.
// readTowSpeed relies on this and does not test the count itself.
constexpr DescKey<FurgDesc> FURG_KEYS[] = {
    {.key = "healdelay", .form = KeyForm::INT_PAIR, .needs = 3, .member = &FurgDesc::healDelay},
    {.key = "expa_heal", .form = KeyForm::INT_PAIR, .needs = 3, .member = &FurgDesc::expaHeal},
    {.key = "havepricep", .form = KeyForm::SPECIAL, .special = readTowMask},
    {.key = "pricepspeed", .form = KeyForm::SPECIAL, .needs = 3, .special = readTowSpeed},
    {.key = "spyfurg", .form = KeyForm::INT, .needs = 2, .member = &FurgDesc::spyFurg},
    {.key = "crewpickupdir", .form = KeyForm::INT, .needs = 2, .member = &FurgDesc::crewPickupDir},
    {.key = "passpickupdir", .form = KeyForm::INT, .needs = 2, .member = &FurgDesc::passPickupDir},
    {.key = "pricepaspickup", .form = KeyForm::FLAG, .member = &FurgDesc::pricepAsPickup},
    {.key = "haveladder", .form = KeyForm::FLAG, .member = &FurgDesc::haveLadder},
    {.key = "laddershowtime", .form = KeyForm::INT, .member = &FurgDesc::ladderShowTime},
};
static_assert(keyTableIsValid(FURG_KEYS));

// ---- gruz

// "ez1": the first obstacle list becomes the words' values; the ez2 values move to stay behind it.
bool readEz1(GruzDesc& d, const Tokenizer& words) {
    const int32_t count = wordValues(words);
    // The room is checked before anything moves, so a refused statement leaves both lists intact.
    if (count + d.ez2Count > GRUZ_OBSTACLE_CAPACITY) {
        showError(UNITS_TAG, OBSTACLES_TOO_MANY, d.name, GRUZ_OBSTACLE_CAPACITY);
        return false;
    }
    // The ez2 values must move before the new ez1 values are written, or a longer list would
    // overwrite them. With 2 old ez1 values, 3 ez2 values and 4 new ones, entries 2 to 4 go to 4
    // to 6. The ranges share entry 4, which is why this is memmove and not memcpy.
    std::memmove(d.obstacleKinds + count, d.obstacleKinds + d.ez1Count, static_cast<size_t>(d.ez2Count));
    for (int32_t i = 0; i < count; ++i)
        d.obstacleKinds[i] = static_cast<uint8_t>(words.intValue[1 + i]);
    // Set last, because the move above still needs the old count to find the ez2 values.
    d.ez1Count = count;
    return true;
}

// "ez2": the second obstacle list becomes the words' values, stored behind the ez1 values.
bool readEz2(GruzDesc& d, const Tokenizer& words) {
    const int32_t count = wordValues(words);
    // Only the ez1 count matters here, since the old ez2 values are replaced. The two keys may
    // come in either order: an ez2 list read first starts at entry 0 and is pushed back when ez1
    // arrives.
    if (d.ez1Count + count > GRUZ_OBSTACLE_CAPACITY) {
        showError(UNITS_TAG, OBSTACLES_TOO_MANY, d.name, GRUZ_OBSTACLE_CAPACITY);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
        d.obstacleKinds[d.ez1Count + i] = static_cast<uint8_t>(words.intValue[1 + i]);
    d.ez2Count = count;
    return true;
}

// "art": the soldier description that draws the workers, or "none".
bool readWorker(GruzDesc& d, const Tokenizer& words) {
    Desc* found = nullptr;
    // The name is resolved at once, so the soldier must already be listed when the lorry's
    // statement is read. Whether it really is a soldier is tested later, in link.
    if (!unitsKind().find(words.lowerText[1], &found, DescNone::ALLOWED))
        return false;
    d.worker = static_cast<UnitDesc*>(found);
    return true;
}

// "anireload" and its kin: worker 1 or 2, the animation pair and perhaps the frame delay. The pair
// picks a row of the worker's animation speeds and sprite blocks, so it must be one of theirs.
template <int Action> bool readWorkerAnimation(GruzDesc& d, const Tokenizer& words) {
    const int32_t worker = words.intValue[1];
    const int32_t pair = words.intValue[2];
    if (worker < 1 || worker > GRUZ_WORKERS) {
        showError(UNITS_TAG, WORKER_NOT_ONE_OR_TWO, d.name, words.lowerText[0], worker);
        return false;
    }
    if (pair < 0 || pair >= WORKER_PAIR_COUNT) {
        showError(UNITS_TAG, WORKER_PAIR_OUT_OF_RANGE, d.name, words.lowerText[0], pair,
                  WORKER_PAIR_COUNT - 1);
        return false;
    }
    // The delay is optional: key, worker and pair make 3 words, and a fourth is the delay. Without
    // it the value read below is not used.
    const bool hasDelay = words.count >= 4;
    const int32_t delay = words.intValue[3];
    if (hasDelay && (delay < 0 || delay > BYTE_MAX)) {
        showError(UNITS_TAG, WORKER_DELAY_OUT_OF_RANGE, d.name, words.lowerText[0], delay);
        return false;
    }
    // All checks lie above this line, so a refused statement changes nothing. Workers count from 1
    // in the file and from 0 in the array, and the template argument picks the action's column.
    d.workerAnimation[worker - 1][Action] = static_cast<uint8_t>(pair);
    // Without a fourth word the delay set earlier stays. If none was given, that is the
    // constructor's marker, which link replaces with the worker's own speed.
    if (hasDelay)
        d.workerDelay[worker - 1][Action] = static_cast<uint8_t>(delay);
    return true;
}

// "a b" times 256 as a pair; false when a value does not fit 32 bits.
bool regenPair(int32_t a, int32_t b, ValuePair& pair) {
    // The pair holds a start and a spread, not two ends: 10 and 25 become 2560 and 3840. The work
    // is done in 64 bits so that the range test sees the true result; 8388607 is the largest start
    // that fits, as 8388608 x 256 is already 2147483648.
    const int64_t base = int64_t{a} * REGEN_DELAY_SCALE;
    const int64_t spread = (int64_t{b} - a) * REGEN_DELAY_SCALE;
    if (base < INT32_MIN || base > INT32_MAX || spread < INT32_MIN || spread > INT32_MAX)
        return false;
    pair = {static_cast<int32_t>(base), static_cast<int32_t>(spread)};
    return true;
}

// "ammoregendelay a b c d": two delay pairs in 1/256 units.
bool readAmmoRegenDelay(GruzDesc& d, const Tokenizer& words) {
    ValuePair first{}, second{};
    // Both pairs are computed before either is stored, so a value out of range in the second does
    // not leave the description half changed.
    if (!regenPair(words.intValue[1], words.intValue[2], first) ||
        !regenPair(words.intValue[3], words.intValue[4], second))
        return false;
    d.ammoRegenDelay[0] = first;
    d.ammoRegenDelay[1] = second;
    return true;
}

// "fixmostcost": older files still carry it; it no longer means anything.
bool ignoreStatement(GruzDesc&, const Tokenizer&) {
    // Returning true counts the statement as handled, so the key stays in the table although it
    // stores nothing.
    return true;
}

// The five "ani" keys share one template. Each instance has its action number built in, because
// the table's function receives only the description and the words and could not be told the
// action otherwise.
constexpr DescKey<GruzDesc> GRUZ_KEYS[] = {
    {.key = "ez1", .form = KeyForm::SPECIAL, .special = readEz1},
    {.key = "ez2", .form = KeyForm::SPECIAL, .special = readEz2},
    {.key = "ez1buildtime", .form = KeyForm::INT_PAIR, .member = &GruzDesc::ez1BuildTime},
    {.key = "ez2buildtime", .form = KeyForm::INT_PAIR, .member = &GruzDesc::ez2BuildTime},
    {.key = "pontbuildtime", .form = KeyForm::INT_PAIR, .member = &GruzDesc::pontBuildTime},
    {.key = "ez1buildcost", .form = KeyForm::INT, .member = &GruzDesc::ez1BuildCost},
    {.key = "ez2buildcost", .form = KeyForm::INT, .member = &GruzDesc::ez2BuildCost},
    {.key = "pontbuildcost", .form = KeyForm::INT, .member = &GruzDesc::pontBuildCost},
    {.key = "art", .form = KeyForm::SPECIAL, .special = readWorker},
    {.key = "anireload", .form = KeyForm::SPECIAL, .special = readWorkerAnimation<GRUZ_RELOAD>},
    {.key = "anibuildez1", .form = KeyForm::SPECIAL, .special = readWorkerAnimation<GRUZ_BUILD_EZ1>},
    {.key = "anibuildez2", .form = KeyForm::SPECIAL, .special = readWorkerAnimation<GRUZ_BUILD_EZ2>},
    {.key = "anifixmost", .form = KeyForm::SPECIAL, .special = readWorkerAnimation<GRUZ_FIX_BRIDGE>},
    {.key = "anibuildpont", .form = KeyForm::SPECIAL, .special = readWorkerAnimation<GRUZ_BUILD_PONTOON>},
    {.key = "idlesnd_reload",
     .form = KeyForm::SOUND,
     .member = &GruzDesc::reloadSound,
     .volume = GRUZ_SOUND_VOLUME},
    {.key = "idlesnd_buildez",
     .form = KeyForm::SOUND,
     .member = &GruzDesc::buildObstacleSound,
     .volume = GRUZ_SOUND_VOLUME},
    {.key = "idlesnd_fixmost",
     .form = KeyForm::SOUND,
     .member = &GruzDesc::fixBridgeSound,
     .volume = GRUZ_SOUND_VOLUME},
    {.key = "idlesnd_buildpont",
     .form = KeyForm::SOUND,
     .member = &GruzDesc::buildPontoonSound,
     .volume = GRUZ_SOUND_VOLUME},
    {.key = "scanrange", .form = KeyForm::INT, .member = &GruzDesc::scanRange},
    {.key = "ammoregendelay", .form = KeyForm::SPECIAL, .special = readAmmoRegenDelay},
    {.key = "expa_reload", .form = KeyForm::INT_PAIR, .member = &GruzDesc::expaReload},
    {.key = "fixmostcost", .form = KeyForm::SPECIAL, .special = ignoreStatement},
    {.key = "fixrailcost", .form = KeyForm::INT, .member = &GruzDesc::fixRailCost},
    {.key = "fixrailtime", .form = KeyForm::INT, .member = &GruzDesc::fixRailTime},
    {.key = "fixrailradius", .form = KeyForm::INT, .member = &GruzDesc::fixRailRadius},
};
static_assert(keyTableIsValid(GRUZ_KEYS));

// ---- katya

constexpr DescKey<KatyaDesc> KATYA_KEYS[] = {
    {.key = "siegespeed", .form = KeyForm::INT, .member = &KatyaDesc::siegeSpeed},
    {.key = "katyatypegaub", .form = KeyForm::INT, .member = &KatyaDesc::katyaTypeGaub, .low = 0, .high = 1},
    {.key = "siegesound",
     .form = KeyForm::SOUND,
     .member = &KatyaDesc::siegeSound,
     .volume = KATYA_SOUND_VOLUME},
    {.key = "unsiegesound",
     .form = KeyForm::SOUND,
     .member = &KatyaDesc::unsiegeSound,
     .volume = KATYA_SOUND_VOLUME},
};
static_assert(keyTableIsValid(KATYA_KEYS));

// ---- plane

// "planeform": the aircraft's name is kept until link, when every kind is loaded.
bool readPlaneForm(PlaneDesc& d, const Tokenizer& words) {
    const size_t length = std::strlen(words.lowerText[1]);
    // The copy is made before the old name is freed: if memory runs out, the earlier name is still
    // there. The extra byte is for the terminating zero, which the copy below includes.
    auto* copy = static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "planedesc.tmp"));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, words.lowerText[1], length + 1);
    KZ_mem_free(d.planeFormName);
    d.planeFormName = copy;
    return true;
}

// The explosion is looked up while the line is parsed, whereas "planeform" only stores a name for
// link to resolve.
constexpr DescKey<PlaneDesc> PLANE_KEYS[] = {
    {.key = "reloadtime", .form = KeyForm::INT, .member = &PlaneDesc::reloadTime},
    {.key = "planeform", .form = KeyForm::SPECIAL, .special = readPlaneForm},
    {.key = "bigpressrange", .form = KeyForm::FLAG, .member = &PlaneDesc::bigPressRange},
    {.key = "collisionexplosion",
     .form = KeyForm::DESC,
     .needs = 2,
     .member = &PlaneDesc::collisionExplosion,
     .find = findExplosionOrNone},
};
static_assert(keyTableIsValid(PLANE_KEYS));
} // namespace

// ---- FurgDesc

FurgDesc::FurgDesc(const char* descName) : ArmourDesc(descName) {
    classFlags |= uint64_t{1} << UDF_FURG;
    // Every towing type starts at the factor TOW_SPEED_ONE, so only types that differ need a
    // "pricepspeed" statement.
    std::fill(std::begin(towSpeed), std::end(towSpeed), TOW_SPEED_ONE);
}

FurgDesc::~FurgDesc() {
    FurgDesc::freeGraphics();
}

bool FurgDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(FURG_KEYS, *this, words), [&] { return ArmourDesc::parseLine(words); });
}

bool FurgDesc::loadInfo() {
    if (borrowFrom != nullptr) {
        // A borrower opens no file of its own. The source reads its points, and they reach the
        // borrower through graphicsLoaded.
        UnitDesc* source = sourceOfKind(*this, UDF_FURG);
        return source != nullptr && source->loadInfo();
    }
    UnitHotPoint points[UNIT_DIRECTIONS];
    if (!readHotPoints(*this, points, UNIT_DIRECTIONS))
        return false;
    // The offsets are turned from screen to map as integers and only then stored as floats. The
    // file's points sit in a local array, so a failed read leaves the old hitch points standing.
    for (int i = 0; i < UNIT_DIRECTIONS; ++i) {
        int32_t x = points[i].x;
        int32_t y = points[i].y;
        screenToMapOffset(x, y);
        hitchPoints[i] = {static_cast<float>(x), static_cast<float>(y)};
    }
    // Announced only after the hitch points are filled, since graphicsLoaded copies them from this
    // description.
    announceUnitGraphics(*this);
    return true;
}

void FurgDesc::freeGraphics() {
    freeUnitGraphics(graphics);
    spritesLoaded = 0;
}

bool FurgDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    // The borrower's route must come before the own files are tried, or it would load graphics
    // under its own name.
    if (borrowFrom != nullptr)
        return loadBorrowedSprites(*this, UDF_FURG);
    if (!loadOwnUnitGraphics(*this, ownSpriteCount(), graphics))
        return false;
    // The flag is set before the announcement because graphicsLoaded copies it; the other way
    // round, a borrower would receive the sprites but still count as unloaded.
    spritesLoaded = 1;
    announceUnitGraphics(*this);
    return true;
}

void FurgDesc::graphicsLoaded(UnitDesc& source) {
    // Only news from this description's own source counts. The kind test is what makes the cast
    // below valid.
    if (borrowFrom != &source || !source.hasFlag(UDF_FURG))
        return;
    const auto& lender = static_cast<const FurgDesc&>(source);
    // Whatever this description still holds is released before the lender's graphics replace it.
    freeUnitGraphics(graphics);
    graphics = borrowedUnitGraphics(lender.graphics);
    std::copy(std::begin(lender.hitchPoints), std::end(lender.hitchPoints), hitchPoints);
    // The flag is copied rather than set to 1, because loadInfo also announces, possibly before
    // the source has any sprites. The borrower then has the points but still asks for the sprites
    // later.
    spritesLoaded = lender.spritesLoaded;
    // Passes the news on, so that a description borrowing from this one can take its copy in turn.
    announceUnitGraphics(*this);
}

bool FurgDesc::acceptsPassenger(const UnitDesc& other) const {
    // The emplacement and the crate state the same pairing from their side: their canEnter asks
    // for UDF_FURG. A change here has to be matched there.
    return other.hasFlag(UDF_SOLDIER) || other.hasFlag(UDF_MACHINE) || other.hasFlag(UDF_CRATE);
}

const SpriteFrame* FurgDesc::sprite(int32_t index) const {
    // Null covers both graphics without a sprite table and an index outside 0 to spriteCount - 1,
    // so the caller has to test the result.
    if (graphics.sprites == nullptr || index < 0 || index >= graphics.spriteCount)
        return nullptr;
    return graphics.sprites[index];
}

Unit* FurgDesc::createUnit() const {
    // Loading fills the description's graphics cache, which does not change what it says.
    if (!const_cast<FurgDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::FURG);
}

// ---- GruzDesc

GruzDesc::GruzDesc(const char* descName) : ArmourDesc(descName) {
    classFlags |= uint64_t{1} << UDF_GRUZ;
    // The two-dimensional array lies in memory as one run, so a single fill from its first element
    // covers each worker and action. The marker means that no delay was given.
    std::fill(&workerDelay[0][0], &workerDelay[0][0] + GRUZ_WORKERS * GRUZ_ACTION_COUNT,
              GRUZ_DELAY_FROM_WORKER);
    reloadSound.clear();
    buildObstacleSound.clear();
    fixBridgeSound.clear();
    buildPontoonSound.clear();
}

GruzDesc::~GruzDesc() {
    GruzDesc::freeGraphics();
}

bool GruzDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(GRUZ_KEYS, *this, words), [&] { return ArmourDesc::parseLine(words); });
}

bool GruzDesc::link() {
    // Whether the worker is a soldier matters only when some delay is still open: a lorry with all
    // its delays written out links without one, though createUnit still refuses a missing worker.
    const bool workerIsSoldier = worker != nullptr && worker->hasFlag(UDF_SOLDIER);
    for (int w = 0; w < GRUZ_WORKERS; ++w)
        for (int action = 0; action < GRUZ_ACTION_COUNT; ++action) {
            // A delay given in the file takes precedence over the worker's animation speed.
            if (workerDelay[w][action] != GRUZ_DELAY_FROM_WORKER)
                continue;
            if (!workerIsSoldier) {
                showError(UNITS_TAG, WORKER_MISSING, name);
                return false;
            }
            const auto& soldier = static_cast<const SoldierDesc&>(*worker);
            const int pair = workerAnimation[w][action];
            // Splits the pair into its row and column: with two postures, pair 5 is animation 2,
            // posture 1. readWorkerAnimation has already refused pairs outside the table. The
            // speed is cut to a byte before the minimum is applied, so a base of 0 ends up as 1.
            const ValuePair& speed = soldier.aniSpeed[pair / SOLDIER_POSTURES][pair % SOLDIER_POSTURES];
            // The worker is listed before the lorry, so it is linked after it (the list runs in reverse
            // file order) and its zero minimums are not yet raised to 1: the lorry raises its copy.
            workerDelay[w][action] = std::max<uint8_t>(static_cast<uint8_t>(speed.base), 1);
        }
    // The base class links last, so a lorry with an open delay and no soldier fails before that
    // step.
    return ArmourDesc::link();
}

void GruzDesc::freeGraphics() {
    freeUnitGraphics(graphics);
    spritesLoaded = 0;
}

bool GruzDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    // The borrower test comes first, so a lorry that names a source is refused with a message
    // before its own files are looked for.
    if (!ownsItsFiles(*this) || !loadOwnUnitGraphics(*this, GRUZ_SPRITE_COUNT, graphics))
        return false;
    spritesLoaded = 1;
    return true;
}

Unit* GruzDesc::createUnit() const {
    // The workers step out of the lorry: their sprites must be there too.
    if (worker == nullptr || !worker->loadSprites())
        return nullptr;
    // The cast lets this const method fill the sprite cache. The worker was loaded first, so a
    // lorry without one reads no files here.
    if (!const_cast<GruzDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::GRUZ);
}

// ---- JeepDesc

JeepDesc::JeepDesc(const char* descName) : ArmourDesc(descName) {
    classFlags |= uint64_t{1} << UDF_JEEP;
}

JeepDesc::~JeepDesc() {
    JeepDesc::freeGraphics();
}

bool JeepDesc::loadInfo() {
    if (borrowFrom != nullptr) {
        UnitDesc* source = sourceOfKind(*this, UDF_JEEP);
        return source != nullptr && source->loadInfo();
    }
    UnitHotPoint points[JEEP_POINT_TABLES * UNIT_DIRECTIONS];
    // The tables are read as one run, one after another, and the call fails unless all of them are
    // there.
    if (!readHotPoints(*this, points, JEEP_POINT_TABLES * UNIT_DIRECTIONS))
        return false;
    // The flat run lands in a two-dimensional array of table by direction: with 32 directions,
    // point 35 becomes direction 3 of table 1. Unlike the furg's hitch points, these stay as the
    // file holds them.
    std::copy(std::begin(points), std::end(points), &riderPoints[0][0]);
    announceUnitGraphics(*this);
    return true;
}

void JeepDesc::freeGraphics() {
    freeUnitGraphics(graphics);
    spritesLoaded = 0;
}

bool JeepDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    // As with the furg, the result depends on the source: if it is of another kind or fails to
    // load, the jeep has no sprites either.
    if (borrowFrom != nullptr)
        return loadBorrowedSprites(*this, UDF_JEEP);
    if (!loadOwnUnitGraphics(*this, JEEP_SPRITE_COUNT, graphics))
        return false;
    // Must precede the announcement, since borrowers copy this flag along with the graphics.
    spritesLoaded = 1;
    announceUnitGraphics(*this);
    return true;
}

void JeepDesc::graphicsLoaded(UnitDesc& source) {
    // A description that borrows from elsewhere, or from nobody, ignores the call and keeps its
    // own graphics.
    if (borrowFrom != &source || !source.hasFlag(UDF_JEEP))
        return;
    const auto& lender = static_cast<const JeepDesc&>(source);
    freeUnitGraphics(graphics);
    graphics = borrowedUnitGraphics(lender.graphics);
    // Both arrays are walked as one flat run from their first element, so all the tables are
    // copied at once.
    std::copy(&lender.riderPoints[0][0], &lender.riderPoints[0][0] + JEEP_POINT_TABLES * UNIT_DIRECTIONS,
              &riderPoints[0][0]);
    // May still be 0 when the lender has announced only its points; the jeep then loads through
    // its source at the next request.
    spritesLoaded = lender.spritesLoaded;
    announceUnitGraphics(*this);
}

Unit* JeepDesc::createUnit() const {
    if (!const_cast<JeepDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::JEEP);
}

// ---- KatyaDesc

KatyaDesc::KatyaDesc(const char* descName) : ArmourDesc(descName) {
    classFlags |= uint64_t{1} << UDF_KATYA;
    // The weapon and the sounds are put into their starting state here, so that a file without
    // those statements leaves defined values.
    weapon.init();
    siegeSound.clear();
    unsiegeSound.clear();
}

KatyaDesc::~KatyaDesc() {
    KatyaDesc::freeGraphics();
}

bool KatyaDesc::parseLine(Tokenizer& words) {
    // A key of the weapon's prefix is the weapon's, refused or not.
    if (std::strncmp(words.lowerText[0], WEAPON_PREFIX, sizeof WEAPON_PREFIX - 1) == 0)
        return weapon.parse(words, 0);
    return answerOr(dispatchUnitKey(KATYA_KEYS, *this, words), [&] { return ArmourDesc::parseLine(words); });
}

bool KatyaDesc::loadInfo() {
    // A katya that names a source fails here with a message, because readHotPoints refuses
    // borrowers.
    return readHotPoints(*this, launchPoints, KATYA_LAUNCH_POINTS);
}

void KatyaDesc::freeGraphics() {
    freeUnitGraphics(graphics);
    spritesLoaded = 0;
}

bool KatyaDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    if (!ownsItsFiles(*this) || !loadOwnUnitGraphics(*this, KATYA_SPRITE_COUNT, graphics))
        return false;
    // The launch points are read here as well as in loadInfo, so loaded sprites always come with a
    // point table read in the same attempt.
    if (!readHotPoints(*this, launchPoints, KATYA_LAUNCH_POINTS)) {
        // Nothing is kept of a failed load, so that the next attempt starts afresh.
        freeUnitGraphics(graphics);
        return false;
    }
    // Set only after both files have been read, so the early return above never reports a
    // half-loaded katya as ready.
    spritesLoaded = 1;
    return true;
}

Unit* KatyaDesc::createUnit() const {
    if (!const_cast<KatyaDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::KATYA);
}

// ---- PlaneDesc

PlaneDesc::PlaneDesc(const char* descName) : ArmourDesc(descName) {
    classFlags |= uint64_t{1} << UDF_PLANE;
}

PlaneDesc::~PlaneDesc() {
    PlaneDesc::release();
}

void PlaneDesc::release() {
    // The name is still held here if link never ran or its lookup failed. Clearing the pointer
    // lets release be called again, as the destructor does, without freeing the name twice.
    KZ_mem_free(planeFormName);
    planeFormName = nullptr;
    ArmourDesc::release();
}

bool PlaneDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(PLANE_KEYS, *this, words), [&] { return ArmourDesc::parseLine(words); });
}

bool PlaneDesc::link() {
    // The base class links first, and its failure leaves the stored name in place.
    if (!ArmourDesc::link())
        return false;
    // Without a "planeform" statement, or on a second call after the name was resolved, there is
    // nothing to look up and the aircraft stays as it is.
    if (planeFormName == nullptr)
        return true;
    Desc* found = nullptr;
    // A name that is not found fails the link and stays stored until release frees it. "none" is
    // accepted and leaves the plane without an aircraft.
    if (!aviaKind().find(planeFormName, &found, DescNone::ALLOWED))
        return false;
    aircraft = found;
    // The name has served its purpose once the aircraft is known, so its memory is not kept for
    // the life of the description.
    KZ_mem_free(planeFormName);
    planeFormName = nullptr;
    return true;
}

bool PlaneDesc::loadSprites() {
    // A plane without an aircraft never takes off: there is nothing to draw it with in the air.
    return aircraft == nullptr || loadAviaSprites(*aircraft);
}

Unit* PlaneDesc::createUnit() const {
    // The plane keeps no loaded flag of its own, so each new unit asks the aircraft again. A plane
    // without an aircraft passes this test and is still made.
    if (!const_cast<PlaneDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(UnitClass::PLANE);
}
