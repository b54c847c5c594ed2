#pragma once
// Trees, land type "tree": scenery standing on a half-cell that shots able to fell trees knock down.
// A fallen tree frees its quarter and may open its cell to sight: a cell blocks sight while at least
// "stolbnum" of its trees stand. The local side sees a tree fall only where it sees the cell; until
// then the tree is drawn standing.
//
// Data word: bits 0-29 the sub-type (0..127), bit 30 fallen, bit 31 drawn fallen.
//
// "tree.res" is a record pack (engine/data/record_pack.h) with a record per sub-type:
//   i32 class value (what "type" description lines select by)   u8 hit radius (pixels)
//   six u32 offsets from the record's start (0: no sprite): main 0, main 1, shadow 0, shadow 1,
//   top 0, top 1 (look 0 standing, 1 fallen), then the sprite frames they point at.
// Only the records of sub-types the map uses are read; each is checked whole before use. The palette
// is "tree.pl" (256 5-6-5 colours).
//
// Beside the type, the pieces that trees share with the other scenery that shots knock over
// ("stand"): the record pack reader, the six-sprite looks and their drawing.
#include "game/world/land/land_type.h"

#include <cstddef>
#include <cstdint>

struct SpriteFrame;

constexpr const char* TREE_PACK_FILE = "tree.res";
constexpr const char* TREE_PALETTE_FILE = "tree.pl";
constexpr int32_t TREE_SUB_TYPES = 128;
constexpr uint32_t TREE_SUB_TYPE_MASK = 0x3FFFFFFFu;
constexpr uint32_t TREE_FALLEN = 1u << 30;
constexpr uint32_t TREE_DRAWN_FALLEN = 1u << 31;
// The class value of a sub-type whose record was not read.
constexpr int32_t TREE_CLASS_NOT_LOADED = -1;
constexpr uint32_t TREE_RECORD_HEADER_BYTES = 4 + 1 + 6 * 4;

// The six sprites of knockable scenery: for each of the two looks (0 standing, 1 knocked down) a main
// sprite (list KNOCKABLE_MAIN_LIST), a shadow (list KNOCKABLE_SHADOW_LIST) and a top sprite (the
// type's level list), stored main 0, main 1, shadow 0, shadow 1, top 0, top 1.
constexpr int32_t KNOCKABLE_LOOKS = 2;
constexpr int32_t KNOCKABLE_SPRITES = 6;
constexpr int32_t KNOCKABLE_MAIN = 0;   // + look
constexpr int32_t KNOCKABLE_SHADOW = 2; // + look
constexpr int32_t KNOCKABLE_TOP = 4;    // + look
constexpr int32_t KNOCKABLE_MAIN_LIST = 7;
constexpr int32_t KNOCKABLE_SHADOW_LIST = 6;
// The sprite lists a level may name.
constexpr int32_t KNOCKABLE_SPRITE_LISTS = 16;

// The looks of a loaded sub-type: its record block (tagged by the record pack loader) and the sprites
// in it.
struct KnockableLooks {
    uint8_t* record = nullptr; // null: the sub-type was not loaded
    const SpriteFrame* sprites[KNOCKABLE_SPRITES] = {};
};

// The helpers that knockable scenery shares.
namespace Knockable {
// Loads the records of a record pack whose `wanted` flag is set (count flags), each into its own
// block; records[i] and sizes[i] for every wanted record, null and 0 for the others. False, reported
// under "KZFILE" as a damaged file, when the pack cannot be read or a wanted record lies outside it.
[[nodiscard]] bool loadLandRecords(const char* file, const bool* wanted, int32_t count, uint8_t** records,
                                   uint32_t* sizes);
// Turns the six u32 offsets at byte `at` of a record of `size` bytes into sprites: 0 is no sprite,
// any other offset must lie after the offsets, inside the record, at a whole frame. False when the
// offsets do not fit the record or a sprite is broken (reported).
[[nodiscard]] bool readKnockableSprites(const char* file, const uint8_t* record, uint32_t size, uint32_t at,
                                        const SpriteFrame* (&sprites)[KNOCKABLE_SPRITES]);
// Queues the sprites of a look of the object of cell (x, y): main, shadow and top.
void queueKnockableSprites(int32_t x, int32_t y, const LandObject& object,
                           const SpriteFrame* const (&sprites)[KNOCKABLE_SPRITES], int32_t look,
                           int32_t level, const uint16_t* palette);
// Takes the object's sprites out of the lists a knockable look uses.
void removeKnockableSprites(const LandObject& object, int32_t level);
// The half-cell centre of a pixel: (p & ~15) + 8.
constexpr int32_t halfCellCentre(int32_t pixel) {
    return (pixel & ~15) + 8;
}
// The quarter 0..3 of a cell that a pixel offset inside the cell lies in.
constexpr int32_t quarterOf(int32_t offsetX, int32_t offsetY) {
    return ((offsetX >> 4) & 1) + 2 * ((offsetY >> 4) & 1);
}
// The map pixel of an object of cell (x, y).
int32_t objectPixelX(int32_t x, const LandObject& object);
int32_t objectPixelY(int32_t y, const LandObject& object);
// Whether the local side sees cell (x, y) now.
bool localSideSeesCell(int32_t x, int32_t y);
// Whether the shot's description destroys land of the type index.
bool shotDestroysLand(const Shot& shot, int32_t typeIndex);
// Plays an effect's sound at the point whether or not the local side sees it.
void playLandSound(const SoundRef& sound, int32_t px, int32_t py);
// A knocked-down object's state-0 on-damage effect and sound at its pixel; the stage's explosion type.
int32_t knockDownEffects(const LandStage& standing, int32_t px, int32_t py, uint32_t owner);
// A hit that knocks nothing down: the on-hit effect of the object's stage, its sound where the local
// side hears it, and the stage's explosion type.
int32_t hitEffects(const LandStage& now, int32_t px, int32_t py, uint32_t owner);
// Lets the drawn bit follow the state bit once the local side sees the cell in the new visibility;
// true when it changed (the object is to be redrawn).
bool followDrawnLook(LandObject& object, uint32_t stateBit, uint32_t drawnBit, uint8_t visibility);
} // namespace Knockable

class LandTree final : public LandType {
  public:
    LandTree();
    static LandTree& instance();

    int32_t subTypeCount() const override { return TREE_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    int32_t subTypeClass(int32_t subType) const override;
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    [[nodiscard]] bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                       int32_t subType) override;

    // The standing trees of cell (x, y).
    static int32_t standingTrees(int32_t x, int32_t y);
    // Takes the object's sprites out of the lists and queues them again with its drawn look.
    void redraw(int32_t x, int32_t y, LandObject& object);

    int32_t sightBlockingTrees() const { return stolbnum_; }
    uint8_t hitRadius(int32_t subType) const { return radius_[subType]; }
    const KnockableLooks& looks(int32_t subType) const { return looks_[subType]; }
    // The stages of a sub-type: 0 standing, 1 fallen.
    LandStage* stages(int32_t subType) { return stages_[subType]; }

  private:
    [[nodiscard]] bool readTreeRecord(int32_t subType, uint8_t* record, uint32_t size);
    void releaseAll();

    int32_t stolbnum_ = 0; // standing trees from which a cell blocks sight ("stolbnum")
    KnockableLooks looks_[TREE_SUB_TYPES];
    int32_t class_[TREE_SUB_TYPES];
    uint8_t radius_[TREE_SUB_TYPES] = {};
    LandStage stages_[TREE_SUB_TYPES][KNOCKABLE_LOOKS];
    bool paletteRegistered_ = false;
};

LandType& landTree();
