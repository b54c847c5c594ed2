#pragma once
// Fences, land type "zabor". A fence is posts at the centres of cells and half-segments in the cells
// beside them that lead to a post: piece 0 leads to the post at x + 1, piece 1 to y + 1, piece 2 to
// x - 1, piece 3 to y - 1; piece 4 is the post itself. Vehicles and shots that destroy fences break
// them: a half-segment is destroyed and stays in the memory of the sides that saw it (land_memory.h);
// a post breaks (it stays, broken), lets units through (cellFlags bit 14 goes) and breaks the four
// half-segments that lead to it.
//
// Data word: bits 0-1 class (0..2), 2-4 piece (0..4), 5-7 variant, bit 8 broken, bit 9 drawn broken,
// bit 10 destroyed. Sprite numbers: for pieces 0..3, piece + 4 * broken + 8 * variant + 40 * class;
// for posts 24 + variant + 8 * broken + 40 * class. A map record's sub-type is that sprite number,
// byte 5 the class and byte 6 piece * 2 + broken.
//
// "zabor.res": a sprite pack (engine/data/sprite_pack.h) of 120 items, item n for sprite number n:
// a u32 size, the main sprite frame of that many bytes, then the shadow's frame up to the item's end.
// Loaded only when a fence stands on the map; a size past its item or a frame that is not whole fails
// the load.
#include "game/view/sound_ref.h"
#include "game/world/land/land_type.h"

#include <cstdint>

struct SpriteFrame;
class Unit;

constexpr const char* FENCE_PACK_FILE = "zabor.res";
constexpr const char* FENCE_PALETTE_FILE = "zabor.pl";
constexpr int32_t FENCE_CLASSES = 3;
constexpr int32_t FENCE_CLASS_SPRITES = 40;
constexpr int32_t FENCE_SUB_TYPES = FENCE_CLASSES * FENCE_CLASS_SPRITES;
constexpr int32_t FENCE_POST = 4; // the piece number of a post
constexpr int32_t FENCE_POST_SPRITE = 24;
// Data word bits.
constexpr uint32_t FENCE_CLASS_MASK = 0x3u;
constexpr uint32_t FENCE_PIECE_SHIFT = 2;
constexpr uint32_t FENCE_PIECE_MASK = 0x7u;
constexpr uint32_t FENCE_VARIANT_SHIFT = 5;
constexpr uint32_t FENCE_VARIANT_MASK = 0x7u;
constexpr uint32_t FENCE_BROKEN = 1u << 8;
constexpr uint32_t FENCE_DRAWN_BROKEN = 1u << 9;
constexpr uint32_t FENCE_DESTROYED = 1u << 10;
// Crack sounds start with this weight.
constexpr float FENCE_CRACK_SOUND_VOLUME = 0.3f;

// The parts of a fence object's data word.
struct FencePiece {
    int32_t fenceClass;
    int32_t piece;
    int32_t variant;
    bool broken;
};
FencePiece fencePieceOf(uint32_t data);
// The sprite number of a piece, broken or not.
int32_t fenceSpriteNumber(const FencePiece& piece, bool broken);

// What a "type" line gives a fence class.
struct FenceClass {
    int32_t destroyObjects = 0; // "destroyobjs": kept, nothing uses it
    SoundRef crackSound{};      // "cracksound": a post breaking where the local side sees it
};

class LandZabor final : public LandType {
  public:
    LandZabor();

    int32_t subTypeCount() const override { return FENCE_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    // a: the class; b: piece * 2 + broken; the variant is read back from the sprite number.
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    // At the cell's centre; only on cells inside the margin.
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    // Refuses (clips) a class above 2, a piece above 4 and sub-types past 119.
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    int32_t subTypeClass(int32_t subType) const override { return subType / FENCE_CLASS_SPRITES; }
    // Breaks the fence when the shot destroys fences and lands within its hit type's radius; -1.
    int32_t shotImpact(int32_t x, int32_t y, LandObject& object, const Shot& shot) override;
    void unitEnters(int32_t x, int32_t y, LandObject& object, Unit& unit) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    // "level": the list of broken fences (0..15).
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;
    // "default" lines go to each class.
    [[nodiscard]] bool applyDefault(const char* key, const Tokenizer& words, int32_t first) override;
    // "type" lines name a class 0..2; lines of other classes take no values.
    [[nodiscard]] bool applyToClass(const char* key, const Tokenizer& words, int32_t first,
                                    int32_t subTypeClassValue) override;

    // Breaks the fence object of cell (x, y) (see the top of this file).
    void breakFence(int32_t x, int32_t y, LandObject& object);

    const FenceClass& fenceClass(int32_t c) const { return classes_[c]; }
    // The main sprite and the shadow of a sprite number; null when absent.
    const SpriteFrame* mainSprite(int32_t number) const;
    const SpriteFrame* shadowSprite(int32_t number) const;

  private:
    [[nodiscard]] bool parseClassKey(const char* key, const Tokenizer& words, int32_t first, int32_t c);
    // A post or a half-segment becomes broken; where the local side sees it, the view follows and a
    // crack sounds.
    void markBroken(int32_t x, int32_t y, LandObject& object);
    void redraw(int32_t x, int32_t y, LandObject& object);
    uint32_t listMask() const;

    void* pack_ = nullptr;
    const SpriteFrame* main_[FENCE_SUB_TYPES] = {};
    const SpriteFrame* shadow_[FENCE_SUB_TYPES] = {};
    FenceClass classes_[FENCE_CLASSES];
    bool paletteRegistered_ = false;
};

// The fence land type (landType(LAND_ZABOR) is the same object).
LandZabor& landZabor();
