#pragma once
// Craters, land type "vor". Explosions dig them and shots that destroy craters fill them again; a
// filled crater stays in the memory of the sides that saw it open (land_memory.h). A crater's quarter
// carries the crater bit of cellMarks while it is open.
//
// Its 128 sub-types are 16 groups of 8 variants: an explosion names a group, and the crater takes one
// of the group's variants at random. Data word: bits 0-30 the sub-type, bit 31 filled.
//
// "vor.res": a record pack (engine/data/record_pack.h) whose record t is sub-type t's sprite frame.
// The whole pack is loaded, since explosions dig craters of any group during play (and the mines'
// markers borrow a sprite); a group's variants are its leading records that are present, so that a
// group whose first record is empty has none and digs no crater. Records past 128 are ignored; a
// present record that is no whole frame fails the load. A game folder without "vor.res" has no
// crater variants at all, unless a crater of the map needs a sprite: then the load fails.
#include "game/world/land/land_type.h"

#include <cstdint>

struct SpriteFrame;

constexpr const char* CRATER_PACK_FILE = "vor.res";
constexpr const char* CRATER_PALETTE_FILE = "vor.pl";
constexpr int32_t CRATER_SUB_TYPES = 128;
constexpr int32_t CRATER_GROUPS = 16;
constexpr int32_t CRATER_VARIANTS = 8; // per group
constexpr uint32_t CRATER_FILLED = 1u << 31;
constexpr uint32_t CRATER_SUB_TYPE_MASK = 0x7FFFFFFFu;

class LandVor final : public LandType {
  public:
    LandVor();

    int32_t subTypeCount() const override { return CRATER_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    // Open craters only: a filled one is gone from the map written back.
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    // At the pixel itself; marks the crater bit of its quarter.
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    // Fills the crater when the shot destroys craters and lands within its radius; always -1.
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    void cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    // The cell's crater bits no longer count the crater (a full object list reclaims open craters too).
    void onRemove(int32_t x, int32_t y, LandObject& object) override;
    // 3 / 6 / 16 while open, 0 / 4 / 16 once filled: nobody human saw it, seen but not in sight now, in
    // a human side's sight.
    int32_t reclaimPriority(int32_t x, int32_t y, const LandObject& object) const override;
    // "level": the sprite list of the craters (0..15).
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    // "radius": how near a shot must land to fill a crater of a loaded sub-type.
    [[nodiscard]] bool parseSubTypeKey(const char* key, const Tokenizer& words, int32_t first,
                                       int32_t subType) override;

    // Digs a crater of a group 0..15 at map pixel (px, py), of a variant drawn with syncRandom;
    // nothing when the group has no variants, the cell is outside the map or under a train or ship,
    // or its quarter takes no craters.
    void makeCrater(int32_t px, int32_t py, int32_t group);
    // Removes every crater of the cell and clears its crater bits.
    void clearCell(int32_t x, int32_t y);

    // The number of variants of a group (0..8).
    int32_t variantCount(int32_t group) const;
    // The sprite of a sub-type; null when it has none.
    const SpriteFrame* sprite(int32_t subType) const;
    int32_t radius(int32_t subType) const;

  private:
    // Fills an open crater and applies the memory of destroyed land.
    void fill(int32_t x, int32_t y, LandObject& object);

    uint8_t** pack_ = nullptr; // the loaded record pack
    const SpriteFrame* sprites_[CRATER_SUB_TYPES] = {};
    int32_t radius_[CRATER_SUB_TYPES] = {};
    int32_t variants_[CRATER_GROUPS] = {};
    bool paletteRegistered_ = false;
};

// The crater land type (landType(LAND_VOR) is the same object).
LandVor& landVor();
