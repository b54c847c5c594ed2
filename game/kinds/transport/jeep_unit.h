#pragma once
// "jeep": a light car with no weapon of its own; the passengers the description lets fire from inside
// attack, answer attackers and fight on the move from their seats.
//
// Sources: jeep_unit.cpp (set-up, tick, decay, the common answers), jeep_actions.cpp (what the
// interface may do with it), jeep_orders.cpp (its orders and the passengers' fire), jeep_draw.cpp
// (drawing with the passengers' muzzle flashes) and jeep_digest.cpp.
#include "game/kinds/transport/transport_screen.h"
#include "game/units/vehicle.h"

#include <cstdint>

class JeepDesc;

constexpr int32_t JEEP_NO_SEAT = 0x7fffffff; // a seat offset the jeep does not have

class JeepUnit : public Vehicle {
  public:
    // Common operations, in table order.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override; // seat value's screen offset
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadow
    void drawLayer3() override; // body and the passengers' muzzle flashes
    void drawOverlay() override;
    void digestFields(DigestSink& sink) const override;

    // Vehicle operations.
    void passengersFire(uint8_t& outOfRange, uint8_t& noSolution) override;

    const JeepDesc& jeepDesc() const;

    uint8_t aiFlags = 0; // bit 0 cleared at set-up
    uint8_t aiCountdown1 = 0, aiCountdown2 = 0;
    uint16_t aiCountdown0 = 0;
    JeepScreenRecord screenRecord{};
};
