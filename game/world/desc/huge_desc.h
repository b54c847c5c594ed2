#pragma once
// Multi-cell units that run on rails or water (train wagons, locomotives, ships: "huge") and the
// turrets they carry ("turret"), which are units of their own made by the huge unit from its turret
// records. Both keep their sprites in a block shared by every description that names the same ".pck"
// (CData): the block begins with u32 offsets of the sprites, and each description takes one reference
// on it while its sprite table points into it.
//
// Information files (little-endian signed 32-bit values):
//   huge ".inf": 12 unused bytes, then crew place count A, rider place count B, turret count T and the
//     counts of point lists 1, 2 and 3.
//   huge ".hot": 4 unused bytes, the hot value, the box (a, b, c, d: x0 = min(a, b), x1 = max(a, b),
//     y0 = c, y1 = d), the front and rear extent points, then A + B place records and T turret records
//     of 24 bytes (x, y, arc point 1, arc point 2), then the points of lists 1, 2 and 3 (x, y each).
//   turret ".inf": the barrel count at offset 12; turret ".hot": 32 points per barrel.
// Every count is checked against the size of the file it describes before anything is allocated; a
// huge ".inf" with more than HUGE_TURRET_MAX turrets is refused, since only that many records can be
// given a turret description.
#include "game/world/desc/unit_desc.h"
#include "game/world/desc/unit_graphics.h"

#include <cstdint>

struct CData;
struct SpriteFrame;

constexpr int32_t HUGE_SPRITE_COUNT = 7;
constexpr int32_t TURRET_SPRITE_COUNT = 128;
constexpr int32_t HUGE_TURRET_MAX = 32;
constexpr int32_t HUGE_POINT_LISTS = 3;
constexpr int32_t HUGE_WORKERS = 2;
constexpr int32_t HUGE_ARRIVAL_NAME_SIZE = 64; // 63 characters and the terminator
constexpr int32_t HUGE_SAMPLE_SPACING = 32;    // pixels between sample points
constexpr int32_t HUGE_FULL_ARC_END = 32;      // an arc from 0 to this is the full circle
constexpr int32_t TURRET_DEFAULT_DIR_NONE = -1;
constexpr uint8_t HUGE_WORKER_DELAY_DEFAULT = 255;
constexpr int32_t HUGE_SPEED_FACTOR_ONE = 65536; // 16.16 fixed point
constexpr int32_t TURRET_BARRELS_DEFAULT = 32;

// The arrival directions of a huge kind, the order of its "file..." keys' names.
enum HugeArrival : int {
    HUGE_ARRIVAL_UP_LEFT = 0,
    HUGE_ARRIVAL_UP_RIGHT = 1,
    HUGE_ARRIVAL_DOWN_RIGHT = 2,
    HUGE_ARRIVAL_DOWN_LEFT = 3,
    HUGE_ARRIVAL_COUNT = 4,
};

// The weapon kinds of a turret.
enum TurretType : int32_t {
    TURRET_TYPE_ATG = 0,
    TURRET_TYPE_GAUB = 1,
    TURRET_TYPE_ZENIT = 2,
    TURRET_TYPE_ATG_GAUB = 3,
    TURRET_TYPE_ATG_ZENIT = 4,
};

// A place on a huge unit: where it is in the picture (x, y, as the file holds it), the same point as a
// map offset (u, v), and the arc of directions 0..31 it covers (start 0, end 32: all round).
struct HugePlace {
    int32_t x = 0, y = 0;
    int32_t u = 0, v = 0;
    int32_t arcStart = 0, arcEnd = 0;
};

// A turret place with the turret's description ("turret_%i_unit"; null for none) and its default
// direction ("turret_%i_defaultdir"; TURRET_DEFAULT_DIR_NONE for none).
struct HugeTurretRecord {
    HugePlace place;
    UnitDesc* unit = nullptr;
    int32_t defaultDir = TURRET_DEFAULT_DIR_NONE;
};

// A point of the sample grid over the box: an offset in pixels from its corner (x0, y0).
struct HugeSamplePoint {
    uint16_t x = 0, y = 0;
};

// The animation of a rail-repairing worker: a pair number and a frame delay in ticks.
struct HugeWorkerAnimation {
    uint8_t pair = 0;
    uint8_t delay = HUGE_WORKER_DELAY_DEFAULT;
};

// One axis of the sample grid over a box side of `length` pixels: the count of points and the offset
// of the first (the grid is centred; a side under 55 pixels gets one point at its middle).
struct HugeSampleAxis {
    int32_t count;
    int32_t offset;
};
HugeSampleAxis hugeSampleAxis(int32_t length);

// The direction 0..31 of a map offset (du, dv), rounded to the nearest of 32.
int32_t hugeArcDirection(int32_t du, int32_t dv);

class HugeDesc : public UnitDesc {
  public:
    explicit HugeDesc(const char* descName);
    ~HugeDesc() override;
    bool parseLine(Tokenizer& words) override;
    // Reports arrival names that are no unit description; that does not fail the link.
    bool link() override;
    [[nodiscard]] bool loadInfo() override;
    [[nodiscard]] bool loadSprites() override;
    void freeGraphics() override;
    // Moving units and static-family units ride on it.
    bool acceptsPassenger(const UnitDesc& other) const override {
        return other.hasFlag(UDF_MOVING) || other.hasFlag(UDF_STATIC);
    }
    // Null without a worker description, when a sprite load fails or memory runs out.
    Unit* createUnit() const override;

    // Steps from a unit's position to its ends along rail or water axis `dir` (0..3, taken modulo 4).
    void addExtent(int32_t dir, int32_t& x, int32_t& y) const;
    void addExtentReversed(int32_t dir, int32_t& x, int32_t& y) const;
    void subtractExtent(int32_t dir, int32_t& x, int32_t& y) const;

    const SpriteFrame* sprites[HUGE_SPRITE_COUNT] = {};
    CData* data = nullptr;  // set by loadInfo
    bool holdsData = false; // a reference on data is taken
    UnitGraphics colours;   // only its colour block
    int32_t hotValue = 0;
    int32_t boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
    int32_t frontExtent = 0, rearExtent = 0;
    HugePlace* places = nullptr; // crewPlaceCount crew places, then the rider places
    int32_t placeCount = 0;
    int32_t crewPlaceCount = 0;
    HugeTurretRecord turrets[HUGE_TURRET_MAX];
    int32_t turretCount = HUGE_TURRET_MAX;           // as read from ".inf" once it is read
    UnitHotPoint* pointLists[HUGE_POINT_LISTS] = {}; // map offsets; list 1: where units board and leave
    int32_t pointCounts[HUGE_POINT_LISTS] = {};
    HugeSamplePoint* samplePoints = nullptr; // sampleRows rows of sampleColumns, tag "huge.tofs"
    int32_t sampleColumns = 0, sampleRows = 0;
    UnitDescShot weapon{};
    UnitDesc* worker = nullptr;       // "art", or null
    int32_t engineValues[2] = {0, 0}; // 1/256 units
    int32_t speedFactor = HUGE_SPEED_FACTOR_ONE;
    int32_t fixRailTime = 0, fixRailRadius = 0;
    HugeWorkerAnimation fixRailAnimation[HUGE_WORKERS];
    uint8_t isCruiser = 0;
    ValuePair expaCrush = {0, 0};
    Desc* collisionExplosion = nullptr; // explosions
    Desc* smokeAnimation = nullptr;
    char arrivalNames[HUGE_ARRIVAL_COUNT][HUGE_ARRIVAL_NAME_SIZE] = {}; // lower case; empty: none

  private:
    void freeInfo();
};

class TurretDesc : public MovingUnitDesc {
  public:
    explicit TurretDesc(const char* descName);
    ~TurretDesc() override;
    bool parseLine(Tokenizer& words) override;
    // A kind that fires at planes leads them by its second weapon's shot speed: without a speed above
    // 0 at every skill the description is refused.
    bool link() override;
    [[nodiscard]] bool loadInfo() override;
    [[nodiscard]] bool loadSprites() override;
    void freeGraphics() override;
    // Null when a sprite load fails or memory runs out.
    Unit* createUnit() const override;

    const SpriteFrame* sprites[TURRET_SPRITE_COUNT] = {};
    CData* data = nullptr;
    bool holdsData = false;
    UnitGraphics colours;
    int32_t turretType = TURRET_TYPE_ATG;
    UnitDescShot weapon1{}, weapon2{};
    // UNIT_DIRECTIONS points per barrel, as the file holds them (tag "tur.barrel"); none until the
    // information files are read.
    int32_t barrelCount = TURRET_BARRELS_DEFAULT;
    UnitHotPoint* barrelPoints = nullptr;
};
