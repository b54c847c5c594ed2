#pragma once
// Scenery that is only drawn: land types "fre" (ground scenery), "trop" (paths) and "cliff". Their
// objects are placed from the map's records and written back; they do not react to shots, units,
// destruction or visibility, and are always drawn. A data word is the object's sub-type.
//
// Graphics come from a record pack (engine/data/record_pack.h) per type, of which only the records
// of sub-types that objects on the map use are loaded, and a palette file of 256 5-6-5 colours:
//   "fre.res"   / "fre.pl":   record t is the sprite frame of sub-type t (an empty record: no sprite)
//   "trop.res"  / "trop.pl":  the same
//   "cliff.res" / "cliff.pl": record t is u32 offset of sprite 0, u32 offset of sprite 1 (from the
//                             record's start; 0: no sprite), then the frames they point at
// A pack that lacks a used record, an offset outside its record and a frame that is not whole fail the
// graphics load ("Damaged file"); behind that the frames are trusted.
#include "game/view/view.h"
#include "game/world/land/land_type.h"

#include <cstdint>
#include <vector>

struct SpriteFrame;

constexpr int32_t FRE_SUB_TYPES = 1020;
constexpr int32_t TROP_SUB_TYPES = 256;
constexpr int32_t CLIFF_SUB_TYPES = 128;
constexpr int32_t CLIFF_CLASS_SIZE = 64; // a cliff's class is its sub-type / 64
constexpr int32_t CLIFF_SPRITES = 2;     // drawn into the first and the second level list
constexpr uint32_t CLIFF_RECORD_HEADER_BYTES = 8;
// Path sub-types that make their cell a landing ground.
constexpr uint16_t TROP_LANDING_FIRST = 112;
constexpr uint16_t TROP_LANDING_LAST = 113;
constexpr int32_t LAND_SPRITE_LIST_COUNT = 16; // a "level" names one of them
constexpr const char* FRE_PACK_FILE = "fre.res";
constexpr const char* FRE_PALETTE_FILE = "fre.pl";
constexpr const char* TROP_PACK_FILE = "trop.res";
constexpr const char* TROP_PALETTE_FILE = "trop.pl";
constexpr const char* CLIFF_PACK_FILE = "cliff.res";
constexpr const char* CLIFF_PALETTE_FILE = "cliff.pl";

// Where land objects put their sprites: the view's sprite lists. Tests that watch what is drawn,
// while the view is not built, stand in for them.
using LandSpriteQueue = int32_t (*)(int32_t list, const SpriteListEntry& entry);
// Makes the scenery and the images of dead units queue through `queue`; null restores SpriteLists::add.
void setLandSpriteQueue(LandSpriteQueue queue);
// Queues one sprite through the current queue; the entry number, or -1.
int32_t queueLandSprite(int32_t list, const SpriteListEntry& entry);
// The screen position of map pixel (px, py) in an entry whose sprite, palette and depth the caller
// fills (the depth starts as the screen y).
SpriteListEntry landSpriteEntryAt(int32_t px, int32_t py, uint32_t ownerKey);

// The graphics of one scenery type: the palette file and the records of its pack that the map uses,
// each with its checked sprites.
class SceneryGraphics {
  public:
    SceneryGraphics(const char* packFile, const char* paletteFile, int32_t subTypes,
                    int32_t spritesPerRecord);
    SceneryGraphics(const SceneryGraphics&) = delete;
    SceneryGraphics& operator=(const SceneryGraphics&) = delete;

    // Registers the palette into `palette` and loads the records of the sub-types whose `used` entry
    // is set (subTypes entries); with none used nothing is read. False, reported, at the first
    // failure; what was loaded stays until release.
    [[nodiscard]] bool load(const std::vector<uint8_t>& used, uint16_t* palette);
    // Frees the records and forgets the palette's entry.
    void release(const uint16_t* palette);
    // Sprite n of a sub-type; null when not loaded or absent.
    const SpriteFrame* sprite(int32_t subType, int32_t n) const;

  private:
    [[nodiscard]] bool readSizes(const std::vector<uint8_t>& used, std::vector<uint32_t>& sizes) const;
    [[nodiscard]] bool makeSprites(int32_t subType, uint32_t size);

    const char* packFile_;
    const char* paletteFile_;
    int32_t subTypes_;
    int32_t spritesPerRecord_;
    bool paletteRegistered_ = false;
    std::vector<uint8_t*> records_;           // by sub-type, tagged heap blocks
    std::vector<const SpriteFrame*> sprites_; // spritesPerRecord per sub-type
};

// "fre" and "trop": a sprite per sub-type, objects at the record's pixel.
class LandFlatScenery : public LandType {
  public:
    int32_t subTypeCount() const override { return subTypes_; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;

    const SceneryGraphics& graphics() const { return graphics_; }

  protected:
    LandFlatScenery(int32_t typeIndex, int32_t subTypes, const char* packFile, const char* paletteFile);
    // A new object of a placed record (it already lies on the map).
    virtual void placed(const LandObjectRecord&, LandObject&) {}

  private:
    int32_t subTypes_;
    SceneryGraphics graphics_;
};

class LandFre final : public LandFlatScenery {
  public:
    LandFre();
    static LandFre& instance();
};

class LandTrop final : public LandFlatScenery {
  public:
    LandTrop();
    static LandTrop& instance();

  protected:
    // The landing paths clear their cell's no-landing mark.
    void placed(const LandObjectRecord& record, LandObject& object) override;
};

// "cliff": two sprites per sub-type into two lists of their own ("level1", "level2"), objects at the
// 16-pixel corner of the record's pixel; none are made during play.
class LandCliff final : public LandType {
  public:
    LandCliff();
    static LandCliff& instance();

    int32_t subTypeCount() const override { return CLIFF_SUB_TYPES; }
    [[nodiscard]] bool loadGraphics() override;
    void freeGraphics() override;
    uint32_t makeObjectData(int32_t subType, uint8_t a, uint8_t b) override;
    [[nodiscard]] bool writeRecord(int32_t x, int32_t y, const LandObject& object,
                                   LandObjectRecord& record) override;
    LandObject* createAt(int32_t px, int32_t py, uint32_t data, uint8_t sides) override;
    LandObject* placeFromRecord(const LandObjectRecord& record, uint8_t sides) override;
    int32_t subTypeClass(int32_t subType) const override;
    void draw(int32_t x, int32_t y, LandObject& object) override;
    [[nodiscard]] bool parseGlobalKey(const char* key, const Tokenizer& words, int32_t first) override;

    const SceneryGraphics& graphics() const { return graphics_; }
    int32_t secondLevel = 0; // "level2"; the first list is `level` ("level1")

  private:
    SceneryGraphics graphics_;
};

LandType& landFre();
LandType& landTrop();
LandType& landCliff();
