#pragma once
// Standing scenery, land type "stand": things on a half-cell (posts, carts, crates) that shots able to
// knock them over leave lying, and that a destroyed cell or a supply lorry takes away. A knocked down
// stand frees the quarters its footprint blocked. A stand that is gone stays on the map, undrawn by the
// sides that saw it go, until every human side has seen it gone.
//
// Data word: bits 0-27 the sub-type (0..1019), bits 28-29 the state (0 standing, 1 knocked down,
// 2 gone), bits 30-31 the state the local side last saw (drawn state).
//
// "stand.res" is a record pack (engine/data/record_pack.h) with a record per sub-type:
//   u32 palette number 0..7 (also the sub-type's class)   u32 footprint flag (non-zero: grid used)
//   u8 hit radius (pixels)   196 bytes footprint grid, 14 rows of 14 half-cells
//   six u32 offsets from the record's start (0: no sprite): main 0, main 1, shadow 0, shadow 1, top 0,
//   top 1 (look 0 standing, 1 knocked down), then the sprite frames.
// The footprint grid's half-cell (c, r) is the map half-cell (h + c - 7, v + r - 7) around the stand's
// own half-cell (h, v); its bit STAND_GRID_BLOCKS makes that half-cell's quarter impassable.
// "stand.pl" holds the 8 palettes, 256 5-6-5 colours each, 4096 bytes read whole by the palette loader
// PALETTE_LOADER_STAND (names "!4!<palette number>").
#include "game/world/land/land_tree.h"
#include "game/world/land/land_type.h"

#include <cstdint>

constexpr const char* STAND_PACK_FILE = "stand.res";
constexpr const char* STAND_PALETTE_FILE = "stand.pl";
constexpr int32_t STAND_SUB_TYPES = 1020;
constexpr int32_t STAND_PALETTES = 8;
constexpr int32_t STAND_PALETTE_FILE_BYTES = STAND_PALETTES * LAND_PALETTE_COLOURS * 2;
// The palette loader number of the stands' palettes, beside the house and bridge loaders.
constexpr int32_t PALETTE_LOADER_STAND = 4;
constexpr int32_t STAND_GRID_SIZE = 14;
constexpr int32_t STAND_GRID_CENTRE = 7; // the grid's half-cell of the stand itself
constexpr uint8_t STAND_GRID_BLOCKS = 1u << 1;
constexpr uint32_t STAND_RECORD_HEADER_BYTES = 4 + 4 + 1 + STAND_GRID_SIZE * STAND_GRID_SIZE + 6 * 4;
constexpr int32_t STAND_CLASS_NOT_LOADED = -1;

// The data word's fields.
constexpr uint32_t STAND_SUB_TYPE_MASK = 0x0FFFFFFFu;
constexpr uint32_t STAND_STATE_SHIFT = 28;
constexpr uint32_t STAND_DRAWN_SHIFT = 30;
constexpr uint32_t STAND_STATE_MASK = 3;
constexpr uint32_t STAND_STANDING = 0;
constexpr uint32_t STAND_KNOCKED_DOWN = 1;
constexpr uint32_t STAND_GONE = 2;

constexpr uint32_t standState(uint32_t data) {
    return (data >> STAND_STATE_SHIFT) & STAND_STATE_MASK;
}
constexpr uint32_t standDrawnState(uint32_t data) {
    return (data >> STAND_DRAWN_SHIFT) & STAND_STATE_MASK;
}

// A loaded stand sub-type.
struct StandType {
    KnockableLooks looks;
    int32_t palette = STAND_CLASS_NOT_LOADED; // 0..7 once loaded
    bool hasFootprint = false;
    uint8_t radius = 0;
    uint8_t grid[STAND_GRID_SIZE][STAND_GRID_SIZE] = {}; // [row][column]
};

class LandStand final : public LandType {
  public:
    LandStand();
    static LandStand& instance();

    int32_t subTypeCount() const override { return STAND_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    int32_t subTypeClass(int32_t subType) const override;
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    void cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    [[nodiscard]] bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                       int32_t subType) override;

    // Places a stand of a sub-type drawn from the list (list[r % count], r the next 15-bit value of
    // syncRandom) at the half-cell centre of map pixel (px, py), seen by the sides that see the cell
    // now, and blocks its quarter. Null, drawing nothing, outside the margin or for an empty list.
    // The lorry's sub-types belong in "preload", or they have no graphics.
    static LandObject* placeAt(int32_t px, int32_t py, int32_t count, const int32_t* list);
    // Takes away, as a destroyed cell does, the stand at the half-cell centre of (px, py) whose
    // sub-type is in the list and that is not gone yet; false when there is none.
    [[nodiscard]] static bool removeAt(int32_t px, int32_t py, int32_t count, const int32_t* list);

    // Takes the object's sprites out of the lists and queues them again with its drawn state.
    void redraw(int32_t x, int32_t y, LandObject& object);

    const StandType& standType(int32_t subType) const { return types_[subType]; }
    bool preloaded(int32_t subType) const { return preload_[subType]; }
    const uint16_t* standPalette(int32_t number) const { return palettes_[number]; }
    // The stages of a sub-type: 0 standing, 1 knocked down.
    LandStage* stages(int32_t subType) { return stages_[subType]; }

  private:
    [[nodiscard]] bool readStandRecord(int32_t subType, uint8_t* record, uint32_t size);
    // Clears the blocked bits of the quarters that the sub-type's footprint blocks around the object.
    void releaseFootprint(int32_t x, int32_t y, const LandObject& object) const;
    // The gone state with the sides that see the cell now; removed once every human side saw it.
    void makeGone(int32_t x, int32_t y, LandObject& object);
    // Takes the object off the map when every human side has seen it gone; true when it did.
    static bool forgetWhenSeenGone(int32_t x, int32_t y, LandObject& object);
    void releaseAll();

    StandType types_[STAND_SUB_TYPES];
    LandStage stages_[STAND_SUB_TYPES][KNOCKABLE_LOOKS];
    bool preload_[STAND_SUB_TYPES] = {};
    uint16_t palettes_[STAND_PALETTES][LAND_PALETTE_COLOURS] = {};
    bool paletteRegistered_[STAND_PALETTES] = {};
};

LandType& landStand();

// The stands' palette loader: palette number `argument` (0..7) of "stand.pl", which is read whole, at
// most `capacity` bytes of it into the destination; the bytes given, 0 for an argument that is no
// palette number or when the file cannot be read whole.
int32_t loadStandPalette(const char* argument, void* destination, int32_t capacity);
