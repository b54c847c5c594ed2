#pragma once
// Unit kinds that do not drive: the fixed weapon emplacement with one gunner ("machine"), the supply
// crate drawn with an animation of another, soldier-like description ("crate"), the falling paratrooper that
// becomes its soldier on landing ("para"), the house that soldiers garrison ("house") and the portal, a house
// that releases its occupants ("portal"). Houses draw no sprites of their own: their pictures are land
// objects of the map.
//
// Graphics: the emplacement loads 66 sprites from "<file>.pck" with its colour block and reads two
// tables of 32 weapon points from the first 512 bytes of "<file>.hot". The paratrooper reads its own
// "<file>.pck": a u32 frame count, then 2 x count u32 offsets measured from the start of the file,
// then the frames; every offset must lie behind the table and inside the file.
#include "game/world/desc/unit_desc.h"
#include "game/world/desc/unit_graphics.h"

#include <cstdint>

struct SpriteFrame;

constexpr int32_t MACHINE_SPRITE_COUNT = 66;
constexpr int32_t MACHINE_HOT_BYTES = 2 * UNIT_POINT_TABLE_BYTES;
constexpr int32_t PARA_SPRITES_PER_FRAME = 2;
constexpr int32_t PARA_COLOURS = 256; // the colour table: 512 bytes of 5-6-5 colours
constexpr int32_t MACHINE_STOCK = 1;

// The emplacement: one weapon turned by a gunner soldier.
class MachineDesc : public StaticUnitDesc {
  public:
    explicit MachineDesc(const char* descName);
    ~MachineDesc() override;
    bool parseLine(Tokenizer& words) override;
    [[nodiscard]] bool loadInfo() override;
    [[nodiscard]] bool loadSprites() override;
    void freeGraphics() override;
    int32_t stockValue() const override { return MACHINE_STOCK; }
    // Only a soldier mans the weapon.
    bool acceptsPassenger(const UnitDesc& other) const override { return other.hasFlag(UDF_SOLDIER); }
    // An emplacement is carried in a van.
    bool canEnter(const UnitDesc& other) const override { return other.hasFlag(UDF_FURG); }
    // Null without a gunner description, when a sprite load fails or memory runs out.
    Unit* createUnit() const override;

    UnitDesc* gunner = nullptr; // "art": the soldier that mans it, or null
    int32_t gunTurnDelay = 0;
    int32_t aniNum = 0;
    UnitDescShot weapon{};
    UnitGraphics graphics;
    // One point per weapon direction: the first table as the file holds it (screen offsets), the
    // second turned to map offsets.
    UnitHotPoint weaponPoints[UNIT_DIRECTIONS] = {};
    UnitHotPoint weaponMapPoints[UNIT_DIRECTIONS] = {};
};

// The supply crate: it has no files of its own and is drawn with the animation `pictureNumber` (the
// block pair, animation x 2 + crouched, of a soldier's sprite file) of its picture description.
class CrateDesc : public StaticUnitDesc {
  public:
    explicit CrateDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    // The picture description's sprites; false for a crate without one, which then makes no unit.
    [[nodiscard]] bool loadSprites() override;
    bool canEnter(const UnitDesc& other) const override { return other.hasFlag(UDF_FURG); }
    Unit* createUnit() const override;

    UnitDesc* picture = nullptr; // "art", or null
    int32_t pictureNumber = 0;   // "ani"
};

// The falling paratrooper: frames from its own pack, coloured by its own table of 256 colours.
class ParaDesc : public StaticUnitDesc {
  public:
    explicit ParaDesc(const char* descName);
    ~ParaDesc() override;
    bool parseLine(Tokenizer& words) override;
    [[nodiscard]] bool loadSprites() override;
    void freeGraphics() override;
    int32_t stockValue() const override { return 0; }
    // Null without a landing soldier description, when a sprite load fails or memory runs out.
    Unit* createUnit() const override;

    int32_t frameCount = 0;
    void* pictureBlock = nullptr;          // the pack less its count word, tag "parapic"
    const SpriteFrame** sprites = nullptr; // PARA_SPRITES_PER_FRAME x frameCount, into pictureBlock
    uint16_t colours[PARA_COLOURS] = {};   // filled by the palette registry from "<file>.col"
    bool coloursRegistered = false;
    int32_t aniCenter = 0;  // "paraanicenter"
    int32_t frameDelay = 0; // "paraframedelay"
    // "art": the figure drawn hanging under the canopy; never "none". The soldier that lands comes
    // from the record the dropper hands over.
    UnitDesc* soldier = nullptr;
    int32_t fallSpeed = 0; // 1/256 units
};

// The house: it holds guners, medics and miners; its picture belongs to the map.
class HouseDesc : public UnitDesc {
  public:
    explicit HouseDesc(const char* descName);
    // Nothing to load: marks the sprites loaded.
    [[nodiscard]] bool loadSprites() override;
    int32_t stockValue() const override { return 0; }
    bool acceptsPassenger(const UnitDesc& other) const override { return other.hasFlag(UDF_GUNER); }
    Unit* createUnit() const override;
};

// The portal: a house that lets its occupants out elsewhere.
class PortalDesc : public HouseDesc {
  public:
    explicit PortalDesc(const char* descName);
    Unit* createUnit() const override;
};
