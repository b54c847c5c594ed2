#pragma once
// The supply crate ("crate"): a stock of the two ammunition kinds standing on one cell for every
// side. Whatever owner made it, it belongs to nobody once on the map. Suppliers refill themselves from
// it, emplacements and soldiers take rounds from it, a vehicle allowed to load crates carries it; a
// crate whose stock runs out is destroyed and removed. The stock is the unit's ammo1 and ammo2, their
// maxima the description's "ammo1" and "ammo2".
//
// Sources: crate_unit.cpp (set-up, tick, orders, the interface's answers), crate_supply.cpp (serving
// suppliers, the crate search of the weapons that fetch from crates), crate_digest.cpp and crate_draw.cpp
// (its drawing).
#include "game/units/cell_unit.h"
#include "game/units/unit.h"
#include "game/view/units/unit_frame.h"

#include <cstdint>

// The drawing record of a crate, rebuilt each frame (drawing state: the world never reads it).
struct CrateScreenRecord {
    int16_t x = 0, y = UNIT_RECORD_HIDDEN;
    // While selected (the stock bars keep their last values otherwise): 2 x value x L / maximum.
    uint8_t healthBar = UNIT_BAR_NONE, ammo1Bar = UNIT_BAR_NONE, ammo2Bar = UNIT_BAR_NONE;
    uint8_t frame = 0; // bits 0-6 the picture frame, 7 highlighted
};

class CrateUnit : public CellUnit {
  public:
    // Common operations, in table order.
    void listActions(FlagSet96& actions) override;                                           // nothing
    int32_t classifyTarget(const TargetQuery& query) override;                               // 0
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;              // 0
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override; // being loaded
    // No action has a cost: a crate takes part in no group command's choice.
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    bool statusInfo(UnitStatusInfo& info) override; // its name, health and both stocks
    bool startOrder() override;                     // ORDER_GOIN only
    bool runOrder(UnitOrder current) override;
    void countIntoStats() override; // crates are not counted
    void initFromRecord(const UnitInitRecord& record) override;
    void putOnMap() override; // for nobody
    void takeOffMap(bool quiet) override;
    void tick() override;                                           // the picture's clock, then the orders
    void tickDead() override;                                       // gone at once
    int32_t supplyNeed(Unit* supplier, int32_t& priority) override; // what the supplier lacks and it holds
    int32_t takeSupply(Unit* supplier) override;                    // one unit of each such kind
    int32_t launchShot(Shot& shot) override;                        // a crate fires nothing
    // The savegame record: the common part, the one-cell part, the facing and the picture's clock.
    [[nodiscard]] bool save(SaveOut& out) override;
    [[nodiscard]] bool load(SaveIn& in) override;
    void digestFields(DigestSink& sink) const override;
    // Drawing (crate_draw.cpp): the animated picture and, for whoever selects it, the stock rows.
    void invalidate() override;
    void queueDraw() override;
    void drawLayer3() override; // the picture
    void drawOverlay() override;

    // Marks the parts of a record that the mask names in the screen grid's planes.
    static void invalidateScreenRects(const CrateScreenRecord& record, int32_t mask, uint8_t planes,
                                      const CrateUnit& unit);

    // A crate with neither stock left is destroyed, without remains.
    void removeIfEmpty();

    uint8_t facing = 0;       // 0..7
    uint8_t frameCounter = 0; // the picture's animation clock

    // Drawing state, never part of the battle.
    CrateScreenRecord screenRecord{};
};

// Units that take from crates.
// CrateUnit::removeIfEmpty when the unit is a crate; nothing for any other unit.
void removeCrateIfEmpty(Unit& crate);
// A fetch from the crate by a weapon's crew: the walker's offset (half the pixel offset from the taker
// to the crate, in bytes), then rounds of the taker's first ammunition from the crate's first stock,
// each adding the "reload1" time x 4 to the walk (256ths of a tick, at most 32767), until the walk is
// under way, the stock no longer covers the cost or the taker is full; then the reload countdown is
// the "reload1" time / 64 and a crate left empty is removed.
void fetchFromCrate(Unit& taker, Unit& crate, int16_t& walk, int8_t& walkX, int8_t& walkY, int16_t& reload);
// The first crate in the square of 7 x 7 cells around the cell whose first stock covers the
// cost; null when there is none.
Unit* findSupplyCrate(int32_t cellX, int32_t cellY, int32_t cost);
