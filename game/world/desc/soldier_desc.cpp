#include "game/world/desc/soldier_desc.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/kinds.h"
#include "game/world/desc/unit_graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr float FIXED_ONE = 256.0f; // fixed pairs
constexpr int32_t SIGHT_MIN = 1;
constexpr int32_t SIGHT_MAX = 31;
constexpr int32_t DEGREES_PER_TURN = 360;
constexpr int32_t TURN_UNITS = 256;
constexpr int ANIM_SPEED_SHIFT = 4; // a walking speed in 1/256 cells per tick over 16: a frame delay
constexpr uint32_t OFFSET_BYTES = 4;
constexpr uint32_t COLOUR_SCHEME_MASK = 0xF;
constexpr uint32_t DIRECTION_MASK = 0x7;
constexpr char NEVER_WORD[] = "never";
constexpr char WEAPON1_PREFIX[] = "shot1_";
constexpr char WEAPON2_PREFIX[] = "shot2_";

// Animation words of "anispeed", in animation order.
constexpr const char* ANIMATION_WORDS[SOLDIER_ANIMATION_COUNT] = {"stop", "fire", "run", "throw", "die"};

// The one colour block of every soldier kind and how many descriptions that loaded their own file
// hold it. The last holder to free its graphics frees it; the next soldier load makes it again.
uint8_t* g_soldierColours = nullptr;
int32_t g_soldierColourHolders = 0;

int animationByWord(const char* word) {
    for (int i = 0; i < SOLDIER_ANIMATION_COUNT; ++i)
        if (std::strcmp(ANIMATION_WORDS[i], word) == 0)
            return i;
    return -1;
}

// "anispeed": an animation word, the standing pair and, with two more words, the crouched pair.
bool readAnimationSpeed(SoldierDesc& d, const Tokenizer& words) {
    constexpr int STANDING_WORDS = 4;
    constexpr int CROUCHED_WORDS = 6;
    if (!unitKeyHasWords(words, words.count > STANDING_WORDS ? CROUCHED_WORDS : STANDING_WORDS))
        return false;
    const int animation = animationByWord(words.lowerText[1]);
    if (animation < 0)
        return false;
    ValuePair standing{};
    if (!makeValuePair(words.intValue[2], words.intValue[3], standing))
        return false;
    ValuePair crouched = d.aniSpeed[animation][1];
    if (words.count > STANDING_WORDS && !makeValuePair(words.intValue[4], words.intValue[5], crouched))
        return false;
    d.aniSpeed[animation][0] = standing;
    d.aniSpeed[animation][1] = crouched;
    return true;
}

// "cancrouchexpa": the experience from which the soldier may crouch, or "never".
bool readCrouchExperience(SoldierDesc& d, const Tokenizer& words) {
    d.crouchExperience =
        std::strcmp(words.lowerText[1], NEVER_WORD) == 0 ? CROUCH_EXPERIENCE_NEVER : words.intValue[1];
    return true;
}

// "binocular": the range in cells and the arc in degrees, kept in 256ths of a turn.
bool readBinocular(SoldierDesc& d, const Tokenizer& words) {
    d.binocularRange = std::min(words.intValue[1], BINOCULAR_RANGE_MAX);
    const int64_t arc = int64_t{words.intValue[2]} * TURN_UNITS / DEGREES_PER_TURN;
    d.binocularArc = static_cast<int32_t>(std::clamp<int64_t>(arc, BINOCULAR_ARC_MIN, BINOCULAR_ARC_MAX));
    return true;
}

constexpr DescKey<WalkerDesc> WALKER_KEYS[] = {
    {.key = "movespeed", .form = KeyForm::SCALED_PAIR, .member = &UnitDesc::walkSpeed, .scale = FIXED_ONE},
};
static_assert(keyTableIsValid(WALKER_KEYS));

constexpr DescKey<SoldierDesc> SOLDIER_KEYS[] = {
    {.key = "anispeed", .form = KeyForm::SPECIAL, .special = readAnimationSpeed},
    {.key = "crouchsight",
     .form = KeyForm::INT_PAIR,
     .needs = 3,
     .member = &SoldierDesc::crouchSight,
     .low = SIGHT_MIN,
     .high = SIGHT_MAX},
    {.key = "cancrouchexpa", .form = KeyForm::SPECIAL, .needs = 2, .special = readCrouchExperience},
    {.key = "crouchtofire", .form = KeyForm::FLAG, .needs = 2, .member = &SoldierDesc::crouchToFire},
    {.key = "crouchmovespeed",
     .form = KeyForm::SCALED_PAIR,
     .needs = 3,
     .member = &SoldierDesc::crouchMoveSpeed,
     .scale = FIXED_ONE},
    {.key = "officerradius", .form = KeyForm::INT_PAIR, .needs = 3, .member = &UnitDesc::officerRadius},
    {.key = "binocular", .form = KeyForm::SPECIAL, .special = readBinocular},
    {.key = "canbecrew", .form = KeyForm::INT, .member = &UnitDesc::canBeCrew},
    {.key = "moraleautoincrease", .form = KeyForm::INT, .member = &UnitDesc::moraleAutoIncrease},
};
static_assert(keyTableIsValid(SOLDIER_KEYS));

constexpr DescKey<GunerDesc> GUNER_KEYS[] = {
    {.key = "mineammo", .form = KeyForm::INT, .member = &GunerDesc::mineAmmo},
    {.key = "layminetime", .form = KeyForm::INT_PAIR, .needs = 3, .member = &GunerDesc::layMineTime},
    {.key = "getminetime", .form = KeyForm::INT_PAIR, .needs = 3, .member = &GunerDesc::getMineTime},
    {.key = "captivevistime", .form = KeyForm::INT, .member = &GunerDesc::captiveVisTime},
    {.key = "captivevisradius", .form = KeyForm::INT, .member = &GunerDesc::captiveVisRadius},
    {.key = "canfirefrominside", .form = KeyForm::FLAG, .member = &UnitDesc::canFireFromInside},
};
static_assert(keyTableIsValid(GUNER_KEYS));

bool hasPrefix(const char* key, const char* prefix) {
    return std::strncmp(key, prefix, std::strlen(prefix)) == 0;
}

// value + addend, kept inside 32 bits.
int32_t saturatedAdd(int32_t value, int32_t addend) {
    const int64_t sum = int64_t{value} + addend;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void freeSpriteBlocks(SoldierSprites& sprites) {
    for (void* data : sprites.data)
        KZ_mem_free(data);
    sprites = SoldierSprites{};
}

// One block of the file: a pointer table of `count` entries, then the block's bytes, in one tagged
// allocation. The sprite count and size were checked against the file.
bool loadSpriteBlock(const char* fileName, const char* descName, const uint8_t* bytes, uint32_t count,
                     uint32_t size, SoldierSprites& sprites, int k) {
    sprites.counts[k] = static_cast<int32_t>(count);
    if (count == 0)
        return true;
    const size_t tableBytes = size_t{count} * sizeof(const SpriteFrame*);
    const size_t total = tableBytes + size;
    if (total > std::numeric_limits<uint32_t>::max()) {
        reportDamagedFile(fileName);
        return false;
    }
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(static_cast<uint32_t>(total), "soldgr %s", descName));
    if (block == nullptr)
        return false;
    sprites.data[k] = block;
    auto** table = reinterpret_cast<const SpriteFrame**>(block);
    uint8_t* pixels = block + tableBytes;
    std::memcpy(pixels, bytes, size);
    std::vector<const uint8_t*> items(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = loadU32LE(pixels + size_t{i} * OFFSET_BYTES);
        // makeSpriteTable checks the frame's whole extent; an offset into the table or past the block
        // is damage too.
        if (offset < count * OFFSET_BYTES || offset >= size) {
            reportDamagedFile(fileName);
            return false;
        }
        items[i] = pixels + offset;
    }
    if (!makeSpriteTable(fileName, pixels, size, items.data(), static_cast<int32_t>(count), table))
        return false;
    sprites.sprites[k] = table;
    return true;
}

// Reads the 80 blocks of the file into sprites; false (nothing kept) when the file is missing,
// damaged or memory runs out.
bool loadSoldierSprites(const char* fileName, const char* descName, SoldierSprites& sprites) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(fileName, bytes))
        return false;
    ByteReader in(bytes.data(), bytes.size());
    SoldierSprites loaded;
    for (int k = 0; k < SOLDIER_BLOCK_COUNT; ++k) {
        const uint32_t count = in.readU32();
        const uint32_t size = in.readU32();
        if (!in.ok() || size > in.remaining() || count > size / OFFSET_BYTES) {
            reportDamagedFile(fileName);
            freeSpriteBlocks(loaded);
            return false;
        }
        if (!loadSpriteBlock(fileName, descName, bytes.data() + in.position(), count, size, loaded, k)) {
            freeSpriteBlocks(loaded);
            return false;
        }
        static_cast<void>(in.skip(size));
    }
    sprites = loaded;
    return true;
}

// Takes a hold on the shared colour block, making and registering it when no soldier holds it;
// false (nothing kept) when that fails.
bool holdSoldierColours(const char* descName) {
    if (g_soldierColours == nullptr) {
        auto* block = static_cast<uint8_t*>(
            KZ_mem_alloc(static_cast<uint32_t>(SOLDIER_COLOUR_BLOCK_BYTES), "soldpal %s", descName));
        if (block == nullptr)
            return false;
        std::memset(block, 0, SOLDIER_COLOUR_BLOCK_BYTES);
        if (!registerPalette(PALETTE_KIND_SOLDIER, SOLDIER_PALETTE_FILE, block)) {
            // A registration whose first fill failed stays recorded: it must not outlive the block.
            unregisterPalette(block);
            KZ_mem_free(block);
            return false;
        }
        g_soldierColours = block;
    }
    ++g_soldierColourHolders;
    return true;
}

void releaseSoldierColours() {
    if (g_soldierColourHolders <= 0 || --g_soldierColourHolders > 0)
        return;
    unregisterPalette(g_soldierColours);
    KZ_mem_free(g_soldierColours);
    g_soldierColours = nullptr;
}

// The low pair rule of link: a frame delay is never 0; its maximum stays where it was.
void liftZeroBase(ValuePair& pair) {
    if (pair.base != 0)
        return;
    pair.base = 1;
    if (pair.spread != 0 && pair.spread != std::numeric_limits<int32_t>::min())
        --pair.spread;
}
} // namespace

const uint8_t* soldierColourBlock() {
    return g_soldierColours;
}

int32_t soldierCanBeCrew(const UnitDesc& desc) {
    return desc.hasFlag(UDF_SOLDIER) ? desc.canBeCrew : 0;
}

WalkerDesc::WalkerDesc(const char* descName) : StaticUnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_WALKER;
}

bool WalkerDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(WALKER_KEYS, *this, words),
                    [&] { return StaticUnitDesc::parseLine(words); });
}

SoldierDesc::SoldierDesc(const char* descName) : WalkerDesc(descName) {
    classFlags |= uint64_t{1} << UDF_SOLDIER;
    marad = SOLDIER_MARAD;
}

SoldierDesc::~SoldierDesc() {
    SoldierDesc::freeGraphics();
}

bool SoldierDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(SOLDIER_KEYS, *this, words),
                    [&] { return WalkerDesc::parseLine(words); });
}

bool SoldierDesc::link() {
    if (!WalkerDesc::link())
        return false;
    ValuePair& run = aniSpeed[SOLDIER_ANIM_RUN][0];
    if (run.base == -1)
        run = {walkSpeed.base >> ANIM_SPEED_SHIFT, walkSpeed.spread >> ANIM_SPEED_SHIFT};
    ValuePair& crouchedRun = aniSpeed[SOLDIER_ANIM_RUN][1];
    if (crouchedRun.base == -1)
        crouchedRun = {crouchMoveSpeed.base >> ANIM_SPEED_SHIFT, crouchMoveSpeed.spread >> ANIM_SPEED_SHIFT};
    for (auto& postures : aniSpeed)
        for (ValuePair& pair : postures)
            liftZeroBase(pair);
    fireFrameDelay = aniSpeed[SOLDIER_ANIM_FIRE][0];
    return true;
}

bool SoldierDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    if (fileName[0] == '\0' && borrowFrom != nullptr) {
        // The copy arrives through graphicsLoaded when the source loads now; a source that had
        // loaded before is copied here.
        if (!borrowFrom->loadSprites())
            return false;
        if (!spritesLoaded)
            graphicsLoaded(*borrowFrom);
        return spritesLoaded != 0;
    }
    // A description without a "file" line looks for ".rs2" and is told that it is missing.
    char path[UNIT_FILE_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s.rs2", fileName);
    SoldierSprites loaded;
    if (!loadSoldierSprites(path, displayName, loaded))
        return false;
    if (!holdSoldierColours(displayName)) {
        freeSpriteBlocks(loaded);
        return false;
    }
    holdsColours_ = true;
    graphics = loaded;
    spritesLoaded = 1;
    announceUnitGraphics(*this);
    return true;
}

void SoldierDesc::graphicsLoaded(UnitDesc& source) {
    // Only a soldier's blocks have the soldier layout.
    if (fileName[0] != '\0' || borrowFrom != &source || !source.hasFlag(UDF_SOLDIER))
        return;
    const SoldierSprites& from = static_cast<SoldierDesc&>(source).graphics;
    graphics = SoldierSprites{};
    std::copy(std::begin(from.counts), std::end(from.counts), graphics.counts);
    std::copy(std::begin(from.sprites), std::end(from.sprites), graphics.sprites);
    spritesLoaded = source.spritesLoaded;
    announceUnitGraphics(*this);
}

void SoldierDesc::freeGraphics() {
    if (holdsColours_)
        releaseSoldierColours();
    holdsColours_ = false;
    // A borrower's copy owns no block, so this frees only what the own file loaded.
    freeSpriteBlocks(graphics);
    spritesLoaded = 0;
}

bool SoldierDesc::canEnter(const UnitDesc& other) const {
    return other.hasFlag(UDF_GUN) || other.hasFlag(UDF_HOUSE) || other.hasFlag(UDF_MACHINE) ||
           other.hasFlag(UDF_HUGE) || other.hasFlag(UDF_ARMOUR);
}

SoldierPicture SoldierDesc::remainsPicture(uint32_t code) const {
    const int crouched = static_cast<int>(code & SOLDIER_PICTURE_CROUCHED);
    const int direction = static_cast<int>((code >> SOLDIER_PICTURE_DIRECTION_SHIFT) & DIRECTION_MASK);
    const uint32_t scheme = (code >> SOLDIER_PICTURE_SCHEME_SHIFT) & COLOUR_SCHEME_MASK;
    const int k = soldierBlockIndex(SOLDIER_ANIM_DIE, crouched, direction);
    SoldierPicture picture;
    if (graphics.counts[k] > 0 && graphics.sprites[k] != nullptr)
        picture.sprite = graphics.sprites[k][graphics.counts[k] - 1];
    if (g_soldierColours != nullptr)
        picture.colours = g_soldierColours + size_t{scheme} * UNIT_COLOUR_SCHEME_BYTES;
    return picture;
}

Unit* SoldierDesc::createSoldierUnit(UnitClass unitClass) const {
    // The description sits in the units kind's list as a mutable object; its sprites are a cache
    // loaded on the first unit, which the const interface of createUnit does not cover.
    if (!const_cast<SoldierDesc*>(this)->loadSprites())
        return nullptr;
    return newKindUnit(unitClass);
}

GunerDesc::GunerDesc(const char* descName) : SoldierDesc(descName) {
    classFlags |= uint64_t{1} << UDF_GUNER;
    weapon1.init();
    weapon2.init();
    soldierWeapon1 = &weapon1;
    soldierWeapon2 = &weapon2;
    canFireFromInside = 1;
}

bool GunerDesc::parseLine(Tokenizer& words) {
    const char* key = words.lowerText[0];
    if (hasPrefix(key, WEAPON1_PREFIX))
        return weapon1.parse(words, 1);
    if (hasPrefix(key, WEAPON2_PREFIX))
        return weapon2.parse(words, 2);
    return answerOr(dispatchUnitKey(GUNER_KEYS, *this, words), [&] { return SoldierDesc::parseLine(words); });
}

bool GunerDesc::link() {
    if (!SoldierDesc::link())
        return false;
    // The alarm reaches as far as the rifle: weapon ranges are in pixels, 32 to a cell.
    alarmRange.base = saturatedAdd(alarmRange.base, weapon1.range.base >> 5);
    alarmRange.spread = saturatedAdd(alarmRange.spread, weapon1.range.spread >> 5);
    return true;
}

Unit* GunerDesc::createUnit() const {
    return createSoldierUnit(UnitClass::GUNER);
}

MedicDesc::MedicDesc(const char* descName) : GunerDesc(descName) {
    classFlags |= uint64_t{1} << UDF_MEDIC;
}

Unit* MedicDesc::createUnit() const {
    return createSoldierUnit(UnitClass::MEDIC);
}

MinerDesc::MinerDesc(const char* descName) : GunerDesc(descName) {
    classFlags |= uint64_t{1} << UDF_MINER;
}

Unit* MinerDesc::createUnit() const {
    return createSoldierUnit(UnitClass::MINER);
}

ArtDesc::ArtDesc(const char* descName) : SoldierDesc(descName) {
    classFlags |= uint64_t{1} << UDF_ART;
}
