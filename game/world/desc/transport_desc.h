#pragma once
// The armour kinds without the armed-vehicle additions: the van ("furg": ambulance, crew and
// passenger pick-up, towing, perhaps a ladder), the supply and engineer lorry ("gruz"), the jeep, the
// rocket lorry that deploys before it fires ("katya") and the aeroplane standing on the ground
// ("plane", which takes off as an aircraft of the "avia" kind).
//
// Graphics: each kind but the plane has "<file>.col" and "<file>.pck"; the van, jeep and rocket lorry
// also read point tables from the start of "<file>.hot" (signed 32-bit x, then y, per point). The van
// and the jeep may borrow another description's graphics with "file !name", the source being of the
// same kind; the lorry and the rocket lorry load only their own.
#include "game/view/sound_ref.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/desc/unit_graphics.h"

#include <cstdint>
#include <span>

struct SpriteFrame;

constexpr int32_t FURG_SPRITE_COUNT = 256;
constexpr int32_t FURG_LADDER_SPRITE_COUNT = 512; // the ladder's pictures follow the van's own
constexpr int32_t GRUZ_SPRITE_COUNT = 160;
constexpr int32_t JEEP_SPRITE_COUNT = 160;
constexpr int32_t KATYA_SPRITE_COUNT = 256;
constexpr int32_t TOW_SPEED_ONE = 65536; // 16.16 fixed point
constexpr int32_t FURG_CREW_PICKUP_DIR = 8;
constexpr int32_t FURG_PASS_PICKUP_DIR = 16;
constexpr int JEEP_POINT_TABLES = 4; // the unit's rider offsets 0..3
constexpr int KATYA_ROCKETS = 8;
constexpr int KATYA_LAUNCH_POINTS = KATYA_ROCKETS * UNIT_DIRECTIONS; // body direction x 8 + rocket

// The lorry's worker actions, in the order of its animation tables.
enum GruzAction : int {
    GRUZ_RELOAD = 0,
    GRUZ_BUILD_EZ1,
    GRUZ_BUILD_EZ2,
    GRUZ_FIX_BRIDGE,
    GRUZ_BUILD_PONTOON,
    GRUZ_ACTION_COUNT,
};
constexpr int GRUZ_WORKERS = 2;
// A worker frame delay of this value is taken from the worker description's animation speeds at link.
constexpr uint8_t GRUZ_DELAY_FROM_WORKER = 255;
// The "ez1" and "ez2" obstacle kind lists share one table of this many bytes.
constexpr int GRUZ_OBSTACLE_CAPACITY = 32;

// A hitch point of the van as a map offset in pixels.
struct FurgHitchPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class FurgDesc : public ArmourDesc {
  public:
    explicit FurgDesc(const char* descName);
    ~FurgDesc() override;
    bool parseLine(Tokenizer& words) override;
    // The 32 hitch points from "<file>.hot"; a borrower asks its source.
    [[nodiscard]] bool loadInfo() override;
    void freeGraphics() override;
    [[nodiscard]] bool loadSprites() override;
    void graphicsLoaded(UnitDesc& source) override;
    // Soldiers, emplacements and crates ride in the van.
    bool acceptsPassenger(const UnitDesc& other) const override;
    Unit* createUnit() const override;

    // Entries of the own pack: the ladder's pictures only when the van has one.
    int32_t ownSpriteCount() const { return haveLadder ? FURG_LADDER_SPRITE_COUNT : FURG_SPRITE_COUNT; }
    // Sprite `index`, null past the loaded table (a borrower's source may have no ladder pictures).
    const SpriteFrame* sprite(int32_t index) const;

    UnitGraphics graphics;
    FurgHitchPoint hitchPoints[UNIT_DIRECTIONS] = {};
    ValuePair healDelay = {-1, -1};
    ValuePair expaHeal = {0, 0};
    int32_t towMask = 0; // bits of the "priceptypes" the van tows
    int32_t spyFurg = 0;
    int32_t towSpeed[PRICE_TYPE_CAPACITY]; // per towing type, 16.16 fixed point
    int32_t crewPickupDir = FURG_CREW_PICKUP_DIR;
    int32_t passPickupDir = FURG_PASS_PICKUP_DIR;
    uint8_t pricepAsPickup = 0; // a towed gun counts as picked up
    uint8_t haveLadder = 0;
    int32_t ladderShowTime = 0;
};

class GruzDesc : public ArmourDesc {
  public:
    explicit GruzDesc(const char* descName);
    ~GruzDesc() override;
    bool parseLine(Tokenizer& words) override;
    // Fills the worker frame delays still GRUZ_DELAY_FROM_WORKER from the worker description; fails
    // when one is left without a soldier to take it from.
    [[nodiscard]] bool link() override;
    void freeGraphics() override;
    [[nodiscard]] bool loadSprites() override;
    Unit* createUnit() const override;

    std::span<const uint8_t> ez1() const { return {obstacleKinds, static_cast<size_t>(ez1Count)}; }
    std::span<const uint8_t> ez2() const { return {obstacleKinds + ez1Count, static_cast<size_t>(ez2Count)}; }

    UnitGraphics graphics;
    int32_t scanRange = 1;
    UnitDesc* worker = nullptr; // "art": the soldier whose animations draw the workers, or null
    // Per worker and action: the animation pair (animation x 2 + crouched) and its frame delay.
    uint8_t workerAnimation[GRUZ_WORKERS][GRUZ_ACTION_COUNT] = {};
    uint8_t workerDelay[GRUZ_WORKERS][GRUZ_ACTION_COUNT];
    uint8_t obstacleKinds[GRUZ_OBSTACLE_CAPACITY] = {}; // the ez1 values, then the ez2 values
    int32_t ez1Count = 0;
    int32_t ez2Count = 0;
    ValuePair ez1BuildTime = {0, 0}, ez2BuildTime = {0, 0}, pontBuildTime = {0, 0};
    int32_t ez1BuildCost = 0, ez2BuildCost = 0, pontBuildCost = 0;
    ValuePair ammoRegenDelay[2] = {}; // 1/256 units
    ValuePair expaReload = {0, 0};
    int32_t fixRailCost = 0, fixRailTime = 0, fixRailRadius = 0;
    SoundRef reloadSound, buildObstacleSound, fixBridgeSound, buildPontoonSound;
};

class JeepDesc : public ArmourDesc {
  public:
    explicit JeepDesc(const char* descName);
    ~JeepDesc() override;
    // The four rider point tables from "<file>.hot"; a borrower asks its source.
    [[nodiscard]] bool loadInfo() override;
    void freeGraphics() override;
    [[nodiscard]] bool loadSprites() override;
    void graphicsLoaded(UnitDesc& source) override;
    Unit* createUnit() const override;

    UnitGraphics graphics;
    UnitHotPoint riderPoints[JEEP_POINT_TABLES][UNIT_DIRECTIONS] = {}; // as stored
};

class KatyaDesc : public ArmourDesc {
  public:
    explicit KatyaDesc(const char* descName);
    ~KatyaDesc() override;
    bool parseLine(Tokenizer& words) override;
    // The launch points from "<file>.hot".
    [[nodiscard]] bool loadInfo() override;
    void freeGraphics() override;
    // The own sprites, then the launch points again.
    [[nodiscard]] bool loadSprites() override;
    Unit* createUnit() const override;

    UnitGraphics graphics;
    UnitHotPoint launchPoints[KATYA_LAUNCH_POINTS] = {}; // as stored
    UnitDescShot weapon{};
    int32_t siegeSpeed = 0;
    uint8_t katyaTypeGaub = 0; // fires like a howitzer
    SoundRef siegeSound, unsiegeSound;
};

class PlaneDesc : public ArmourDesc {
  public:
    explicit PlaneDesc(const char* descName);
    ~PlaneDesc() override;
    bool parseLine(Tokenizer& words) override;
    void release() override;
    // The armour link, then the aircraft description named by "planeform".
    [[nodiscard]] bool link() override;
    // The aircraft description's sprites; the plane has no graphics of its own.
    [[nodiscard]] bool loadSprites() override;
    // Anything of the static family (soldiers, crates, emplacements, paratroopers) boards the plane.
    bool acceptsPassenger(const UnitDesc& other) const override { return other.hasFlag(UDF_STATIC); }
    Unit* createUnit() const override;

    char* planeFormName = nullptr; // owned until link resolves it
    Desc* aircraft = nullptr;      // of the "avia" kind, or null
    int32_t reloadTime = 1;
    uint8_t bigPressRange = 1;
    Desc* collisionExplosion = nullptr; // of the "explosions" kind, or null
};
