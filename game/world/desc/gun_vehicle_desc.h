#pragma once
// The armed tracked vehicles: tanks ("tank", "tank2"), the armoured carrier that also tows ("apc"),
// the self-propelled anti-aircraft gun ("mzenit") and the self-propelled gun without a turret
// ("samo"). They share two weapons, the reach of the drive-over attack, march settings and the
// soldiers drawn riding on the hull, and read per-direction point tables from "<file>.inf" and
// "<file>.hot":
//   ".inf": 12 unused bytes, then the u32 counts of crew places and of rider places;
//   ".hot": the header tables (three for the turreted kinds, two for samo) of 32 points each, then
//           one table of 32 points per place, crew places first.
// The turreted kinds may borrow another turreted description's graphics ("file !name").
#include "game/world/desc/unit_desc.h"
#include "game/world/desc/unit_graphics.h"

#include <cstdint>
#include <vector>

enum class UnitClass : uint8_t;

// "davirange auto": link derives the reach from the movement speed.
constexpr int32_t DAVI_RANGE_AUTO = -999;
// A second-muzzle point whose x is this: the kind has no second muzzle.
constexpr int32_t MUZZLE_NONE = 0x7FFFFFFF;
constexpr int32_t TRACKED_HEADER_TABLES_MAX = 3;
constexpr int32_t TANK_SPRITE_COUNT = 288;
constexpr int32_t SAMO_SPRITE_COUNT = 192;
constexpr int32_t MZENIT_BARRELS = 8;
constexpr int32_t HULL_PLACES_MAX = 8;    // crew and rider places of ".inf" beyond these are not used
constexpr int32_t TOW_FACTOR_ONE = 65536; // towing speed factors are 16.16 fixed

// What differs between the turreted kinds and samo in their graphics files.
struct TrackedGraphicsLayout {
    int32_t headerTables; // point tables at the start of ".hot"
    int32_t spriteCount;  // items of ".pck"
    bool borrows;         // "file !name" shares another turreted description's graphics
};
constexpr TrackedGraphicsLayout TANK_LAYOUT = {
    .headerTables = 3, .spriteCount = TANK_SPRITE_COUNT, .borrows = true};
constexpr TrackedGraphicsLayout SAMO_LAYOUT = {
    .headerTables = 2, .spriteCount = SAMO_SPRITE_COUNT, .borrows = false};

// The shared base of the five kinds; it makes no units itself.
class GunVehicleDesc : public ArmourDesc {
  public:
    GunVehicleDesc(const char* descName, const TrackedGraphicsLayout& layout);
    ~GunVehicleDesc() override;

    bool parseLine(Tokenizer& words) override;
    void release() override;
    bool link() override;
    bool loadInfo() override;
    void freeGraphics() override;
    bool loadSprites() override;
    void graphicsLoaded(UnitDesc& source) override;
    Unit* createUnit() const override;

    // Header table t (0 .. layout's count - 1), direction d: turret pivot, weapon 1's muzzle from the
    // pivot and weapon 2's muzzle for the turreted kinds; the muzzles of weapons 1 and 2 for samo.
    const UnitHotPoint& headerPoint(int32_t table, int32_t direction) const;
    // Crew places come first, riders after them; relative to header table 0's point of the direction.
    const UnitHotPoint& placePoint(int32_t place, int32_t direction) const;
    int32_t placeCount() const { return crewPlaces + riderPlaces; }
    const UnitGraphics& graphics() const { return graphics_; }
    UnitDesc* riderDesc() const { return static_cast<UnitDesc*>(riders); }
    // "davirange" with the unit's skill 0..32767: minimum + spread x skill / 32768.
    int32_t daviRangeFor(int32_t skill) const;

    UnitDescShot weapon1;
    UnitDescShot weapon2;
    ValuePair daviRange = {DAVI_RANGE_AUTO, DAVI_RANGE_AUTO}; // cells
    int32_t marchEnabled = 0;
    int32_t marchSightBonus = 0;
    int32_t crewPlaces = 0;  // where crew members are drawn on the vehicle
    int32_t riderPlaces = 0; // where passengers ride on the hull
    Desc* riders = nullptr;  // "soldonarmor": the unit description that draws crew and riders

  protected:
    // The class of the units the kind makes.
    virtual UnitClass unitClass() const = 0;
    // What the kind reads of ".hot" past the header and places; false (reported) when it does not fit.
    virtual bool readExtraInfo(const char*, const std::vector<uint8_t>&) { return true; }
    // What a borrower takes of its source's information besides the header and places.
    virtual void copyExtraInfo(const GunVehicleDesc&) {}

  private:
    bool loadSpritesOnce();
    bool loadOwnInfo();
    bool loadBorrowedInfo();
    void dropInfo();

    const TrackedGraphicsLayout& layout_;
    UnitHotPoint header_[TRACKED_HEADER_TABLES_MAX][UNIT_DIRECTIONS] = {};
    UnitHotPoint* placePoints_ = nullptr; // placeCount() tables of UNIT_DIRECTIONS points
    bool ownsPlacePoints_ = false;        // false for a borrower's shared tables
    bool infoLoaded_ = false;
    bool loadingSprites_ = false; // set while loadSprites runs, against riders that lead back here
    UnitGraphics graphics_;
};

// A tank: a turret with its own turning and a gun that waits between shots.
class TankDesc : public GunVehicleDesc {
  public:
    explicit TankDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;

    int32_t gunTurnDelay = 0;
    int32_t gunShotWait = 0;

  protected:
    UnitClass unitClass() const override;
};

class Tank2Desc : public TankDesc {
  public:
    explicit Tank2Desc(const char* descName);

  protected:
    UnitClass unitClass() const override;
};

// A tank that carries soldiers and tows guns of the towing types it names.
class ApcDesc : public TankDesc {
  public:
    explicit ApcDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    // Whether the carrier tows a gun of this towing type (an index of "priceptypes").
    bool tows(int32_t towingType) const;

    int32_t towMask = 0; // "havepricep": bit i, towing type i
    // Map offsets of the hitch, one per body direction.
    UnitHotPoint hitchPoints[UNIT_DIRECTIONS] = {};
    int32_t towSpeed[PRICE_TYPE_CAPACITY]; // 16.16 fixed, per towing type

  protected:
    UnitClass unitClass() const override;
    bool readExtraInfo(const char* hotName, const std::vector<uint8_t>& hot) override;
    void copyExtraInfo(const GunVehicleDesc& source) override;
};

// A tank whose second weapon is an anti-aircraft gun of up to eight barrels.
class MzenitDesc : public TankDesc {
  public:
    explicit MzenitDesc(const char* descName);
    bool parseLine(Tokenizer& words) override;
    // Refuses an anti-aircraft weapon without a speed above 0 at every skill: the aim at a plane
    // divides by it.
    bool link() override;
    // Barrel b (0..7), turret direction d, as stored.
    const UnitHotPoint& muzzlePoint(int32_t barrel, int32_t direction) const;

    UnitDescShot airWeapon; // the shot2_ keys
    int32_t airScanDelay = -1;
    UnitHotPoint muzzles[MZENIT_BARRELS * UNIT_DIRECTIONS] = {};

  protected:
    UnitClass unitClass() const override;
    bool readExtraInfo(const char* hotName, const std::vector<uint8_t>& hot) override;
    void copyExtraInfo(const GunVehicleDesc& source) override;
};

// A self-propelled gun: no turret, graphics of its own only.
class SamoDesc : public GunVehicleDesc {
  public:
    explicit SamoDesc(const char* descName);

  protected:
    UnitClass unitClass() const override;
};
