#pragma once
// HugeUnit ("huge"): a wagon of an armoured train on rails, or a ship. It covers a rectangle of many map
// cells, moves only along the map's x or y axis as part of a TrainConsist, carries turret units at the
// places of its description and guns of its own at fixed mounts, and holds a crew and passengers.
// A description with "iscruiser" is a ship. Huge units come only through the depot arrival (create,
// initFromRecord, crew, TrainConsist::addWagon, putOnMap) and savegames, never from map records.
//
// Where huge units cross, they share cells: the map's huge cover layer names the unit on top of a cell,
// and each unit's entry for that cell names the unit below it (0 ends the chain).
//
// Sources: huge_unit.cpp (set-up, lifecycle, owner, queries), huge_footprint.cpp (the cells it covers
// and the chains), huge_drive.cpp (tick, drive and follow steps, footprint test, crush check, trace and
// smoke), huge_turrets.cpp (the turrets it carries), huge_digest.cpp; train_consist.cpp.
#include "game/units/fire_solution.h"
#include "game/units/unit.h"
#include "game/view/view.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class HugeDesc;
struct TrainConsist;

constexpr uint8_t HUGE_WORKER_HIDDEN = 255; // worker animation: no worker shown
constexpr int32_t HUGE_MARCH_SPEED = 32767; // no march limit
constexpr int32_t HUGE_NO_AIM_DISTANCE = 0x7fffffff;
constexpr int32_t HUGE_APPROACH_ENTRY = 3;     // approachCell mode: the nearest entry point's cell
constexpr int32_t HUGE_APPROACH_SERVICE = 5;   // approachCell mode of the service point: its own cell
constexpr int32_t HUGE_CRUSH_BLOCK_REACH = 28; // pixels: a unit that cannot be crushed stops the train
constexpr int32_t HUGE_CRUSH_KILL_REACH = 20;  // pixels: a unit that can be crushed dies
constexpr int32_t HUGE_CRUSH_DAMAGE = -19999;
constexpr uint32_t HUGE_CRUSH_DIE_FLAGS = 2;
constexpr uint32_t HUGE_LAST_TURRET_OWNER = 12; // owners above it get no turrets at set-up

// Answers of the drive step (the module-wide path status).
constexpr int32_t HUGE_DRIVE_MOVING = 0;
constexpr int32_t HUGE_DRIVE_ARRIVED = 2;
constexpr int32_t HUGE_DRIVE_STOPPED = 3;
constexpr int32_t HUGE_DRIVE_BLOCKED = 4;

// Findings of the footprint test, the first cell's finding deciding.
constexpr int32_t HUGE_WAY_FREE = 0;
constexpr int32_t HUGE_WAY_TERRAIN = 1;  // blocked ground, obstacle, crater or a known mine
constexpr int32_t HUGE_WAY_OCCUPIED = 2; // a wreck or a fully occupied cell
constexpr int32_t HUGE_WAY_END_ON = 3;   // end to end with another consist on the same axis
constexpr int32_t HUGE_WAY_SIDE_ON = 4;  // overlapping a wagon on the other axis

// A rectangle of cells, inclusive; empty when x1 < x0.
struct HugeCellRect {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool isEmpty() const { return x1 < x0 || y1 < y0; }
    int32_t cellCount() const { return isEmpty() ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

// A cell the unit covers and the id of the huge unit below it there (0 none).
struct HugeCellEntry {
    uint32_t key = 0; // x + y * 65536
    uint16_t below = 0;
};
constexpr uint32_t hugeCellKey(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * 65536u;
}

// The state of one gun mount.
struct HugeGunState {
    FireTimer timer{};
    Unit* target = nullptr; // cleared by the forgetUnit broadcast
    uint8_t flash = 0;      // muzzle-flash countdown
    uint8_t lastDirection = 0;
};

// A track worker in the huge unit's drawing record: its screen offset from the unit and its figure.
constexpr int8_t HUGE_WORKER_ENTRY_HIDDEN = -127;
struct HugeWorkerEntry {
    int8_t dx = 0;
    int8_t dy = HUGE_WORKER_ENTRY_HIDDEN;
    uint16_t frameCode = 0; // bits 0-2 facing, 3-8 frame, 9-15 animation
};

// The huge unit's drawing record (drawing state: the world never reads it).
struct HugeScreenRecord {
    int16_t x = 0;
    int16_t y = -32000; // hidden
    // Bits 0-7 health bar (255 no bars), 8-11 key group, 12 highlighted, 13 damaged, 14 destroyed.
    uint32_t flags = 0xFF;
    uint16_t moraleByte = 0xFF; // low byte: the morale bar of the local player's unit, else 255
    HugeWorkerEntry workers[2];
};

class HugeUnit : public Unit {
  public:
    ~HugeUnit() override; // a wagon freed while still in a consist leaves it

    // Common operations, in table order.
    int32_t marchSpeed() override;
    // The sample point nearest to (x, y) and its octagonal distance.
    void aimPoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& distance) override;
    void approachCell(int32_t x, int32_t y, int32_t mode, int32_t& cx, int32_t& cy) override;
    bool setOwner(uint32_t newOwner) override; // keeps every cell chain working under the new id
    int32_t idle() override;                   // the head brakes
    void revealFog() override;
    void placeOnGrid() override;
    void removeFromGrid() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void tickDead() override;
    void onOwnerChanged(uint32_t newOwner) override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void periodicEffects() override; // trace and smoke while moving
    int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) override;
    void servicePoint(int32_t x, int32_t y, int32_t& px, int32_t& py, int32_t& kind) override; // in cells
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    void onUnitIdChanged(uint16_t oldId, uint16_t newId) override; // replaceHugeId
    int32_t launchShot(Shot& shot) override;
    void setupFromMapRecord(const MissionUnitRecord& record) override; // huge units come by depot only
    int32_t currentSpeed() override;
    int32_t movePriority() override;
    void reserveCells() override;
    void releaseCells() override;
    // The savegame record (huge_save.cpp): the common part, then the place and the cells, the gun
    // mounts, the wagon links, the turrets (as many as the description has) and the repair state.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    // Maps the record's keys; refuses when a listed turret does not name this unit as its carrier
    // at its place in the list.
    [[nodiscard]] bool relocate() override;
    void digestFields(DigestSink& sink) const override;
    // The computer player's think step on the tick's phase (0..15).
    void aiTick(int32_t phase) override;
    // Drawing (huge_draw.cpp, huge_draw_layers.cpp): the huge unit queues, invalidates and draws its
    // turrets inside its own items.
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadows
    void drawLayer3() override; // lower picture, or a track worker
    void drawLayer4() override; // muzzle flashes, upper picture and turrets
    void drawOverlay() override;

    // The huge unit's own operations.
    // Moves the centre to (x, y) in 24.8 pixels, its cells with it.
    virtual void moveTo(int32_t x, int32_t y);
    virtual int32_t turnTowardWanted() { return 0; }
    // The extent rectangle moved to pixel (x, y), in cells, kept off the 4-cell border.
    virtual void cellRectAt(int32_t x, int32_t y, HugeCellRect& rect) const;
    // The cell of the centre, kept off the 4-cell border.
    virtual void centreCell(int32_t& x, int32_t& y) const;

    // Operations other parts call.
    // The centre in whole map pixels.
    void pixelPosition(int32_t& x, int32_t& y) const {
        x = centreX();
        y = centreY();
    }
    int32_t centreX() const { return posX >> SUB_PIXEL_SHIFT; }
    int32_t centreY() const { return posY >> SUB_PIXEL_SHIFT; }
    void addHotSpot(int32_t mount, int32_t& x, int32_t& y) const;
    void addGunFireOffset(int32_t mount, int32_t& x, int32_t& y) const;
    void addTurretOffset(int32_t turret, int32_t& x, int32_t& y) const;
    void addTurretDrawOffset(int32_t turret, int32_t& x, int32_t& y) const;
    // Start and end direction of a turret's arc; 0 and 32 for the full circle.
    void turretArc(int32_t turret, int32_t& start, int32_t& end) const;
    // The turret's default direction: the description's, or the middle of its arc.
    int32_t turretDefaultDirection(int32_t turret) const;
    // With turnNow the turret faces its default direction when that lies inside its arc.
    void resetTurretDirection(int32_t turret, bool turnNow);
    // The lower id of this unit's entry for cell (x, y), 0 when it has none; the entry's index too.
    uint16_t findCellValue(int32_t x, int32_t y, int32_t* index = nullptr) const;
    // Empties the entry of a turret that goes away.
    void forgetTurret(const Unit* turret);
    // Every cell entry whose lower id is oldId names newId.
    void replaceHugeId(uint16_t oldId, uint16_t newId);

    // Takes the footprint out of the occupancy layer and every chain, then puts it at pixel (x, y)
    // on top of every cell.
    void registerFootprint(int32_t x, int32_t y);
    // Out of the chains where another huge unit shares the cell; a wreck stays registered where alone.
    void leaveCellChains();
    // The head's drive step toward the stop point: HUGE_DRIVE_*.
    int32_t driveStep();
    // What stands in the way of the footprint at pixel (x, y): HUGE_WAY_*.
    int32_t testFootprint(int32_t x, int32_t y);
    // This unit at pixel (x, y) against a wagon of another consist: 0 clear, 1 end to end, 2 side on.
    int32_t wagonTest(int32_t x, int32_t y, const HugeUnit& wagon) const;
    // Pulled nose to tail behind the wagon ahead.
    void followStep();
    // The units in the front corner cell and the cell ahead: crushable ones near the front die, others
    // near it stop the train; true when the train is blocked.
    bool crushCheck();
    // The turrets at set-up, for owners up to 12.
    void createTurrets(const UnitInitRecord& record);

    const HugeDesc& hugeDesc() const;
    // The most entries the cell list can hold: the cells the description's extent covers wherever it
    // stands.
    size_t cellListRoom() const;
    // The turret is this unit's turret number `at`, by the link or, before this unit's relocation,
    // by the saved key.
    bool listsTurret(const Unit& turret, int32_t at) const;
    bool isHead() const;
    bool isOnMap() const { return !cellRect.isEmpty(); }

    // Orders and the actions offered to the interface (huge_orders.cpp, huge_actions.cpp).
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    bool isReadyToTakeIn(Unit* unit) override;
    void prepareToTakeIn(Unit* unit) override;
    void takeIn(Unit* unit) override;
    // Hits and capture (huge_hits.cpp).
    int32_t takeHit(Shot& shot, bool noDamage) override;
    bool changeMorale(int32_t delta, uint32_t flags, uint32_t newOwner) override;

    bool isTail() const;
    // Where the occupant (a passenger index, or a crew index + HUGE_CREW_OCCUPANT) can get out near the
    // map pixel point: published in g_exitPlace; false when no place is free.
    bool findExitPoint(int32_t occupant, int32_t targetX, int32_t targetY);
    // A move stopped in front of a crater: when the crater just ahead can be repaired, the current
    // order is saved and the repair pushed before it; true when it was.
    bool repairCraterAhead();
    // Nobody is left aboard: orders cleared, experience 0, owned by nobody, holding fire.
    void abandon();
    // The gun mounts' target scan and their fire (huge_guns.cpp).
    void chooseGunTargets();
    void fireGuns();
    // Whether the direction 0..31 lies in the mount's arc.
    bool mountCovers(int32_t mount, int32_t direction) const;
    // The gun's ammunition counter holds a shot.
    bool hasGunAmmo() const;

    int16_t worker1X = 0, worker1Y = 0;
    int16_t worker2X = 0, worker2Y = 0;
    uint8_t worker1Sector = 0, worker2Sector = 0;
    uint8_t worker1Anim = HUGE_WORKER_HIDDEN, worker1Frame = 0;
    uint8_t worker2Anim = HUGE_WORKER_HIDDEN, worker2Frame = 0;
    uint32_t aiWaitTicks = 0;
    FlagSet96 passengerMarks{}; // local: the interface's marks for a selected unit
    int32_t posX = 0, posY = 0; // centre, 24.8 map pixels
    HugeCellRect cellRect{};
    std::vector<HugeCellEntry> cellList;
    std::vector<HugeGunState> gunStates;
    uint16_t scanCountdown = 0;
    TrainConsist* consist = nullptr;
    HugeUnit* ahead = nullptr;  // toward the head
    HugeUnit* behind = nullptr; // toward the tail
    std::vector<Unit*> turrets; // per turret of the description; null where none
    int32_t repairCountdown = 0;
    int16_t savedX = 0, savedY = 0; // order point to resume after a repair; 0, 0 none
    uint32_t savedOrder = 0;
    uint32_t savedTarget = 0;
    HugeScreenRecord screenRecord{}; // drawing state

    // The keys of a loaded record until its relocation maps them; null otherwise.
    struct SavedLinks {
        std::vector<uint32_t> gunTargets;
        uint32_t consist = 0;
        uint32_t behind = 0;
        uint32_t ahead = 0;
        std::vector<uint32_t> turrets;
    };
    std::unique_ptr<SavedLinks> savedLinks;

    // Restores everything the stored records of the unit and its turrets cover and hides them: the
    // unit leaves the map.
    void hideFromScreen();

  private:
    void hideWorkers();
    // The footprint leaves the occupancy layer and every chain; no cells are covered afterwards.
    void leaveFootprint();
};

// Orders of the huge unit that have no common name.
constexpr UnitOrder HUGE_ORDER_UNCOUPLE = 32;  // order point x: the side 0 or 1
constexpr UnitOrder HUGE_ORDER_FIXCRATER = 38; // repair the track at the order point (pixels)
// Actions of the huge unit that have no common name.
constexpr int32_t HUGE_ACTION_DRIVE = 1;
constexpr int32_t HUGE_ACTION_FIX_TRACK = 13;
constexpr int32_t HUGE_ACTION_COUPLE = 36;
constexpr int32_t HUGE_ACTION_UNCOUPLE = 37;
// Interface command codes the huge unit offers besides the common ones.
constexpr int32_t HUGE_COMMAND_DRIVE = 26;
constexpr int32_t HUGE_COMMAND_COUPLE = 27;
constexpr int32_t HUGE_COMMAND_UNCOUPLE_0 = 28;
constexpr int32_t HUGE_COMMAND_UNCOUPLE_1 = 29;
constexpr int32_t HUGE_COMMAND_FIX_TRACK = 40;
constexpr int32_t HUGE_CREW_OCCUPANT = 100; // occupant numbers from here on name crew records
constexpr int32_t HUGE_REPAIR_CREW = 2;     // crew members a track repair needs
constexpr uint8_t HUGE_FLASH_TICKS = 32;    // muzzle flash after a mount fires

// The unit of an id as a huge unit; null for a free id or another kind.
HugeUnit* hugeUnitById(uint16_t id);
