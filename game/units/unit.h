#pragma once
// Unit: the root of every object that stands on the battlefield grid. It holds the record that every
// unit class shares (fields in their fixed order), the state bits, the coordinate helpers and the
// table of common operations, as virtual functions in table order, with the root behaviour that the
// classes inherit. Slots that other subsystems fill (the kinds' own bodies, drawing, savegames) do the
// harmless least until they are built (see pending.cpp) and never report a success that a caller
// relies on.
#include "game/units/action_target.h"
#include "game/units/order_pool.h"
#include "game/units/unit_container.h"
#include "game/units/unit_handle.h"
#include "game/units/unit_order.h"
#include "game/units/unit_saved_refs.h"

#include <cstdint>
#include <memory>

class Avia;
class DigestSink;
class SaveIn;
class SaveOut;
class Stream;
class UnitDesc;
struct FlagSet96;
struct MarchGroup;
struct Route;
struct Shot;
struct SoundRef;
struct TargetQuery;
struct UnitStatusInfo;
struct BuildingStripInfo;
struct UnitDescShot;
struct MissionSoldierRecord;
struct MissionUnitRecord;

// State bits.
constexpr uint16_t UNIT_DEAD = 1u << 0;
constexpr uint16_t UNIT_MOVING = 1u << 1;
constexpr uint16_t UNIT_TURNING = 1u << 2;
constexpr uint16_t UNIT_COMMAND_SELECTED = 1u << 3;
constexpr uint16_t UNIT_HOLD_POSITION = 1u << 4;
constexpr uint16_t UNIT_HOLD_FIRE = 1u << 5;
constexpr uint16_t UNIT_BEING_SUPPLIED = 1u << 6;
constexpr uint16_t UNIT_NO_ENEMY_NEAR = 1u << 7;
constexpr uint16_t UNIT_SELECTED = 1u << 8;
constexpr uint16_t UNIT_HAS_DRAWN_ITEMS = 1u << 9;
constexpr int UNIT_HIGHLIGHT_SHIFT = 10;
constexpr uint16_t UNIT_HIGHLIGHT_MASK = 0xFu << UNIT_HIGHLIGHT_SHIFT; // countdown 0..15
constexpr uint16_t UNIT_HIGHLIGHT_FULL = 15;
constexpr int UNIT_OFFICER_SHIFT = 14;
constexpr uint16_t UNIT_OFFICER_MASK = 0x3u << UNIT_OFFICER_SHIFT; // countdown 0..3

// Owner of no unit that stores it: "no attacker" in lastAttackerOwner.
constexpr uint8_t UNIT_LAST_ATTACKER_NONE = 12;
constexpr uint16_t UNIT_TICKS_SINCE_HIT_MAX = 65535;
constexpr uint8_t UNIT_ATTACKER_AGE_LIMIT = 200; // the attacker memory is dropped beyond it
constexpr int UNIT_SPEECH_EVENT_COUNT = 5;
constexpr int32_t UNIT_SPEECH_NATION_NONE = -1;

// Map plane: 32 pixels per cell on both axes, positions inside a cell in 1/256 pixel.
constexpr int32_t CELL_PIXELS = 32;
constexpr int SUB_PIXEL_SHIFT = 8;

// servicePoint kinds.
constexpr int32_t SERVICE_POINT_CELL_UNIT = 1;
constexpr int32_t SERVICE_POINT_VEHICLE = 2;

// canDoAction and performOnTarget answers.
constexpr int32_t ACTION_POSSIBLE = 2;
constexpr int32_t ACTION_IMPOSSIBLE = 0;
// actionCost answers.
constexpr int32_t ACTION_COST_NO_COMMANDS = 0x7FFFFFFF;
constexpr int32_t ACTION_COST_IMPOSSIBLE = 1000000;
// goalPoint answers.
constexpr int32_t GOAL_NONE = -1;

// The root sight rule: the description's "sight" pair plus a bonus, each scaled by the weather's
// visibility on its own, at least 1 and at most 31 cells.
int32_t unitSightRange(const Unit& unit, int32_t bonus);

// Octagonal distance: max(|dx|, |dy|) + min(|dx|, |dy|) / 2.
int32_t octagonalDistance(int32_t dx, int32_t dy);

// Whether a unit that goes to a new owner passes between hostile and not hostile for an owner: the
// owner's units then drop what they keep of it (targets, goals, the attacker memory).
bool turnsHostilityFor(uint32_t owner, const Unit& unit, uint32_t newOwner);

// An escaped crew member of a soldier description: a new unit of the unit's owner on the nearest
// free half-cell around it, sent a short way off; nothing when there is no room.
void spawnSoldierNear(Unit& unit, const UnitDesc* desc);

// The block from which a unit's common fields are initialised.
struct UnitInitRecord {
    uint8_t squad = 0;
    uint8_t missionTag = 0;
    uint16_t health = 0;
    uint16_t experience = 0;
    uint16_t ammo1 = 0;
    uint16_t ammo2 = 0;
    int16_t morale = 0;
    uint32_t x = 0;         // pixels
    uint32_t y = 0;         // pixels
    uint32_t direction = 0; // families take their body direction from the low 5 bits
};

class Unit {
  public:
    Unit();
    virtual ~Unit(); // frees the container's arrays
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // Pixel position on the map plane.
    int32_t pixelX() const { return cellX * CELL_PIXELS + (subX >> SUB_PIXEL_SHIFT); }
    int32_t pixelY() const { return cellY * CELL_PIXELS + (subY >> SUB_PIXEL_SHIFT); }
    uint16_t highlight() const { return (state & UNIT_HIGHLIGHT_MASK) >> UNIT_HIGHLIGHT_SHIFT; }
    uint16_t officerInfluence() const { return (state & UNIT_OFFICER_MASK) >> UNIT_OFFICER_SHIFT; }

    // The skill that scales a unit's abilities, 0..32768: morale plus experience, clamped; under an
    // officer's influence at least 3277, plus half the experience.
    int32_t effectiveSkill() const;
    // base + effective skill x spread / 32768 of a description's value pair.
    int32_t skillValue(int32_t base, int32_t spread) const;
    // The per-tick step that every class's tick calls first.
    void baseTick();
    // Moves the unit's registration from its cell's unit chain to the chain of another cell.
    void setCell(int32_t x, int32_t y);
    // The map zone (0..63) of the unit's cell; 0 off the map.
    int32_t zone() const;

    // Launches a shot of this unit with one of its weapons: a shot aimed at a unit flies to where that
    // unit is now, as seen from here; speed, accuracy and range at the unit's skill. Answers 1.
    int32_t fireShotFromDesc(Shot& shot, const UnitDescShot& weapon, int32_t firstStep);

    // The order driver that every class's tick calls: takes queued orders into the current order,
    // starts them and runs the current one.
    void processOrders();

    // The common operations, in table order.
    virtual int32_t marchSpeed();
    virtual bool isUnmanned();
    virtual void highlightOccupant(bool on, uint32_t occupantId);
    virtual bool hasHighlightedOccupant();
    virtual bool isSelected();
    virtual void riderOffset(int32_t value, int32_t& dx, int32_t& dy);
    virtual const SoundRef* loopSound();
    virtual bool isInSelectionGroup(uint8_t group, bool includeOccupants);
    virtual void listActions(FlagSet96& actions);
    virtual int32_t classifyTarget(const TargetQuery& query);
    virtual int32_t performOnTarget(const TargetQuery& query, int32_t action);
    virtual int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target);
    virtual int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued);
    virtual bool isVisibleToLocalPlayer();
    virtual bool isOwnedBy(uint32_t player);
    virtual bool isAlive();
    virtual bool isTargetable();
    virtual bool isSeenBy(uint32_t player);
    virtual bool isVisibleEnemyOf(uint32_t player);
    virtual bool isVisibleTargetFor(uint32_t player);
    virtual void aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance);
    virtual void approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy);
    virtual void hitPoint(int32_t shooterX, int32_t shooterY, int32_t& x, int32_t& y, int32_t& sizeClass);
    virtual int32_t expectedDamage(int32_t hitType, int32_t damage);
    virtual void relationToLocalPlayer(uint32_t (&words)[3]);
    // Fills the status panel's record; true when the unit is unmanned.
    virtual bool statusInfo(UnitStatusInfo& info);
    virtual int32_t selectionType();
    virtual void listOccupants();
    virtual int32_t occupantPlaceTag(uint32_t occupantId);
    // The zipline strip's view of a building; false for every unit that is not one.
    virtual bool buildingStripInfo(BuildingStripInfo& info);
    virtual bool canMove();
    virtual bool canAttack();
    virtual bool canPassengersEnter(Unit* target);
    virtual bool setOwner(uint32_t newOwner);
    virtual int32_t groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group);
    virtual void enterCell(int32_t x, int32_t y);
    virtual void leaveCell(int32_t x, int32_t y);
    virtual uint16_t queueOrder(UnitOrder order, uint32_t argument1, uint32_t argument2);
    virtual uint16_t queueOrderAt(UnitOrder order, uint16_t x, uint16_t y, Unit* target);
    virtual uint16_t pushOrder(UnitOrder order, uint32_t argument1, uint32_t argument2);
    virtual uint16_t pushOrderAt(UnitOrder order, uint16_t x, uint16_t y, Unit* target);
    virtual void clearOrders();
    virtual int32_t idle();
    virtual bool startOrder();
    virtual bool runOrder(UnitOrder current);
    virtual bool setHoldFire(bool on);
    virtual bool setHoldPosition(bool on);
    virtual void setAltMode(bool on);
    // Whether the alternative mode that setAltMode switches is on; the root has none.
    virtual bool altModeOn();
    virtual void noticeAttacker(Unit* hitUnit, Unit* attacker);
    virtual void makeWay(int32_t x, int32_t y);
    virtual int32_t sightRange();
    virtual void revealFog();
    virtual void updateVisibility();
    virtual void placeOnGrid();
    virtual void removeFromGrid();
    virtual Unit* leadUnit();
    virtual void countIntoStats();
    virtual void addToForces(uint32_t player, uint8_t group);
    virtual void initFromRecord(const UnitInitRecord& record);
    virtual void putOnMap();
    virtual void takeOffMap(bool quiet);
    virtual void tick();
    virtual void tickDead();
    virtual void onOwnerChanged(uint32_t newOwner);
    virtual void die(uint32_t flags, uint32_t killerOwner);
    virtual void onPlayerRemoved(uint32_t player);
    virtual const SoundRef* selectSound(int32_t skill);
    virtual const SoundRef* orderAckSound(int32_t skill, UnitOrder order);
    virtual void sayEvent(int32_t event, int32_t nation);
    virtual void say(int32_t event);
    virtual void periodicEffects();
    virtual void trampleAnimats();
    virtual void setSquad(uint8_t value);
    virtual int32_t speechNation();
    virtual int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage);
    virtual int32_t takeHit(Shot& shot, bool noDamage);
    virtual int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner);
    virtual void addExperience(int32_t amount);
    virtual int32_t supplyNeed(Unit* supplier, int32_t& priority);
    virtual int32_t takeSupply(Unit* supplier);
    // Where a supplier coming from pixel (x, y) must stand to serve the unit, and the kind of that
    // point: SERVICE_POINT_CELL_UNIT for a unit standing on one cell (the root: its own pixel position),
    // SERVICE_POINT_VEHICLE for a vehicle. A huge unit answers in cells.
    virtual void servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind);
    virtual void adjustStat(int32_t kind, bool raise, int32_t percent);
    virtual bool changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner);
    virtual void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId);
    virtual void forgetUnit(Unit* unit);
    virtual void forgetPlane(Avia* plane);
    virtual void onUnitIdChanged(uint16_t oldId, uint16_t newId);
    virtual bool isAtEntryCell(Unit* unit);
    virtual void approachEntryCell(Unit* unit);
    virtual bool isReadyToTakeIn(Unit* unit);
    virtual void prepareToTakeIn(Unit* unit);
    virtual void takeIn(Unit* unit);
    virtual bool isReadyToHitch(Unit* gun);
    virtual void prepareToHitch(Unit* gun);
    virtual void hitch(Unit* gun);
    virtual void unhitched();
    // Where a towed gun hooks on, as a map-pixel offset from the unit for its body direction; the
    // root has no hitch and answers its own position (0, 0).
    virtual void hitchPoint(float& x, float& y);
    virtual int32_t launchShot(Shot& shot);
    virtual void invalidate();
    virtual void queueDraw();
    virtual void drawLayer1();
    virtual void drawLayer2();
    virtual void drawLayer3();
    virtual void drawLayer4();
    virtual void drawLayer5();
    virtual void drawOverlay();
    virtual void drawSpecial();
    virtual void plotOnMinimap(int32_t x, int32_t y, int32_t unused);
    virtual void plotOnOverview(int32_t x, int32_t y);
    virtual void updateOwnStatus(int32_t value);
    // The unit's savegame record: read into a unit just made for it, before any reference is mapped.
    [[nodiscard]] virtual bool load(SaveIn& in);
    virtual void setupFromMapRecord(const MissionUnitRecord& record);
    virtual void setupFromMapRecordAt(const MissionUnitRecord& record, int32_t x, int32_t y,
                                      int32_t direction);
    // The adders take a description whose graphics they may still have to load.
    virtual void addMapPassenger(const MissionSoldierRecord& record);
    virtual void addPassengerRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc);
    virtual void addMapCrew(const MissionSoldierRecord& record);
    virtual void addCrewRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc);
    virtual bool isInSquad(uint8_t value);
    virtual void aiTick(int32_t value);
    virtual int32_t currentSpeed();
    virtual int32_t movePriority();
    virtual void reserveCells();
    virtual void releaseCells();
    virtual int32_t goalPoint(int32_t& x, int32_t& y);
    virtual bool planRoute(int32_t goalX, int32_t goalY);
    virtual Route* route();
    // The unit's savegame record; false when a write failed or the unit's kind cannot be saved.
    [[nodiscard]] virtual bool save(SaveOut& out);
    // Maps the keys the loaded record kept, once every section is read; false refuses the load.
    [[nodiscard]] virtual bool relocate();
    // Hands the fields of the world that the class holds to a digest (digest_sink.h); each class adds
    // its own after its base's.
    virtual void digestFields(DigestSink& sink) const;

    // The common record, in its fixed order.
    const UnitDesc* desc = nullptr; // never null while the unit lives
    uint16_t id = 0;                // owner * 1024 + 1..1022
    Unit* nextUnit = nullptr;       // next unit of the global unit list (newest first)
    Unit* nextInCell = nullptr;     // next unit registered on the same map cell
    Unit* nextInList = nullptr;     // link of short-lived unit lists (groups, square queries)
    Unit* attacker = nullptr;       // the last hostile unit that hit or was seen shooting at it
    uint16_t state = 0;
    uint8_t owner = 0;       // 0..11, or 12 for nobody
    uint8_t drawnOwner = 0;  // the owner whose colours the unit was last drawn in
    uint8_t attackerAge = 0; // ticks since the attacker was last confirmed
    uint16_t attackerDamage = 0;
    uint16_t ticksSinceHit = UNIT_TICKS_SINCE_HIT_MAX;
    uint8_t seenBy = 0;   // bit n: side n sees the unit
    uint8_t fogPhase = 0; // tick mod 64 at which the unit reveals the fog around it
    UnitOrder order = ORDER_STOP;
    uint32_t orderPoint = 0;               // packOrderPoint(x, y), or a plain value
    UnitHandle orderTarget{};              // a unit when orderTargetsUnit(order), else a plain value
    uint16_t orderQueue = ORDER_NODE_NONE; // head of the queue in g_orderPool
    int16_t cellX = 0, cellY = 0;
    int16_t subX = 0, subY = 0; // inside the cell, 1/256 pixel
    uint16_t health = 0;        // read as signed
    uint16_t ammo1 = 0, ammo2 = 0;
    uint16_t experience = 0; // Q15
    uint8_t missionTag = 0;
    uint8_t selectionGroup = 0; // the player's numbered group + 1; 0 none
    uint8_t lastAttackerOwner = UNIT_LAST_ATTACKER_NONE;
    uint32_t lastHitTick = 0;
    uint32_t speechTimers[UNIT_SPEECH_EVENT_COUNT] = {};
    int16_t morale = 0;
    MarchGroup* marchGroup = nullptr;
    uint32_t savedMarchGroup = 0; // the group's saved identity, from loading until relocateMarchGroups
    uint8_t squad = 0;
    uint32_t aiFlags = 0;
    Unit* aiUnit = nullptr;
    UnitContainer container{};
    // The record's keys between load and relocate; null otherwise.
    std::unique_ptr<UnitSavedRefs> savedRefs;

    // The parts of the savegame record that every class writes first: the 101-byte common block
    // and the container record. False when a write failed, or the read was refused.
    [[nodiscard]] bool saveCommon(SaveOut& out) const;
    [[nodiscard]] bool loadCommon(SaveIn& in);
    // Maps the keys of the common part; the classes' relocate calls it first. False when the order
    // queue head is no chain of the order pool.
    [[nodiscard]] bool relocateCommon();

  private:
    // Takes queued orders into the current order until one starts (true); idle when none does.
    bool startNextOrder();
};
