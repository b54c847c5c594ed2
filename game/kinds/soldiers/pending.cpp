// Placeholders of the soldier and paratrooper classes while they are built: each body does what the
// one-cell unit under it does.
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/desc/static_kind_desc.h"

// ---- body ----

// ---- orders and combat ----

// ---- medic, miner and paratrooper ----

// ---- drawing ----
void SoldierUnit::invalidate() {
    CellUnit::invalidate();
}
void SoldierUnit::queueDraw() {
    CellUnit::queueDraw();
}
void SoldierUnit::drawLayer1() {}
void SoldierUnit::drawLayer3() {}
void SoldierUnit::drawOverlay() {
    CellUnit::drawOverlay();
}
void ParaUnit::invalidate() {
    CellUnit::invalidate();
}
void ParaUnit::queueDraw() {
    CellUnit::queueDraw();
}
void ParaUnit::drawLayer2() {}
void ParaUnit::drawLayer3() {}
void ParaUnit::drawSpecial() {}
