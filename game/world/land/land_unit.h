#pragma once
// Images of dead units, land type "unit": when a unit dies its kind leaves a picture of its remains
// on the map (a gun's wreck, a fallen soldier) as a land object. The pictures are kept in a ring of
// UNIT_IMAGE_COUNT image records; an object's data word is its record number. A full ring reuses the
// record after its cursor, taking that older image off the map first. Images are never written to
// the map state, are drawn only while the local side is among the sides that have seen them, and
// are the first land a full object list gives up (reclaim priority 2 unseen by every human side, 5
// seen but not in sight now, 16 in sight of a human side).
#include "game/world/land/land_type.h"

#include <cstdint>

class UnitDesc;

constexpr int32_t UNIT_IMAGE_COUNT = 4096;
// Reclaim priorities of an image: no human side has seen it; one has but none sees its cell now; a
// human side sees its cell.
constexpr int32_t UNIT_IMAGE_RECLAIM_UNSEEN = 2;
constexpr int32_t UNIT_IMAGE_RECLAIM_SEEN = 5;
constexpr int32_t UNIT_IMAGE_RECLAIM_IN_SIGHT = 16;

// One kept image: the dead unit's description, where it lies and how it was turned.
struct UnitImage {
    UnitDesc* desc;     // whose picture it is; null draws nothing
    LandObject* object; // null: the record is free
    int16_t x, y;       // map pixel of the unit when it died
    uint16_t direction; // the description's picture code (its body direction)
};

class LandUnit final : public LandType {
  public:
    LandUnit();
    static LandUnit& instance();

    // Keeps the picture of a unit that died at map pixel (px, py) with the picture code `direction`,
    // seen by `sides`: the first free record after the cursor (the cursor moves to it), or, when
    // every record is in use, the record after the cursor, whose old image is removed first. The
    // object stands at the pixel's cell corner and is drawn. Null, the record left free, when the
    // pixel is off the map or no object can be made.
    static LandObject* add(UnitDesc* desc, int32_t px, int32_t py, uint32_t direction, uint8_t sides);

    int32_t subTypeCount() const override { return UNIT_IMAGE_COUNT; }
    // Images draw with their descriptions' sprites: nothing of their own to load.
    [[nodiscard]] bool loadGraphics() override { return true; }
    // Forgets every image (the objects go with the map's object list).
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    // Images are never written to the map state.
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    // The map holds no images: every record is set aside.
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    void cellDestroyed(int32_t x, int32_t y, LandObject& object, uint32_t owner) override;
    void visibilityChanged(int32_t x, int32_t y, LandObject& object, uint8_t visibility) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    void onRemove(int32_t x, int32_t y, LandObject& object) override;
    int32_t reclaimPriority(int32_t x, int32_t y, const LandObject& object) const override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;

    const UnitImage& image(int32_t record) const { return images_[record]; }
    int32_t cursor() const { return cursor_; }
    // A savegame's image record and ring cursor, put back as they were saved (the caller checks them).
    void restoreImage(int32_t record, const UnitImage& image) { images_[record] = image; }
    void restoreCursor(int32_t cursor) { cursor_ = cursor; }
    // Visits the description of every kept image, skipping null ones; false as soon as visit is.
    [[nodiscard]] bool visitDescs(bool (*visit)(UnitDesc& desc)) const;

  private:
    // The record that the next image takes, its old image removed when every record is in use.
    int32_t takeRecord();
    void clearImages();

    UnitImage images_[UNIT_IMAGE_COUNT];
    int32_t cursor_ = UNIT_IMAGE_COUNT - 1; // the first image takes record 0
};

LandType& landUnit();
