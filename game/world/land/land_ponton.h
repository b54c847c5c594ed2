#pragma once
// Pontoons, land type "ponton": floating decks that supply lorries lay on the water sites of the map
// (cellFlags bits 16-18 give a cell's site kind 1..6) and that only a shot destroying everything sinks,
// taking down whatever stands on them. A sunk pontoon stays in the memory of the sides that saw it
// afloat (land_memory.h).
//
// Its 48 sub-types are 6 site kinds of 8 variants: sub-type (kind - 1) * 8 + variant. Data word: bits
// 0-30 the sub-type, bit 31 destroyed.
//
// "pont.res": a record pack (engine/data/record_pack.h) whose record t is sub-type t's sprite frame.
// Every record is loaded, since lorries lay pontoons during play; a site kind's variants are its
// leading records that are present. Records past 48 are ignored; a present record that is no whole
// frame fails the load. A game folder without "pont.res" lays pontoons without sprites, unless a
// pontoon of the map needs one: then the load fails.
#include "game/world/land/land_type.h"

#include <cstdint>

struct SpriteFrame;

constexpr const char* PONTOON_PACK_FILE = "pont.res";
constexpr const char* PONTOON_PALETTE_FILE = "pont.pl";
constexpr int32_t PONTOON_SUB_TYPES = 48;
constexpr int32_t PONTOON_SITE_KINDS = 6; // site kinds 1..6
constexpr int32_t PONTOON_VARIANTS = 8;   // per site kind
constexpr uint32_t PONTOON_DESTROYED = 1u << 31;
constexpr uint32_t PONTOON_SUB_TYPE_MASK = 0x7FFFFFFFu;
// The land-destruction bit that only the mask keyword "all" sets: such a shot sinks a pontoon.
constexpr uint32_t PONTOON_DESTROY_BIT = 1u << 14;
// The obstacle codes of a cell with a pontoon, and of the water it leaves when it sinks.
constexpr uint16_t PONTOON_DECK_OBSTACLE = 15;
constexpr uint16_t PONTOON_SUNK_OBSTACLE = 240;
// What the units on a sinking pontoon are killed with (removed too).
constexpr uint32_t PONTOON_SINK_HIT_KIND = 15;
constexpr uint32_t PONTOON_SINK_HIT_FLAG = 1;

class LandPonton final : public LandType {
  public:
    LandPonton();

    int32_t subTypeCount() const override { return PONTOON_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    // Pontoons afloat only.
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    // At the cell's corner; only on cells inside the margin.
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    // The site kind - 1.
    int32_t subTypeClass(int32_t subType) const override { return subType / PONTOON_VARIANTS; }
    // Within "radius" of the cell's centre: a shot of the "all" mask sinks the pontoon, any other plays
    // the on-hit effect; the stage's explosion type. -1 for a shot farther away and for a sunk pontoon.
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    // Sinks the pontoon; when it carried the cell, the cell is water again and what stands on it dies.
    void cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    // "level" (0..15), "radius" (0..255) and the keys of the pontoon's damage stage.
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;

    // Lays a pontoon on cell (x, y) of the site kind its flags give, of a variant drawn with
    // syncRandom: the cell carries it (bit 31, obstacle code 15). False when the cell is outside the
    // margin, is no site of kinds 1..6 or no object can be made.
    [[nodiscard]] bool build(int32_t x, int32_t y);

    // The number of variants of a site kind 1..6 (0..8).
    int32_t variantCount(int32_t kind) const;
    const SpriteFrame* sprite(int32_t subType) const;
    int32_t radius() const { return radius_; }
    const LandStage& stage() const { return stage_; }

  private:
    uint8_t** pack_ = nullptr;
    const SpriteFrame* sprites_[PONTOON_SUB_TYPES] = {};
    int32_t variants_[PONTOON_SITE_KINDS] = {};
    int32_t radius_ = 0;
    LandStage stage_;
    bool paletteRegistered_ = false;
};

// The pontoon land type (landType(LAND_PONTON) is the same object).
LandPonton& landPonton();
