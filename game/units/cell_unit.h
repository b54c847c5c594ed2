#pragma once
// CellUnit: the base of the units that stand in one quarter of one cell: soldiers, emplacements,
// paratroopers and crates. It adds the unit's footprint on the occupancy grid, its quarter and the
// sides it blocks, and, for the units that walk, a move goal with its route and the walking orders
// they share. The kinds add their own movement operations.
#include "game/units/move_goal.h"
#include "game/units/occupancy.h"
#include "game/units/route.h"
#include "game/units/unit.h"

#include <cstdint>

constexpr uint8_t MASK_KIND_ALL_SIDES = 0xF;
// Bit 0 of the soldiers' step flag: a step toward the old goal is under way.
constexpr uint8_t SOLDIER_STEP_PENDING = 1;

// Where a one-cell unit placed from a mission record stands: the centre pixel of the half-cell of a
// record's pixel coordinate.
constexpr int32_t halfCellCentre(int32_t pixel) {
    return (pixel & ~15) + 7;
}

// The sides a unit of the description and owner blocks: every side for units that cannot be crushed
// and for owners of side 4 (or none), else the owner's side.
uint8_t cellUnitMaskKind(const UnitDesc& desc, uint32_t owner);

class CellUnit : public Unit {
  public:
    void hitPoint(int32_t shooterX, int32_t shooterY, int32_t& x, int32_t& y, int32_t& sizeClass) override;
    int32_t computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) override;
    int32_t marchSpeed() override;
    int32_t idle() override;
    void placeOnGrid() override;
    void removeFromGrid() override;
    void initFromRecord(const UnitInitRecord& record) override;
    void setupFromMapRecord(const MissionUnitRecord& record) override; // on its half-cell's centre
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void onOwnerChanged(uint32_t newOwner) override;
    void onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) override;
    void forgetUnit(Unit* unit) override;
    void reserveCells() override;
    void releaseCells() override;
    int32_t goalPoint(int32_t& x, int32_t& y) override;
    bool planRoute(int32_t goalX, int32_t goalY) override;
    Route* route() override { return &plannedRoute; }
    void digestFields(DigestSink& sink) const override;

    // The one-cell part of the savegame record, after the container record: footprint, quarter and
    // side mask (8 bytes); a loaded side mask keeps its side bits only.
    void saveCellPart(SaveOut& out) const;
    void loadCellPart(SaveIn& in);

    // Steps that the kinds call.
    void initMotionFromRecord(const UnitInitRecord& record);
    // Moves the footprint to a cell, quarter and mask kind (QUARTER_OFF_MAP: off the map).
    void relocate(int32_t x, int32_t y, int32_t quarter, int32_t maskKind);
    using Unit::relocate;
    void addOccupancy();
    void removeOccupancy();
    void baseTick();
    void setGoalPoint(uint8_t kind, int32_t x, int32_t y);
    void setGoalUnit(uint8_t kind, Unit* unit);
    void clearGoal();
    // The walking orders: true when the order was accepted (start) or is finished (run).
    bool startCommonOrder();
    bool runCommonOrder(UnitOrder current);

    CellFootprint footprint{};
    uint8_t quarter = 0;  // 0..3: ((x >> 4) & 1) + 2 * ((y >> 4) & 1) of the pixel position
    uint8_t maskKind = 0; // bit s: counts for side s in the occupancy grid
    MoveGoal goal{};
    Route plannedRoute{};
    uint8_t stepFlags = 0; // the soldiers' step flag
};
