#pragma once
// "gruz": the supply and engineer lorry. It resupplies and repairs friendly units from its supply stock
// (ammunition 1), repairs bridges, fills craters and builds obstacles and pontoon bridges from its
// engineering stock (ammunition 2), and refills both while it waits at its home point. Two worker
// figures stand beside it while it works. It has neither crew places nor passengers of its own to
// speak of and no weapon.
#include "game/kinds/transport/transport_screen.h"
#include "game/units/vehicle.h"

#include <cstdint>
#include <optional>
#include <utility>

class GruzDesc;

// A worker beside the lorry: its pixel offset from the lorry, its facing (0..7), its animation
// (GRUZ_WORKER_NOT_SHOWN: hidden) and the animation's progress (0..255, wrapping).
constexpr uint8_t GRUZ_WORKER_NOT_SHOWN = 255;
struct GruzWorker {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t sector = 0;
    uint8_t animation = GRUZ_WORKER_NOT_SHOWN;
    uint8_t progress = 0;
};

class GruzUnit : public Vehicle {
  public:
    // Common operations, in table order.
    const SoundRef* loopSound() override;
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void setAltMode(bool on) override; // the automatic crater repair switch: on = no crater search
    bool altModeOn() override { return noAutoCrater != 0; }
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadow
    void drawLayer3() override; // body and workers
    void drawOverlay() override;
    void aiTick(int32_t phase) override; // gruz_ai.cpp
    // The savegame record: the vehicle's, then the served unit's key, the work and the workers, the
    // computer player's fields, the crater switch and the crater countdown.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    [[nodiscard]] bool relocate() override;
    using Vehicle::relocate;
    void digestFields(DigestSink& sink) const override;

    const GruzDesc& gruzDesc() const;

    // The service-target choice of the idle lorry, which the computer player also calls: with a pair
    // of mission groups only units of those squads count, with a pair of zones only units standing in
    // them. Sets the target (null when none) and the next rescan countdown; answers the target.
    Unit* chooseServiceTarget(std::optional<std::pair<uint8_t, uint8_t>> groups = std::nullopt,
                              std::optional<std::pair<int32_t, int32_t>> zones = std::nullopt);
    // The pontoon site line through cell (x, y): its unbuilt cell nearest to the lorry (the first found
    // on ties) into (outX, outY); false when the line is complete or the cell is no site.
    bool nearestBridgeCell(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;

    // One step of serving a unit (the reload order and the idle service); false when serving stops.
    bool serveStep(Unit& served);
    // The order bodies; true while the order goes on.
    bool runReload();
    bool runFixBridge();
    bool runBuildObstacle(int32_t kind);
    bool runBuildPontoon();
    bool runFixCrater();
    // ORDER_STOP of a manned lorry: crater search, service, going home and refilling.
    void runIdle();
    // At the home point: mends one hit point every 4 ticks and refills both stocks at their delays.
    void refillAtHome();
    // The workers beside the lorry for each kind of work (supplying places them and leaves the progress
    // alone; every other work advances it).
    void placeSupplyWorkers(int32_t pointX, int32_t pointY, int32_t pointKind);
    void placePointWorkers(int32_t pointX, int32_t pointY, int32_t action);
    void placeSideWorkers(int32_t angle, int32_t action);
    void advanceWorkers(int32_t action);
    // The direction that puts the work point in direction D beside the lorry.
    int32_t broadsideFor(int32_t direction) const;
    // The obstacle and pontoon work times at the lorry's skill, in 1/256 tick.
    int32_t buildTime(int32_t kind) const;

    Unit* target = nullptr; // the unit being served; cleared by the forgetUnit broadcast
    uint16_t rescanCountdown = 0;
    int32_t workTimer = 0; // 1/256 tick
    GruzWorker workers[2] = {};
    GruzScreenRecord screenRecord{};
    // The computer player's countdowns, in 16-tick periods.
    uint8_t waitService = 0;     // to the next service-target choice
    uint8_t waitToZone = 0;      // to the next return to the home zone
    uint16_t waitRandomMove = 0; // to the next random move at home
    int32_t craterTimer = 0;
    uint8_t noAutoCrater = 1;
};
