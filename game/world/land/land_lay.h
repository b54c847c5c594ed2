#pragma once
// Breakable ground scenery, land type "lay": things lying on a half-cell (planks, crates, wrecks of
// carts) that shots able to break them leave broken. The local side sees the broken look only where it
// sees the cell; until then the object is drawn intact.
//
// Data word: bits 0-29 the sub-type (0..719), bit 30 broken, bit 31 drawn broken.
//
// "lay.res": a u32, then u32 offsets from the file's start: entry t (at byte 4 + 4 t) is where
// sub-type t's record begins and entry t + 1 where it ends (equal offsets: no record). A record:
//   u8 hit radius (pixels; non-zero also means the sub-type has a broken look)
//   u32 size, the intact sprite frame of that size
//   when the radius is non-zero: u32 size, the broken sprite frame of that size
// Only the sub-types the map uses are read, each sprite into its own block ("lay.0_<t>", "lay.1_<t>");
// every offset and size is checked against the file. The palette is "lay.pl" (256 5-6-5 colours).
#include "game/world/land/land_type.h"

#include <cstdint>

struct SpriteFrame;

constexpr const char* LAY_RES_FILE = "lay.res";
constexpr const char* LAY_PALETTE_FILE = "lay.pl";
constexpr int32_t LAY_SUB_TYPES = 720;
constexpr uint32_t LAY_SUB_TYPE_MASK = 0x3FFFFFFFu;
constexpr uint32_t LAY_BROKEN = 1u << 30;
constexpr uint32_t LAY_DRAWN_BROKEN = 1u << 31;
constexpr uint32_t LAY_TABLE_OFFSET = 4; // the offsets follow the first u32
constexpr int32_t LAY_LOOKS = 2;         // 0 intact, 1 broken

// A loaded sub-type.
struct LayType {
    bool loaded = false;
    uint8_t radius = 0;
    uint8_t* blocks[LAY_LOOKS] = {};            // tagged heap blocks; null: no such look
    const SpriteFrame* sprites[LAY_LOOKS] = {}; // checked frames in the blocks
};

class LandLay final : public LandType {
  public:
    LandLay();
    static LandLay& instance();

    int32_t subTypeCount() const override { return LAY_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    [[nodiscard]] bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                       int32_t subType) override;

    // Takes the object's sprite out of the level list and queues it again with its drawn look.
    void redraw(int32_t x, int32_t y, LandObject& object);

    const LayType& layType(int32_t subType) const { return types_[subType]; }
    // The stages of a sub-type: 0 intact, 1 broken.
    LandStage* stages(int32_t subType) { return stages_[subType]; }

  private:
    [[nodiscard]] bool readLayRecord(int32_t subType, bool usedBroken, const uint8_t* file, size_t fileSize);
    void releaseAll();

    LayType types_[LAY_SUB_TYPES];
    LandStage stages_[LAY_SUB_TYPES][LAY_LOOKS];
    bool paletteRegistered_ = false;
};

LandType& landLay();
