#pragma once
// TurretUnit ("turret"): a gun turret that a huge unit carries. It is a unit of its own (id, health,
// ammunition, morale, orders, selection), made by its huge unit at set-up and kept at a fixed offset
// from the huge unit's centre. It never moves by itself and turns only inside the arc of its place.
// It has up to two weapons; its kind says which it uses against what: the first for direct fire at
// units and points, the second for indirect fire at points or for fire at planes, led along the
// plane's flight. Several barrels share the firing, each shot leaving from the barrel that rested
// longest. It dies and goes with its huge unit; its wreck stays until then.
//
// Sources: turret_unit.cpp (set-up, lifecycle, the link to the huge unit, position, the common
// answers), turret_turn.cpp (the arc and turning), turret_targets.cpp (the target scan),
// turret_fire.cpp (aiming, the weapon change and firing), turret_actions.cpp (actions and costs),
// turret_orders.cpp (orders, the watch and repair) and turret_digest.cpp.
#include "game/units/fire_solution.h"
#include "game/units/occupancy.h"
#include "game/units/unit.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>
#include <vector>

class Avia;
class HugeUnit;
class TurretDesc;
struct UnitDescShot;

constexpr int32_t TURRET_INDEX_NONE = -1;          // index before the turret is linked to a huge unit
constexpr uint8_t TURRET_FLASH_TICKS = 32;         // a barrel's flash countdown after it fired
constexpr int16_t TURRET_WEAPON_CHANGE_TICKS = 30; // reload countdown after a change of weapon
constexpr int32_t TURRET_BORDER_CELLS = 4;      // nearer the map edge the turret takes the huge unit's cell
constexpr int32_t TURRET_SAY_TARGET_FOUND = 0;  // speech event on a new ground target
constexpr int32_t TURRET_TARGET_MIN_DAMAGE = 4; // a candidate must expect at least this damage
constexpr int32_t TURRET_SCAN_RADIUS_EXTRA = 112;
constexpr int32_t TURRET_NO_SCORE = -100000;

// The two weapons.
constexpr uint8_t TURRET_WEAPON_DIRECT = 0;
constexpr uint8_t TURRET_WEAPON_SECOND = 1;

// Indirect fire at a point (the second weapon).
constexpr UnitOrder TURRET_ORDER_INDIRECT_FIRE = ORDER_SALVO;

// The drawing record of a turret, rebuilt each frame (drawing state: the world never reads it).
struct TurretScreenRecord {
    int16_t x = 0;
    int16_t y = UNIT_RECORD_HIDDEN;
    uint32_t bars = 0; // bits 0-7 health, 8-15 skill, 16-21 ammo1, 22-27 ammo2 (63: none), 28-31 group
    uint8_t moraleBar = 0;
    uint8_t flags = 0; // bits 0-4 direction, 5 second weapon in use, 6 destroyed, 7 huge unit highlighted
};

// Record flags of a turret.
constexpr uint8_t TURRET_FLAGS_DIRECTION_MASK = 0x1F;
constexpr uint8_t TURRET_FLAGS_SECOND_WEAPON = 1u << 5;
constexpr uint8_t TURRET_FLAGS_DESTROYED = 1u << 6;
constexpr uint8_t TURRET_FLAGS_HIGHLIGHT = 1u << 7;

class TurretUnit : public Unit {
  public:
    // Common operations, in table order.
    bool isUnmanned() override; // never
    // The muzzle of barrel (value >> 16) for the current direction.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override;
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t idle() override; // stops turning
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void updateVisibility() override; // the huge unit's
    void placeOnGrid() override;
    void removeFromGrid() override;
    void addToForces(uint32_t player, uint8_t group) override; // nothing: the huge unit reports
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void tickDead() override; // nothing: the wreck stays until its huge unit goes
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) override;
    int32_t takeHit(Shot& shot, bool noDamage) override; // morale shots do nothing
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    void forgetPlane(Avia* plane) override;
    int32_t launchShot(Shot& shot) override;
    void setupFromMapRecord(const MissionUnitRecord& record) override;
    void reserveCells() override;
    void releaseCells() override;
    void digestFields(DigestSink& sink) const override;
    // The savegame record (turret_save.cpp): the common part, then the body, the link to the carrier,
    // the fire state with every barrel's countdown (as many as the description has barrels) and the
    // targets. The relocation refuses a turret whose carrier does not list it at its index.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    // The turret is the carrier's turret number `at`, by the link or, before this turret's
    // relocation, by the saved key.
    bool belongsTo(const HugeUnit& carrier, int32_t at) const;

    // The moving kinds' two operations.
    virtual void onFootprintMove() {}
    // One turning step toward wantedDirection inside the arc: -1, 0 or +1.
    virtual int32_t turnTowardWanted();

    // The link to the huge unit.
    // Belongs to the huge unit as its turret number `turretIndex`.
    void linkToHuge(HugeUnit& carrier, int32_t turretIndex);
    // Faces the direction at once, and wants to stay there.
    void setDirection(int32_t newDirection);

    // Position.
    // Map pixel position: the huge unit's centre plus the turret's place offset; the unit's own
    // position while it belongs to none.
    void pixelPosition(int32_t& x, int32_t& y) const;
    // The offset of the turret's picture from the huge unit's item; (0, 0) while unlinked.
    void drawOffset(int32_t& x, int32_t& y) const;
    // Takes the map position from the huge unit: the pixel's cell and sub-position, or the huge
    // unit's cell and the cell's middle near the map's edge. A registered turret changes cells
    // through Unit::setCell; one not yet on the map only takes the values.
    void followHuge(bool registered = true);

    // The arc.
    // The arc of the turret's place (0 and 32: the full circle).
    void arc(int32_t& start, int32_t& end) const;
    bool isFullArc() const;
    bool isInArc(int32_t dir) const;
    // The direction from the turret's pixel position to map pixel (x, y).
    int32_t directionTo(int32_t x, int32_t y) const;
    // The default direction of the turret's place.
    int32_t defaultDirection() const;

    // Weapons.
    bool attacksDirectly() const; // "atg", "atg_gaub", "atg_zenit"
    bool firesIndirectly() const; // "gaub", "atg_gaub"
    bool firesAtPlanes() const;   // "zenit", "atg_zenit"
    const UnitDescShot& weaponDesc(int32_t which) const;
    bool hasAmmoFor(int32_t which) const;
    // Indirect fire can take one more order: the second weapon's ammunition less one shot for the
    // current order and each queued indirect-fire order is still enough for one.
    bool hasAmmoForAnotherIndirectOrder() const;
    int32_t weaponReload(int32_t which) const;
    int32_t weaponMinRange(int32_t which) const;
    int32_t weaponMaxRange(int32_t which) const;
    // The huge unit can attack (the turret itself always could).
    bool hugeCanAttack() const;
    // Morale above "moralenoattack".
    bool moraleAllowsAttack() const;

    // Target choice and fire.
    // The scan of the idle watch: drops targets gone, and when due picks a plane or a ground target.
    void chooseTargets();
    // The ground part of the scan: the best target for the direct-fire gun around the turret.
    void scoreGroundTargets();
    // Aiming fills g_fireSolution; its flags.
    uint8_t aimAtUnit(Unit& target);
    uint8_t aimAtPoint(int32_t x, int32_t y, int32_t which);
    // Leads and fires at the air target; true when it fired.
    bool engagePlane();
    // Fires the last solution from the barrel that rested longest; true when a shot left.
    bool fire();
    // Turns toward the last solution's direction when it lies inside the arc.
    void turnTowardSolution();
    // The per-tick count-down of the weapon in use and the change of weapon.
    void timerStep();

    // The watch of ORDER_STOP and the orders' runs; true when the order is over.
    void watchStep();
    bool runAttackUnit();
    bool runAttackPoint(int32_t which);
    bool runRotate();

    // What drawing reads.
    bool secondWeaponInUse() const { return weapon == TURRET_WEAPON_SECOND; }
    bool isDestroyed() const { return (state & UNIT_DEAD) != 0; }
    // The palette phase while the turret blinks (highlight countdown).
    int32_t blink() const { return (highlight() / 3) & 1; }
    int32_t barrelCount() const { return static_cast<int32_t>(barrelFlash.size()); }
    // The huge unit queues, invalidates and draws its turrets (turret_draw.cpp): a turret's own queue
    // does nothing, and its own invalidate only ends the frame's queued mark.
    void invalidate() override;
    void queueDraw() override;

    const TurretDesc& turretDesc() const;

    VehicleFootprint footprint{}; // parked: the huge unit holds the cells
    uint8_t direction = 0;        // 0..31
    uint8_t wantedDirection = 0;
    uint8_t turnDelay = 0; // ticks before the next turning step, or after a shot
    HugeUnit* huge = nullptr;
    int32_t index = TURRET_INDEX_NONE; // turret number in the huge unit's description
    FireTimer timer{};
    uint16_t scanCountdown = 0;
    std::vector<uint8_t> barrelFlash; // per barrel: flash countdown, TURRET_FLASH_TICKS after it fired
    Unit* groundTarget = nullptr;     // cleared by the forgetUnit broadcast
    Avia* airTarget = nullptr;        // cleared by the forgetPlane broadcast
    uint8_t weapon = TURRET_WEAPON_DIRECT;
    uint8_t wantedWeapon = TURRET_WEAPON_DIRECT;
    uint8_t spare[2] = {};
    TurretScreenRecord screenRecord{}; // drawing state
};

// The unit as a turret; null for another kind or null.
TurretUnit* asTurret(Unit* unit);
