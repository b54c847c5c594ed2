#pragma once
// Towed guns: vehicles that move only when a tractor tows them or their crew pushes them. A gun
// description names the soldier kind that crews it, where the crew stands around the gun, the gun's
// own protection table and weapon, the towing type and the points where a tractor hooks on. The
// anti-tank gun ("atg") has a second weapon, the howitzer ("gaub") none, and the towed anti-aircraft
// gun ("szenit") a second weapon of its own, more sprites and a table of extra points.
#include "game/kinds/kinds.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/desc/unit_graphics.h"

#include <cstdint>

class ByteReader;
struct SpriteFrame;

constexpr int GUN_CREW_PLACES = 4;
constexpr int GUN_DIRECTIONS = UNIT_DIRECTIONS;
constexpr int GUN_POINT_TABLES = 3; // tow points (as map offsets), then two tables as stored
constexpr int SZENIT_EXTRA_TABLES = 4;
constexpr int32_t GUN_SPRITE_COUNT = 352;
constexpr int32_t SZENIT_SPRITE_COUNT = 448;
// The picture a dead gun leaves on the map, by direction, and its shadow.
constexpr int32_t GUN_WRECK_FIRST = 288;
constexpr int32_t GUN_WRECK_SHADOW_FIRST = 320;
// The anti-aircraft gun keeps its wreck pictures here: its barrel shadows fill the common places.
constexpr int32_t SZENIT_WRECK_FIRST = 384;
constexpr int32_t SZENIT_WRECK_SHADOW_FIRST = 416;
// Shadows are drawn on this draw list with no palette: the sprite lists know a shadow by palette 1.
constexpr int32_t GUN_SHADOW_LAYER = 6;
constexpr uintptr_t SHADOW_PALETTE_MARK = 1;

// What the crew gains from two soldiers at the gun.
enum TwoSoldierBonus : int32_t {
    TWO_SOLDIER_RELOAD = 1,
    TWO_SOLDIER_ACCURACY = 2,
    TWO_SOLDIER_BURST_RELOAD = 3,
};

using GunPointTable = UnitHotPoint[GUN_DIRECTIONS];

// The two pictures a wreck of the gun is drawn with: the wreck in the owner's colours on the
// caller's draw list, then its shadow on the shadow list. A sprite is null when there is nothing to
// draw (a direction out of range, sprites not loaded, an empty pack item).
struct GunWreckPicture {
    const SpriteFrame* wreck = nullptr;
    const uint8_t* wreckColours = nullptr; // the first colour scheme of the gun's colour block
    int32_t wreckLayer = 0;
    const SpriteFrame* shadow = nullptr;
    uintptr_t shadowPalette = SHADOW_PALETTE_MARK;
    int32_t shadowLayer = GUN_SHADOW_LAYER;
};

// The base of the three towed guns; it has no type word of its own.
class GunDesc : public VehicleDesc {
  public:
    bool parseLine(Tokenizer& words) override;
    // The tow points and the towing distance from "<file>.hot"; false when the file is missing
    // or too short (reported).
    bool loadInfo() override;
    void freeGraphics() override;
    [[nodiscard]] bool loadSprites() override;
    // The crew soldier's sprites and the gun's own come first; null without a crew soldier kind
    // ("art" none), when a load fails or without memory.
    Unit* createUnit() const override;
    bool isMobile() const override { return true; }
    bool isSelfPropelled() const override { return false; }
    // Soldiers crew the gun.
    bool acceptsPassenger(const UnitDesc& other) const override { return other.hasFlag(UDF_SOLDIER); }

    // The pictures of a wreck facing the direction in the low 16 bits of code.
    GunWreckPicture wreckPicture(uint32_t code, int32_t layer) const;

    UnitDesc* crewSoldier = nullptr; // "art": the soldiers that crew the gun; null for none
    int32_t gunTurnDelay = 0;
    int32_t maxGund = 3;
    UnitDescShot weapon;
    ProtectionTable gunProtection; // the gun's own; the base "protection" table keeps its defaults
    int32_t bonusSight = 0;
    int32_t soldToMove = 2; // crew the gun needs to be pushed; at least 1
    int32_t soldAngle[GUN_CREW_PLACES] = {19, 14, 17, 15};
    int32_t soldRadius[GUN_CREW_PLACES] = {10, 12, 20, 22};
    int32_t soldDirection[GUN_CREW_PLACES] = {0, -4, 16, 16}; // as stored: the written value + 2
    int32_t animateRun = 1;
    int32_t twoSoldierBonus = TWO_SOLDIER_RELOAD;
    // Table 0: where a tractor hooks on, per gun direction, as map offsets; tables 1 and 2 as
    // stored.
    GunPointTable points[GUN_POINT_TABLES] = {};
    // The distance the gun keeps from its tractor's hitch: the mean length of the tow points less
    // 6 pixels.
    float towDistance = 0.0f;
    UnitGraphics graphics;

  protected:
    explicit GunDesc(const char* descName);
    // The bytes of "<file>.hot" the kind reads and where they go.
    virtual int32_t hotBytes() const { return GUN_POINT_TABLES * UNIT_POINT_TABLE_BYTES; }
    virtual void readHot(ByteReader& in);
    virtual int32_t spriteCount() const { return GUN_SPRITE_COUNT; }
    // Where the kind's pack keeps the wreck pictures and their shadows.
    virtual int32_t wreckFirst() const { return GUN_WRECK_FIRST; }
    virtual int32_t wreckShadowFirst() const { return GUN_WRECK_SHADOW_FIRST; }
    virtual UnitClass unitClass() const = 0;
};

// "atg": an anti-tank gun with a second weapon (keys "shot1_...").
class AtgDesc : public GunDesc {
  public:
    explicit AtgDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;

    int32_t newTypeGaub = 0;
    UnitDescShot weapon2;

  protected:
    UnitClass unitClass() const override { return UnitClass::ATG; }
};

// "gaub": a howitzer.
class GaubDesc : public GunDesc {
  public:
    explicit GaubDesc(const char* descName);

  protected:
    UnitClass unitClass() const override { return UnitClass::GAUB; }
};

// "szenit": a towed anti-aircraft gun. Its "shot1_..." keys fill its own second weapon, so the
// anti-tank gun's stays cleared.
class SzenitDesc : public AtgDesc {
  public:
    explicit SzenitDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;

    UnitDescShot szenitWeapon2;
    GunPointTable extraPoints[SZENIT_EXTRA_TABLES] = {}; // as stored

  protected:
    int32_t hotBytes() const override { return (1 + SZENIT_EXTRA_TABLES) * UNIT_POINT_TABLE_BYTES; }
    void readHot(ByteReader& in) override;
    int32_t spriteCount() const override { return SZENIT_SPRITE_COUNT; }
    int32_t wreckFirst() const override { return SZENIT_WRECK_FIRST; }
    int32_t wreckShadowFirst() const override { return SZENIT_WRECK_SHADOW_FIRST; }
    UnitClass unitClass() const override { return UnitClass::SZENIT; }
};

// The towing distance of a tow point table: turns each screen point into a map offset in place and
// answers the mean length less 6 pixels. A point at the hitch itself has length 0.
float gunTowDistance(GunPointTable& towPoints);
