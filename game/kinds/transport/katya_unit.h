#pragma once
// "katya": a lorry with a rocket launcher. It raises the launcher (deploys) before it fires salvoes of
// rockets at map points, aiming with its whole body, and folds it again before it drives. Its deployed
// state is its own: the vehicle's immobile flag stays the damage's alone, so a lorry that damage has
// stopped stays stopped after it folds.
//
// Sources: katya_unit.cpp (set-up, tick, deploying, launch), katya_actions.cpp (what the interface may
// do with it), katya_orders.cpp (the salvo and the idle order), katya_draw.cpp and katya_digest.cpp.
#include "game/kinds/transport/transport_screen.h"
#include "game/units/fire_solution.h"
#include "game/units/vehicle.h"

#include <cstdint>

class KatyaDesc;
struct UnitDescShot;

constexpr int32_t ACTION_ROCKET_SALVO = 10; // fire rockets at a point
constexpr int32_t COMMAND_CODE_ROCKET_SALVO = 7;
constexpr uint8_t KATYA_FOLDED = 0;
constexpr uint8_t KATYA_DEPLOYED_FULLY = 255;
constexpr uint8_t KATYA_DEPLOY_ABOVE = 160; // the launcher counts as raised above this progress
constexpr uint8_t KATYA_FOLD_BELOW = 80;    // and as folded below this one
constexpr uint8_t KATYA_FIRE_FROM = 240;    // rockets leave only from this progress on
constexpr uint8_t KATYA_FLASH_TICKS = 32;
constexpr int32_t KATYA_RAILS = 8;

class KatyaUnit : public Vehicle {
  public:
    // Common operations, in table order.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override; // the next rocket's rail
    void listActions(FlagSet96& actions) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t idle() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    int32_t launchShot(Shot& shot) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override; // shadow
    void drawLayer3() override; // wreck or lower set, and the launch flash
    void drawLayer4() override; // upper set
    void drawOverlay() override;
    // The savegame record: the vehicle's, the salvo timer, the launcher's deployment, the computer
    // player's waits, the launch flash and the raised flag. Nothing to relocate beyond the vehicle.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    void digestFields(DigestSink& sink) const override;
    // The computer player's think step on the tick's phase (0..15).
    void aiTick(int32_t phase) override;

    // Vehicle operations.
    void stepMovement() override; // a deployed lorry waits where it stands

    const KatyaDesc& katyaDesc() const;
    const UnitDescShot& weapon() const;
    // The ammunition counter of the weapon's slot.
    uint16_t rocketCount() const;
    bool hasRocketsForShot() const;
    // Weapon values at the lorry's skill.
    int32_t weaponRange() const;
    int32_t weaponDeadZone() const;
    // The rail (0..7) a rocket fired with this ammunition count leaves from.
    static int32_t railOf(int32_t ammunition) {
        return ((ammunition % KATYA_RAILS) + KATYA_RAILS) % KATYA_RAILS;
    }
    // The screen offset of a rail for the current body direction.
    void railOffset(int32_t rail, int32_t& dx, int32_t& dy) const;

    FireTimer fireTimer{};
    uint8_t deployProgress = KATYA_FOLDED;
    uint8_t deployTarget = KATYA_FOLDED;
    uint8_t flashCountdown = 0;
    uint16_t aiWaitFire = 0;
    uint16_t aiWaitRandomMove = 0;
    uint8_t aiWaitZoneMove = 0;
    uint8_t deployed = 0; // the launcher is raised: the lorry cannot drive
    KatyaScreenRecord screenRecord{};

  private:
    bool runSalvo();
    bool runIdle();
    // Steps the deploy progress toward its target and crosses the raised and folded marks.
    void stepDeploy();
    // FireSolution aim at the point with the lorry's own additions (body turned, reloaded, raised).
    uint8_t aim(int32_t x, int32_t y);
    // One rocket; false when none could be made.
    bool fireRocket();
    void placeLaunchEffect();
};
