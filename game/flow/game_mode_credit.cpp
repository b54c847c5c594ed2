// The credit table of the game modes: kills, losses and score of every death, and the units' entry
// points that reach the battle's game mode.
#include "game/flow/flow.h"
#include "game/units/avia_list.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"

void CGame::creditOccupantKill(const Unit& owner, const SoldierRecord& record) {
    if (g_gameMode != nullptr)
        g_gameMode->creditOccupantKill(record, owner);
}

void CGame::creditRecordKill(const Avia* plane, uint32_t killerPlayer, const SoldierRecord& record) {
    if (g_gameMode != nullptr && plane != nullptr)
        g_gameMode->creditRecordKill(record, killerPlayer, AviaList::owner(*plane));
}

void creditUnitKill(const Unit& unit) {
    if (g_gameMode != nullptr)
        g_gameMode->creditUnitKill(unit);
}

void CGame::credit(uint32_t owner, uint32_t killer, int32_t statClass, int32_t scoreValue) {
    // Classes outside the table come from descriptions only; they count as not counted.
    if (owner == killer || statClass < 0 || statClass >= GAME_STAT_CLASSES)
        return;
    if (owner < GAME_STAT_PLAYERS)
        losses[owner][statClass] += 1;
    if (killer < GAME_STAT_PLAYERS) {
        kills[killer][statClass] += 1;
        addScore(killer, scoreValue);
    }
}

void CGame::creditDesc(uint32_t owner, uint32_t killer, const UnitDesc& desc) {
    credit(owner, killer, desc.scoreType, desc.scoreValue);
}

void CGame::creditPlaneKill(uint32_t owner, const AviaDesc& desc, uint32_t killer) {
    credit(owner, killer, GAME_STAT_CLASS_AVIA, desc.scoreValue);
}

void CGame::creditRecordKill(const SoldierRecord& record, uint32_t killer, uint32_t holderOwner) {
    if (record.desc != nullptr)
        creditDesc(holderOwner, killer, *record.desc);
}
