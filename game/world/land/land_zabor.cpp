// Fences: the "zabor" land type, its sprite pack, and the posts and half-segments that break.
#include "game/world/land/land_zabor.h"

#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/data/sprite_pack.h"
#include "engine/heap/tagged_heap.h"
#include "engine/palette/palette.h"
#include "engine/text/tokenizer.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land_memory.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char KEY_LEVEL[] = "level";
constexpr char KEY_DESTROY_OBJECTS[] = "destroyobjs";
constexpr char KEY_CRACK_SOUND[] = "cracksound";
constexpr int32_t CELL_SHIFT = 5;
constexpr int32_t CELL_CORNER_MASK = ~(MAP_CELL_PIXELS - 1);
constexpr int32_t CELL_CENTRE = MAP_CELL_PIXELS / 2;
constexpr uint32_t SIZE_WORD_BYTES = 4; // the main sprite's size in front of each item
constexpr int32_t PIECE_SPRITES = 4;    // sprite step of the broken look of a half-segment
constexpr int32_t VARIANT_SPRITES = 8;  // sprite step of a variant of a half-segment
constexpr int32_t POST_BROKEN_SPRITES = 8;
// Half-segments of pieces 0 and 1 lie behind their post on the screen, those of 2 and 3 in front.
constexpr int32_t BEHIND_POST = 1;
constexpr int32_t BEFORE_POST = -1;

// The cell of the post each half-segment piece leads to, from the piece's own cell.
struct PostStep {
    int32_t dx;
    int32_t dy;
};
// Also read backwards: breakFence subtracts these steps from a post's cell to find the pieces that
// lead to it.
constexpr PostStep POST_OF_PIECE[FENCE_POST] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// Holds the sprites, palette and class values that all fences share. The state of a single fence
// lies in its data word, in three flags: FENCE_BROKEN is the true state, FENCE_DRAWN_BROKEN the
// look the local side was last shown, and FENCE_DESTROYED marks a half-segment that was hit itself
// and handed to the memory of destroyed land.
LandZabor g_landZabor;

bool destroysFences(const Shot& shot) {
    const ShotDesc* desc = asShotDesc(shot.desc);
    return desc != nullptr && (desc->destroyLand & (1u << LAND_ZABOR)) != 0;
}

// The radius of the shot's hit type; 0 for a shot without a known hit type.
int32_t hitRadius(const Shot& shot) {
    if (shot.hitType < 0 || shot.hitType >= miscTables.hitTypeCount)
        return 0;
    return miscTables.hitTypes[shot.hitType].radius;
}
} // namespace

// Neither FENCE_DRAWN_BROKEN nor FENCE_DESTROYED comes out here; callers that need them test the
// data word itself.
FencePiece fencePieceOf(uint32_t data) {
    return {.fenceClass = static_cast<int32_t>(data & FENCE_CLASS_MASK),
            .piece = static_cast<int32_t>((data >> FENCE_PIECE_SHIFT) & FENCE_PIECE_MASK),
            .variant = static_cast<int32_t>((data >> FENCE_VARIANT_SHIFT) & FENCE_VARIANT_MASK),
            .broken = (data & FENCE_BROKEN) != 0};
}

// The broken look is a parameter apart from piece.broken because draw asks for the look last shown
// and writeRecord for the true state.
int32_t fenceSpriteNumber(const FencePiece& piece, bool broken) {
    const int32_t classBase = FENCE_CLASS_SPRITES * piece.fenceClass;
    const int32_t brokenStep = broken ? 1 : 0;
    if (piece.piece == FENCE_POST)
        return classBase + FENCE_POST_SPRITE + piece.variant + POST_BROKEN_SPRITES * brokenStep;
    // Piece 2 of variant 1, broken, is sprite 2 + 4 + 8 = 14 of its class.
    return classBase + piece.piece + PIECE_SPRITES * brokenStep + VARIANT_SPRITES * piece.variant;
}

LandZabor& landZabor() {
    return g_landZabor;
}

LandZabor::LandZabor() : LandType(LAND_TYPE_NAMES[LAND_ZABOR], LAND_ZABOR) {}

bool LandZabor::loadGraphics() {
    freeGraphics();
    // Without a fence on the map nothing is loaded, which counts as success; the sprite tables
    // then stay null.
    if (!anyLandObjectOfType(LAND_ZABOR))
        return true;
    paletteRegistered_ = true; // a failed registration keeps its entry too
    if (!registerPalette(PALETTE_KIND_LAND_OBJECT, FENCE_PALETTE_FILE, palette))
        return false;
    const uint8_t* items[FENCE_SUB_TYPES] = {};
    pack_ = KZ_pck_load(FENCE_PACK_FILE, items, FENCE_SUB_TYPES);
    if (pack_ == nullptr)
        return false;
    // The pack loader checked the offset table against the file; it tells where each item ends.
    uint8_t table[SPRITE_PACK_WORD_SIZE * (FENCE_SUB_TYPES + 1)];
    // One offset more than there are items is read, because item n ends where item n + 1 begins.
    if (KZ_file_read(FENCE_PACK_FILE, 0, table, sizeof table, sizeof table) == 0) {
        freeGraphics();
        return false;
    }
    for (int32_t n = 0; n < FENCE_SUB_TYPES; ++n) {
        if (items[n] == nullptr)
            continue;
        const uint32_t itemSize =
            loadU32LE(table + SPRITE_PACK_WORD_SIZE * (n + 1)) - loadU32LE(table + SPRITE_PACK_WORD_SIZE * n);
        const uint32_t mainSize = itemSize >= SIZE_WORD_BYTES ? loadU32LE(items[n]) : 0;
        // The item's size is tested first so that the subtraction cannot wrap below zero. An item
        // of 100 bytes has 96 after its size word; a main part of 60 leaves 36 for the shadow.
        if (itemSize < SIZE_WORD_BYTES || mainSize > itemSize - SIZE_WORD_BYTES) {
            freeGraphics();
            reportDamagedFile(FENCE_PACK_FILE);
            return false;
        }
        const uint8_t* mainAt = items[n] + SIZE_WORD_BYTES;
        const uint8_t* shadowAt = mainAt + mainSize;
        const size_t shadowSize = itemSize - SIZE_WORD_BYTES - mainSize;
        // Each frame must end inside its own part of the item.
        const bool whole =
            (mainSize == 0 || makeSpriteTable(FENCE_PACK_FILE, mainAt, mainSize, &mainAt, 1, &main_[n])) &&
            (shadowSize == 0 ||
             makeSpriteTable(FENCE_PACK_FILE, shadowAt, shadowSize, &shadowAt, 1, &shadow_[n]));
        if (!whole) {
            freeGraphics();
            return false;
        }
    }
    return true;
}

void LandZabor::freeGraphics() {
    KZ_mem_free(pack_);
    pack_ = nullptr;
    std::fill(std::begin(main_), std::end(main_), nullptr);
    std::fill(std::begin(shadow_), std::end(shadow_), nullptr);
    // The class values come from kept description lines, applied again after the next load.
    std::fill(std::begin(classes_), std::end(classes_), FenceClass{});
    for (FenceClass& fenceClass : classes_)
        fenceClass.crackSound.clear();
    if (paletteRegistered_)
        unregisterPalette(palette);
    paletteRegistered_ = false;
}

uint32_t LandZabor::makeObjectData(int32_t subType, uint8_t a, uint8_t b) {
    // Value b packs the piece above a broken bit, as writeRecord does: 5 is piece 2, broken.
    const uint32_t piece = (b >> 1) & FENCE_PIECE_MASK;
    // Both flags are set together, so a fence placed broken is drawn broken from the start and
    // visibilityChanged finds nothing to catch up.
    const uint32_t broken = (b & 1u) != 0 ? FENCE_BROKEN | FENCE_DRAWN_BROKEN : 0;
    const auto sprite = static_cast<uint32_t>(subType);
    // Posts and half-segments keep the variant differently in the sprite number: a post has it in
    // the low bits, a half-segment in steps of 8 within its class, so that sprite 14 of a class
    // gives variant 14 / 8 = 1.
    const uint32_t variant = piece == FENCE_POST
                                 ? sprite & FENCE_VARIANT_MASK
                                 : (sprite % FENCE_CLASS_SPRITES) / VARIANT_SPRITES & FENCE_VARIANT_MASK;
    return (a & FENCE_CLASS_MASK) | piece << FENCE_PIECE_SHIFT | variant << FENCE_VARIANT_SHIFT | broken;
}

bool LandZabor::writeRecord(int32_t x, int32_t y, const LandObject& object, LandObjectRecord& record) {
    const FencePiece piece = fencePieceOf(object.data);
    // The true broken state is saved, not the look last shown, so damage that the local side has
    // not seen yet is kept.
    record = LandObjectRecord{.x = static_cast<uint16_t>(landObjectPixelX(x, object)),
                              .y = static_cast<uint16_t>(landObjectPixelY(y, object)),
                              .type = LAND_ZABOR,
                              .valueA = static_cast<uint8_t>(piece.fenceClass),
                              .valueB = static_cast<uint8_t>(piece.piece * 2 + (piece.broken ? 1 : 0)),
                              .reserved = 0,
                              .subType = static_cast<uint16_t>(fenceSpriteNumber(piece, piece.broken))};
    return true;
}

LandObject* LandZabor::createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) {
    if (px < 0 || py < 0 || !isInsideMargin(px >> CELL_SHIFT, py >> CELL_SHIFT))
        return nullptr;
    // Every pixel of a cell leads to its centre: 77 becomes 64 + 16 = 80.
    return mapGrid.objects.add((px & CELL_CORNER_MASK) + CELL_CENTRE, (py & CELL_CORNER_MASK) + CELL_CENTRE,
                               LAND_ZABOR, data, sides);
}

LandObject* LandZabor::placeFromRecord(const LandObjectRecord& record, uint8_t sides) {
    LandObject* object = nullptr;
    // A class or piece beyond the fences' sprites would draw another class's pictures or none.
    if (record.subType < FENCE_SUB_TYPES && record.valueA < FENCE_CLASSES &&
        (record.valueB >> 1) <= FENCE_POST)
        object =
            createAt(record.x, record.y, makeObjectData(record.subType, record.valueA, record.valueB), sides);
    if (object == nullptr)
        writeClippedRecord(record);
    return object;
}

int32_t LandZabor::shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) {
    if (!destroysFences(shot))
        return -1;
    const int32_t distance = octagonalDistance(shot.targetX - landObjectPixelX(x, object),
                                               shot.targetY - landObjectPixelY(y, object));
    // Here the reach belongs to the shot's hit type, not to the fence. The comparison is strict,
    // so a distance equal to the radius leaves the piece as it is.
    if (distance < hitRadius(shot))
        breakFence(x, y, object);
    return -1;
}

void LandZabor::unitEnters(int32_t x, int32_t y, LandObject& object, Unit&) {
    breakFence(x, y, object);
}

// A half-segment and a post break differently. A half-segment hit itself is marked destroyed and
// passed to the memory of destroyed land, with its post left alone. A post stays as a broken
// object, clears its cell's barrier flag and takes the half-segments leading to it along as
// broken. Both ways do nothing the second time.
void LandZabor::breakFence(int32_t x, int32_t y, LandObject& object) {
    const FencePiece piece = fencePieceOf(object.data);
    if (piece.piece != FENCE_POST) {
        // Only FENCE_DESTROYED is tested: a half-segment already broken with its post can still be
        // destroyed by a later hit.
        if ((object.data & FENCE_DESTROYED) != 0)
            return;
        object.data |= FENCE_DESTROYED;
        (void)forgetDestroyedLand(x, y, object, landCellSidesNow(x, y), listMask());
        return;
    }
    if (piece.broken)
        return;
    markBroken(x, y, object);
    mapGrid.cellFlags[cellIndex(x, y)] &= ~CELL_BARRIER;
    // The half-segments that lead to the post break with it; other posts stand.
    for (int32_t leading = 0; leading < FENCE_POST; ++leading) {
        // For a post in cell (10, 5) the loop looks for piece 0 in (9, 5), piece 1 in (10, 4),
        // piece 2 in (11, 5) and piece 3 in (10, 6).
        const int32_t nx = x - POST_OF_PIECE[leading].dx;
        const int32_t ny = y - POST_OF_PIECE[leading].dy;
        if (!isInsideMap(nx, ny))
            continue;
        for (LandObject* other = mapGrid.cellLand[cellIndex(nx, ny)]; other != nullptr; other = other->next) {
            // The type is tested first, since the data word of another land type means something
            // else. The piece number must match the direction, because the same cell can hold
            // half-segments that lead to other posts.
            if (other->type != LAND_ZABOR || (other->data & (FENCE_BROKEN | FENCE_DESTROYED)) != 0 ||
                fencePieceOf(other->data).piece != leading)
                continue;
            markBroken(nx, ny, *other);
        }
    }
}

void LandZabor::markBroken(int32_t x, int32_t y, LandObject& object) {
    object.data |= FENCE_BROKEN;
    // Out of the local side's sight only the true state changes. The two flags then differ, which
    // visibilityChanged uses later to show the break, without a sound.
    if (!localSideSeesGround(x, y))
        return;
    object.data |= FENCE_DRAWN_BROKEN;
    redraw(x, y, object);
    // The remainder keeps the class number inside classes_. The sound comes from the cell's
    // centre: cell (3, 2) gives pixel (112, 80).
    classes_[fencePieceOf(object.data).fenceClass % FENCE_CLASSES].crackSound.playIfVisible(
        x * MAP_CELL_PIXELS + CELL_CENTRE, y * MAP_CELL_PIXELS + CELL_CENTRE);
}

void LandZabor::visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) {
    if ((object.data & FENCE_DESTROYED) != 0) {
        (void)forgetDestroyedLand(x, y, object, visibility, listMask());
        return;
    }
    const bool broken = (object.data & FENCE_BROKEN) != 0;
    const bool drawnBroken = (object.data & FENCE_DRAWN_BROKEN) != 0;
    // The look changes only once the local side sees the cell; until then that side keeps the
    // picture it remembers.
    if ((visibility & LAND_SIDES_NOW & localSideMask()) == 0 || broken == drawnBroken)
        return;
    object.data ^= FENCE_DRAWN_BROKEN;
    redraw(x, y, object);
}

void LandZabor::draw(int32_t x, int32_t y, LandObject& object) {
    if (!localSideHas(object))
        return;
    const FencePiece piece = fencePieceOf(object.data);
    const bool drawnBroken = (object.data & FENCE_DRAWN_BROKEN) != 0;
    const int32_t number = fenceSpriteNumber(piece, drawnBroken);
    int32_t depthShift = 0;
    if (piece.piece == 0 || piece.piece == 1)
        depthShift = BEHIND_POST;
    else if (piece.piece == 2 || piece.piece == 3)
        depthShift = BEFORE_POST;
    const int32_t px = landObjectPixelX(x, object);
    const int32_t py = landObjectPixelY(y, object);
    queueGroundSprite(drawnBroken ? level : LAND_STANDING_LIST, object, px, py, depthShift,
                      mainSprite(number), palette);
    queueGroundSprite(LAND_SHADOW_LIST, object, px, py, depthShift, shadowSprite(number), nullptr);
}

void LandZabor::redraw(int32_t x, int32_t y, LandObject& object) {
    // The old sprites may be in a different list from the new ones, so all the lists a fence can
    // use are cleared first; otherwise the standing and broken looks could show together.
    removeGroundSprites(object, listMask());
    draw(x, y, object);
}

uint32_t LandZabor::listMask() const {
    return landListBit(LAND_STANDING_LIST) | landListBit(LAND_SHADOW_LIST) | landListBit(level);
}

bool LandZabor::parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) {
    if (std::strcmp(key, KEY_LEVEL) != 0 || first < 0 || first >= words.count)
        return false;
    const int32_t list = words.intValue[first];
    if (list < 0 || list >= LAND_SPRITE_LISTS)
        return false;
    level = list;
    return true;
}

bool LandZabor::applyDefault(const char* key, const Tokenizer& words, int32_t first) {
    // The value overwrites that of each class, so a default must be applied before the lines of
    // single classes. A bad line already fails at class 0 and changes nothing.
    for (int32_t c = 0; c < FENCE_CLASSES; ++c) {
        if (!parseClassKey(key, words, first, c))
            return false;
    }
    return true;
}

bool LandZabor::applyToClass(const char* key, const Tokenizer& words, int32_t first,
                             int32_t subTypeClassValue) {
    if (subTypeClassValue < 0 || subTypeClassValue >= FENCE_CLASSES)
        return true;
    return parseClassKey(key, words, first, subTypeClassValue);
}

bool LandZabor::parseClassKey(const char* key, const Tokenizer& words, int32_t first, int32_t c) {
    if (first < 0 || first >= words.count)
        return false;
    if (std::strcmp(key, KEY_DESTROY_OBJECTS) == 0) {
        classes_[c].destroyObjects = words.intValue[first];
        return true;
    }
    if (std::strcmp(key, KEY_CRACK_SOUND) == 0) {
        // Parsed into a local first, so a line that fails leaves the class's former sound in
        // place.
        SoundRef sound{};
        sound.clear();
        if (sound.parse(first, words, FENCE_CRACK_SOUND_VOLUME, 0, 0, 0) < 0)
            return false;
        classes_[c].crackSound = sound;
        return true;
    }
    return false;
}

// A number outside the table gives null, as does an item whose main part is empty.
const SpriteFrame* LandZabor::mainSprite(int32_t number) const {
    return number >= 0 && number < FENCE_SUB_TYPES ? main_[number] : nullptr;
}

const SpriteFrame* LandZabor::shadowSprite(int32_t number) const {
    return number >= 0 && number < FENCE_SUB_TYPES ? shadow_[number] : nullptr;
}
