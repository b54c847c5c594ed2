// One jump from a dropper: the last passenger that can jump leaves over a point drawn near the plane,
// as a paratrooper of the plane's "para" kind that carries the passenger's record to the ground.
//
// Trust: the point is used only when it lies at least four cells inside the map; the paratrooper's
// fields are written only to a unit whose description is a paratrooper kind.
#include "game/kinds/planes/avia_dropper.h"

#include "engine/random/random.h"
#include "game/kinds/soldiers/para_unit.h"
#include "game/units/occupancy.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"

#include <algorithm>

namespace {
constexpr int32_t CELL_SHIFT = 5;
// The drop point lies within this many pixels of the plane on both axes: six random bits, less 31.
constexpr uint32_t SCATTER_MASK = 63;
constexpr int32_t SCATTER_HALF = 31;
// No point closer to the map's edges than this many cells.
constexpr int32_t EDGE_CELLS = 4;
// A point is snapped to the middle of its 16-pixel quarter, and a unit that stands on whole cells to
// the cell's line the landing uses.
constexpr int32_t QUARTER_PX_MASK = ~15;
constexpr int32_t QUARTER_MIDDLE = 8;
constexpr int32_t CELL_PX_MASK = ~31;
constexpr int32_t CELL_LINE = 15;
constexpr int32_t QUARTER_BIT_SHIFT = 4;

int32_t scatter(int32_t at) {
    return at + static_cast<int32_t>((nextRandom(syncRandom) >> 16) & SCATTER_MASK) - SCATTER_HALF;
}

bool insideDropMargin(int32_t cx, int32_t cy) {
    return cx >= EDGE_CELLS && cy >= EDGE_CELLS && cx < mapInfo.width - EDGE_CELLS &&
           cy < mapInfo.height - EDGE_CELLS;
}

// The quarter of its cell a point lies in, as an occupancy bit: x picks the column, y the row.
uint8_t quarterBit(int32_t px, int32_t py) {
    const int32_t column = (px >> QUARTER_BIT_SHIFT) & 1;
    const int32_t row = (py >> QUARTER_BIT_SHIFT) & 1;
    return static_cast<uint8_t>(1u << (2 * row + column));
}
} // namespace

int32_t AviaDropper::dropOne() {
    const int32_t k = cargo.lastParaPassenger();
    if (k < 0)
        return DROP_NOBODY;
    int32_t px = scatter(static_cast<int32_t>(x));
    int32_t py = scatter(static_cast<int32_t>(y));
    px = (px & QUARTER_PX_MASK) + QUARTER_MIDDLE;
    py = (py & QUARTER_PX_MASK) + QUARTER_MIDDLE;
    const int32_t cx = px >> CELL_SHIFT;
    const int32_t cy = py >> CELL_SHIFT;
    if (!insideDropMargin(cx, cy))
        return DROP_NO_PLACE;
    const SoldierRecord& passenger = cargo.passengers[k];
    const UnitDesc* kind = passenger.desc;
    if (kind->hasFlag(UDF_STATIC)) {
        if (!isCellFreeForMask(cx, cy, quarterBit(px, py), kind))
            return DROP_NO_PLACE;
    } else {
        px = (px & CELL_PX_MASK) + CELL_LINE;
        py = (py & CELL_PX_MASK) + CELL_LINE;
        if (!isCellEmptyGround(cx, cy) || !canPlaceUnitAt(cx, cy, owner, kind))
            return DROP_NO_PLACE;
    }
    // Only a paratrooper can carry the record down; without one the passenger stays aboard and the
    // jump is tried again after the reload.
    const UnitDesc* paraKind = dropperDesc().para;
    if (paraKind == nullptr || !paraKind->hasFlag(UDF_PARA))
        return DROP_DONE;
    Unit* unit = createUnit(paraKind, owner);
    if (unit == nullptr)
        return DROP_DONE;
    // The paratrooper itself is only the canopy: its values stay low, the soldier's are in the record.
    unit->initFromRecord({.squad = passenger.squad,
                          .health = 1,
                          .x = static_cast<uint32_t>(px),
                          .y = static_cast<uint32_t>(py)});
    auto& para = static_cast<ParaUnit&>(*unit);
    para.height = static_cast<uint32_t>(std::max(static_cast<int32_t>(height), 0));
    para.soldier.copy(passenger);
    unit->putOnMap();
    cargo.removeRecord(cargo.passengers, cargo.passengerCount, k);
    return DROP_DONE;
}
