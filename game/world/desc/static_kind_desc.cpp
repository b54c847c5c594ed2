/*
 * Turns statement lines into descriptions of the kinds that do not drive, loads their graphics and
 * makes their units. A line is first matched against the key table of its own class, with the
 * StaticUnitDesc parser as the fallback; the emplacement splits off its weapon keys before that.
 * Graphics wait until createUnit asks for them, and a failed load gives null instead of a unit. In
 * the emplacement and the paratrooper, spritesLoaded keeps a second request from reading the files
 * again, and freeGraphics clears it so that a later request loads afresh.
 */
#include "game/world/desc/static_kind_desc.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/kinds.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Fall speeds are kept in 1/256 units: a "fallspeed" of 1.5 is stored as 384.
constexpr float FALL_SPEED_ONE = 256.0f;
constexpr char WEAPON_PREFIX[] = "shot_";
constexpr uint32_t PARA_WORD_BYTES = 4;
constexpr char PARA_PICTURE_TAG[] = "parapic";

bool hasWeaponPrefix(const Tokenizer& words) {
    // The size of the array counts its terminating zero, so one is taken off: 5 characters are
    // compared and whatever follows "shot_" is left to the weapon's parser.
    return std::strncmp(words.lowerText[0], WEAPON_PREFIX, sizeof WEAPON_PREFIX - 1) == 0;
}

// A unit description named by word 2 into *result; "none" gives null when allowed.
bool findUnitDesc(const Tokenizer& words, UnitDesc** result, DescNone none) {
    Desc* found = nullptr;
    // The target pointer is written only after a successful lookup, so a refused name leaves the
    // earlier link in place.
    if (!unitsKind().find(words.lowerText[1], &found, none))
        return false;
    *result = static_cast<UnitDesc*>(found);
    return true;
}

bool readGunner(MachineDesc& d, const Tokenizer& words) {
    return findUnitDesc(words, &d.gunner, DescNone::ALLOWED);
}

bool readCratePicture(CrateDesc& d, const Tokenizer& words) {
    return findUnitDesc(words, &d.picture, DescNone::ALLOWED);
}

// The paratrooper must land as some soldier: "none" is looked up as a name and fails.
bool readLandingSoldier(ParaDesc& d, const Tokenizer& words) {
    return findUnitDesc(words, &d.soldier, DescNone::REFUSED);
}

constexpr DescKey<MachineDesc> MACHINE_KEYS[] = {
    {.key = "art", .form = KeyForm::SPECIAL, .special = readGunner},
    {.key = "gunturndelay", .form = KeyForm::INT, .member = &MachineDesc::gunTurnDelay},
    {.key = "aninum", .form = KeyForm::INT, .member = &MachineDesc::aniNum},
};
// A malformed table stops the build here instead of misreading statements at run time.
static_assert(keyTableIsValid(MACHINE_KEYS));

constexpr DescKey<CrateDesc> CRATE_KEYS[] = {
    {.key = "art", .form = KeyForm::SPECIAL, .special = readCratePicture},
    {.key = "ani", .form = KeyForm::INT, .member = &CrateDesc::pictureNumber},
};
static_assert(keyTableIsValid(CRATE_KEYS));

constexpr DescKey<ParaDesc> PARA_KEYS[] = {
    {.key = "paraframedelay", .form = KeyForm::INT, .member = &ParaDesc::frameDelay},
    {.key = "paraanicenter", .form = KeyForm::INT, .member = &ParaDesc::aniCenter},
    {.key = "art", .form = KeyForm::SPECIAL, .special = readLandingSoldier},
    {.key = "fallspeed", .form = KeyForm::SCALED, .member = &ParaDesc::fallSpeed, .scale = FALL_SPEED_ONE},
};
static_assert(keyTableIsValid(PARA_KEYS));

// The sprites of a linked description that must be there before a unit is made: false when there is
// none or they do not load.
bool loadLinkedSprites(UnitDesc* linked) {
    return linked != nullptr && linked->loadSprites();
}

// Own sprites of a description made const by the create interface: they load on the first unit.
template <class D> bool loadOwnSprites(const D& desc) {
    // Casting const away is defined only while the description object itself was not created
    // const.
    return const_cast<D&>(desc).loadSprites();
}
} // namespace

MachineDesc::MachineDesc(const char* descName) : StaticUnitDesc(descName) {
    // The one is widened to 64 bits before the shift, since a flag number of 32 or more would not
    // fit a plain int.
    classFlags |= uint64_t{1} << UDF_MACHINE;
    weapon.init();
}

MachineDesc::~MachineDesc() {
    // The qualified name fixes which version runs: during destruction no override of a derived
    // class can be reached.
    MachineDesc::freeGraphics();
}

bool MachineDesc::parseLine(Tokenizer& words) {
    // Weapon keys must be split off before the table. The weapon's answer is final, so a refused
    // "shot_" line is not offered to the base parser.
    if (hasWeaponPrefix(words))
        return weapon.parse(words, 0);
    return answerOr(dispatchUnitKey(MACHINE_KEYS, *this, words),
                    [&] { return StaticUnitDesc::parseLine(words); });
}

bool MachineDesc::loadInfo() {
    char name[UNIT_FILE_PATH_SIZE];
    if (!unitFileName(*this, "hot", name))
        return false;
    std::vector<uint8_t> bytes;
    if (!loadUnitInfoFile(name, bytes))
        return false;
    // Only a file that is too short is refused; bytes after the two tables are ignored.
    if (bytes.size() < static_cast<size_t>(MACHINE_HOT_BYTES)) {
        reportDamagedFile(name);
        return false;
    }
    ByteReader reader(bytes.data(), bytes.size());
    // The reader moves on with each call, so the order of these two calls decides which table is
    // which. Only the second is then converted in place.
    readUnitPoints(reader, weaponPoints, UNIT_DIRECTIONS);
    readUnitPoints(reader, weaponMapPoints, UNIT_DIRECTIONS);
    for (UnitHotPoint& point : weaponMapPoints)
        point = screenToMapOffset(point);
    return reader.ok();
}

bool MachineDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    // The flag stays clear when this fails, so the next request tries the files again.
    if (!loadOwnUnitGraphics(*this, MACHINE_SPRITE_COUNT, graphics))
        return false;
    spritesLoaded = 1;
    return true;
}

void MachineDesc::freeGraphics() {
    freeUnitGraphics(graphics);
    spritesLoaded = 0;
}

Unit* MachineDesc::createUnit() const {
    // The gunner is tested first and the test stops at the first failure: without a gunner the
    // emplacement's own files are not even opened.
    if (!loadLinkedSprites(gunner) || !loadOwnSprites(*this))
        return nullptr;
    return newKindUnit(UnitClass::MACHINE);
}

CrateDesc::CrateDesc(const char* descName) : StaticUnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_CRATE;
}

bool CrateDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(CRATE_KEYS, *this, words),
                    [&] { return StaticUnitDesc::parseLine(words); });
}

// A crate without a picture description has nothing to be drawn with: it makes no unit.
bool CrateDesc::loadSprites() {
    // The sprites stay with the picture description; the crate holds only a pointer to it and
    // therefore has nothing of its own to free.
    return picture != nullptr && picture->loadSprites();
}

Unit* CrateDesc::createUnit() const {
    if (!loadOwnSprites(*this))
        return nullptr;
    return newKindUnit(UnitClass::CRATE);
}

ParaDesc::ParaDesc(const char* descName) : StaticUnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_PARA;
}

ParaDesc::~ParaDesc() {
    ParaDesc::freeGraphics();
}

bool ParaDesc::parseLine(Tokenizer& words) {
    return answerOr(dispatchUnitKey(PARA_KEYS, *this, words),
                    [&] { return StaticUnitDesc::parseLine(words); });
}

bool ParaDesc::loadSprites() {
    if (spritesLoaded)
        return true;
    char colName[UNIT_FILE_PATH_SIZE];
    char packName[UNIT_FILE_PATH_SIZE];
    if (!unitFileName(*this, "col", colName) || !unitFileName(*this, "pck", packName))
        return false;
    // This flag is separate from spritesLoaded because the pack may still fail after the colours
    // are registered. A retry then skips the registration instead of repeating it.
    if (!coloursRegistered) {
        // The registry reads the colours only once effects are on: a missing file must fail now.
        {
            // The inner block ends the stream's life before the registry is given the same file
            // name.
            ResourceStream colFile;
            if (KZ_file_open(colName, colFile, FILE_OPEN_SHOW_ERROR) == 0)
                return false;
        }
        if (!registerPalette(PALETTE_KIND_UNIT, colName, colours)) {
            // A failed first fill leaves the entry registered: it must not outlive the description.
            unregisterPalette(colours);
            return false;
        }
        coloursRegistered = true;
    }

    std::vector<uint8_t> bytes;
    if (!loadUnitInfoFile(packName, bytes))
        return false;
    // The offsets are measured from the start of the file and must point behind their own table.
    ByteReader reader(bytes.data(), bytes.size());
    const uint32_t count = reader.readU32();
    // The sum is done in 64 bits because a damaged count could overflow 32. With a count of 3
    // there are 6 offsets, and the table ends at 4 + 3 x 2 x 4 = 28.
    const uint64_t tableEnd = PARA_WORD_BYTES + uint64_t{count} * PARA_SPRITES_PER_FRAME * PARA_WORD_BYTES;
    if (!reader.ok() || count == 0 || tableEnd > bytes.size()) {
        reportDamagedFile(packName);
        return false;
    }
    const size_t itemCount = size_t{count} * PARA_SPRITES_PER_FRAME;
    // This cannot wrap below zero: the check above has shown that the file holds at least the
    // count word and one frame's offsets.
    const size_t blockSize = bytes.size() - PARA_WORD_BYTES;
    std::vector<uint32_t> offsets(itemCount);
    for (uint32_t& offset : offsets) {
        offset = reader.readU32();
        // An offset equal to tableEnd is the first one allowed. Being past the table also keeps
        // the later subtraction of 4 from wrapping.
        if (offset < tableEnd || offset >= bytes.size()) {
            reportDamagedFile(packName);
            return false;
        }
    }

    // Results stay in locals until everything has succeeded, so each failure below frees both
    // blocks and leaves the members as they were.
    auto* block =
        static_cast<uint8_t*>(KZ_mem_alloc(static_cast<uint32_t>(blockSize), "%s", PARA_PICTURE_TAG));
    auto* table = static_cast<const SpriteFrame**>(
        KZ_mem_alloc(static_cast<uint32_t>(itemCount * sizeof(const SpriteFrame*)), "%s", PARA_PICTURE_TAG));
    if (block == nullptr || table == nullptr) {
        KZ_mem_free(block);
        KZ_mem_free(table);
        return false;
    }
    std::memcpy(block, bytes.data() + PARA_WORD_BYTES, blockSize);
    // The block holds the file from its second word on: file offset o lies at block + o - 4.
    std::vector<const uint8_t*> items(itemCount);
    // With a count of 3, the lowest offset allowed is 28, which becomes block + 24.
    for (size_t i = 0; i < itemCount; ++i)
        items[i] = block + (offsets[i] - PARA_WORD_BYTES);
    if (!makeSpriteTable(packName, block, blockSize, items.data(), static_cast<int32_t>(itemCount), table)) {
        KZ_mem_free(block);
        KZ_mem_free(table);
        return false;
    }
    // From here the description owns both blocks, and freeGraphics releases them.
    pictureBlock = block;
    sprites = table;
    frameCount = static_cast<int32_t>(count);
    spritesLoaded = 1;
    return true;
}

void ParaDesc::freeGraphics() {
    // The table points into the picture block, so the two must go together. Clearing the pointers
    // keeps a later call, such as the one from the destructor, from freeing them twice.
    KZ_mem_free(pictureBlock);
    KZ_mem_free(sprites);
    pictureBlock = nullptr;
    sprites = nullptr;
    frameCount = 0;
    // The registry writes into the description: its entry goes with the graphics.
    if (coloursRegistered)
        unregisterPalette(colours);
    coloursRegistered = false;
    spritesLoaded = 0;
}

Unit* ParaDesc::createUnit() const {
    // The linked soldier must have its sprites before the paratrooper's own pack is read.
    if (!loadLinkedSprites(soldier) || !loadOwnSprites(*this))
        return nullptr;
    return newKindUnit(UnitClass::PARA);
}

HouseDesc::HouseDesc(const char* descName) : UnitDesc(descName) {
    classFlags |= uint64_t{1} << UDF_HOUSE;
}

bool HouseDesc::loadSprites() {
    spritesLoaded = 1;
    return true;
}

Unit* HouseDesc::createUnit() const {
    if (!loadOwnSprites(*this))
        return nullptr;
    return newKindUnit(UnitClass::HOUSE);
}

PortalDesc::PortalDesc(const char* descName) : HouseDesc(descName) {
    // The HouseDesc constructor has already set its flag, so a portal carries both and passes as a
    // house wherever UDF_HOUSE is tested.
    classFlags |= uint64_t{1} << UDF_PORTAL;
}

// Differs from the inherited version only in the unit class; without this override a portal would
// be made as a plain house.
Unit* PortalDesc::createUnit() const {
    if (!loadOwnSprites(*this))
        return nullptr;
    return newKindUnit(UnitClass::PORTAL);
}
