#pragma once
// "para": a soldier hanging under a parachute. The dropping aircraft makes the paratrooper, sets its
// height and hands it the soldier's record; it falls, opens and folds its canopy, and on the ground
// a soldier unit is made from the record in its place. While in the air nobody can command, see,
// target, hit or supply it. Sources: para_unit.cpp (behaviour), para_draw.cpp (drawing).
#include "game/kinds/kinds.h"
#include "game/units/cell_unit.h"
#include "game/units/soldier_record.h"

#include <cstdint>

class ParaDesc;

// Below this height (1/256 pixel) a paratrooper is drawn in the body layer; above it in the smoke
// layer, over everything on the ground.
constexpr uint32_t PARA_LOW_HEIGHT = 21;

class ParaUnit : public CellUnit {
  public:
    // Common operations, in table order; the others of the root and the one-cell unit do nothing
    // or refuse for it.
    void riderOffset(int32_t value, int32_t& dx, int32_t& dy) override;
    // The interface's questions keep the root's answers: nothing offered, no command possible.
    bool isVisibleToLocalPlayer() override { return false; }
    bool isOwnedBy(uint32_t) override { return false; }
    bool isTargetable() override { return false; }
    bool isSeenBy(uint32_t) override { return false; }
    bool isVisibleEnemyOf(uint32_t) override { return false; }
    bool isVisibleTargetFor(uint32_t) override { return false; }
    int32_t groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void countIntoStats() override;
    void addToForces(uint32_t player, uint8_t group) override;
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void tick() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) override;
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override;
    int32_t launchShot(Shot& shot) override;
    void invalidate() override;
    void queueDraw() override;
    void drawLayer2() override;  // shadow
    void drawLayer3() override;  // figure and canopy near the ground
    void drawSpecial() override; // figure and canopy high up
    // The savegame record: the common part, the one-cell part, the falling soldier's record, the
    // height and the canopy's animation (29 bytes); the common relocation only.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    void digestFields(DigestSink& sink) const override;

    const ParaDesc& paraDesc() const;

    // Fields, in their order.
    SoldierRecord soldier{}; // the falling soldier; empty until the dropper fills it
    uint32_t height = 0;     // 1/256 pixel above the ground
    uint8_t canopyFrame = 0;
    uint8_t frameDelay = 0;
    uint8_t paraDirection = 0; // 0..7
    uint8_t swingPhase = 0;
};

// A new paratrooper unit; null without memory.
Unit* newParaUnit();
