#pragma once
// "furg": the van. A wheeled vehicle that carries crew and passengers, tows a gun with its crew riding
// inside, heals the wounded soldiers it carries and, as a scout van ("spyfurg"), stays hidden from the
// enemy until one comes close. It has no weapon.
//
// Sources: furg_unit.cpp (set-up, tick, speed, decay, the common answers), furg_actions.cpp (what
// the interface may do with it), furg_orders.cpp (its orders: idle, unloading, hitching, letting one
// out), furg_exit.cpp (the take-in geometry and the exit search), furg_heal.cpp (healing), furg_scout.cpp
// (the hidden scout van), furg_tow.cpp (its side of towing, over the towers' shared steps in
// towing.h), furg_ai.cpp (the computer player's think), furg_draw.cpp (drawing) and furg_digest.cpp.
#include "game/kinds/transport/transport_screen.h"
#include "game/units/vehicle.h"

#include <cstdint>

class FurgDesc;

class FurgUnit : public Vehicle {
  public:
    // Common operations, in table order.
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    bool isVisibleEnemyOf(uint32_t player) override;
    void approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) override;
    int32_t selectionType() override;
    void listOccupants() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void updateVisibility() override;
    void placeOnGrid() override;
    void removeFromGrid() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t takeHit(Shot& shot, bool noDamage) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    void forgetUnit(Unit* unit) override;
    bool isReadyToTakeIn(Unit* unit) override;
    void prepareToTakeIn(Unit* unit) override;
    void takeIn(Unit* unit) override;
    bool isReadyToHitch(Unit* gun) override;
    void prepareToHitch(Unit* gun) override;
    void hitch(Unit* gun) override;
    void unhitched() override;
    void hitchPoint(float& x, float& y) override;
    void aiTick(int32_t phase) override; // furg_ai.cpp
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadow
    void drawLayer3() override; // the second frame set
    void drawLayer4() override; // the first frame set
    void drawOverlay() override;
    // The savegame record: the vehicle's, then the towed gun's key, the healing countdown, the
    // computer player's countdowns, the exposure and the ladder's timer; the gun must name the van as its
    // tower after relocation.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using Vehicle::relocate;
    void digestFields(DigestSink& sink) const override;
    // The towed gun's savegame key, from the link or, between load and relocation, from the saved keys.
    uint32_t towedSaveKey() const;

    // Vehicle operations.
    int32_t moveSpeed(bool useMarch) override;
    void vanish() override; // leaving the battlefield: the towed gun goes with the van

    // The van's own steps.
    // Exit search for occupant i (passengers 0..99, crew 100 + index) toward a target point (none when
    // hasTarget is false) with a turn limit; publishes the winner as the exit place, whose misalignment
    // holds the turn (0..16) the van needs before the occupant gets out. True when found.
    bool findExit(int32_t occupant, bool hasTarget, int32_t targetX, int32_t targetY, int32_t turnLimit);
    // Healing of the wounded soldier passengers, once a tick.
    void healStep();
    // The hidden scout van: the proximity scan of a tick, and the check whether a hostile side sees it.
    void scoutScan();
    void exposureCheck();
    // ORDER_UNLOAD with a towed gun: drive to the point, roll one cell on, put the gun down. True while
    // the order goes on.
    bool runPutDown();
    // ORDER_PRICEP: drive up to the gun and have it hitch. True while the order goes on.
    bool runHitchOrder();
    // ORDER_STOP's run: an immobile van unloads its passengers behind itself; an idle van mends.
    void runIdle();
    // ORDER_UNLOAD without a gun and ORDER_LET_ONE_OUT. True while the order goes on.
    bool runUnloadPassengers();
    bool runLetOneOut();
    // The turn an exit may need before somebody gets out: 3, or 4 for an immobile van.
    int32_t exitTurnLimit() const;
    // The ladder shows while people get in or out.
    void restartLadder();
    // A van without crew whose last passenger left belongs to nobody, holds fire and forgets its
    // experience.
    void becomeOwnerlessWhenEmpty();

    const FurgDesc& furgDesc() const;
    bool isTowing() const { return towed != nullptr; }
    bool isScout() const;

    Unit* towed = nullptr; // the gun being towed; cleared by the forgetUnit broadcast
    uint8_t healCountdown = 0;
    uint8_t exposed = 1; // 1: enemies see it as a unit; the hidden scout van keeps 0
    // The computer player's countdowns: the return to the zones or the leader, the tow search and the
    // random moves.
    uint8_t waitToZone = 0;
    uint8_t waitTowSearch = 0;
    uint16_t waitRandomMove = 0;
    int32_t ladderTimer = 0;
    FurgScreenRecord screenRecord{};
};
