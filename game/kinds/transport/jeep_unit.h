#pragma once
// "jeep": a light car with no weapon of its own; the passengers the description lets fire from inside
// attack, answer attackers and fight on the move from their seats.
//
// Sources: jeep_unit.cpp (set-up, tick, decay, the common answers), jeep_actions.cpp (what the
// interface may do with it), jeep_orders.cpp (its orders and the passengers' fire), jeep_ai.cpp (the
// computer player's think), jeep_draw.cpp (drawing with the passengers' muzzle flashes) and
// jeep_digest.cpp.
#include "game/kinds/transport/transport_screen.h"
#include "game/units/vehicle.h"

#include <cstdint>

class JeepDesc;

constexpr int32_t JEEP_NO_SEAT = 0x7fffffff; // a seat offset the jeep does not have
constexpr int32_t JEEP_SEATS = 4;            // seats with an offset; passengers beyond them have none
constexpr uint8_t JEEP_ALL_SEATS = 0xF;      // the passengers' fire masks: one bit per seat

class JeepUnit : public Vehicle {
  public:
    // Common operations, in table order.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override; // seat value's screen offset
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    // The computer player's think (jeep_ai.cpp). aiFlags below is its AI state byte; the unit's marks
    // are Unit::aiFlags.
    void aiTick(int32_t phase) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    int32_t launchShot(Shot& shot) override; // its passengers' shots fly on
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadow
    void drawLayer3() override; // body and the passengers' muzzle flashes
    void drawOverlay() override;
    // The savegame record: the vehicle's, the computer player's fields and the seats' last firing
    // masks. Nothing to relocate beyond the vehicle.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    void digestFields(DigestSink& sink) const override;

    // Vehicle operations.
    // Unless it holds fire, the passengers choose targets and fire; bit i of a mask stays set while
    // passenger i has no valid solution (noSolution) or no solution in range (outOfRange).
    void passengersFire(uint8_t& outOfRange, uint8_t& noSolution) override;

    const JeepDesc& jeepDesc() const;

    uint8_t aiFlags = 0; // bit 0 cleared at set-up
    uint8_t aiWaitAttack = 0;
    uint8_t aiWaitZoneMove = 0;
    uint16_t aiWaitRandomMove = 0;
    // The masks of the passengers' last firing, read by the order that fired them in the same tick.
    uint8_t firedOutOfRange = JEEP_ALL_SEATS;
    uint8_t firedNoSolution = JEEP_ALL_SEATS;
    JeepScreenRecord screenRecord{};

  private:
    // Action 9 on a clicked unit: 2 when a passenger who fires from inside reaches it now, 1 when one
    // would after closing in, else 0.
    int32_t attackAnswer(Unit* target);
    // The orders the jeep runs itself; true when the order is finished.
    bool runIdle();
    bool runAttackMove();
    bool runCounterattack();
    bool runMoveWithFire();
    // One attack step of the passengers (Vehicle::passengersAttackStep) at the targets they have: 0 a
    // passenger fired, 1 none has its target in range, 2 none can attack.
    int32_t passengersAttack();

    bool attackStepRunning = false; // only inside passengersAttack
};
