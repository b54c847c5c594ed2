#pragma once
// Rules that the kinds keeping their soldiers as crew records share (the towed guns' crew, the
// emplacement's gunner): a wound and its experience, the blow of a morale shot, a morale change within
// the soldier's bounds, and a manned unit that its last soldier leaves to nobody.
#include <cstdint>

class Unit;
struct SoldierRecord;

// A manned weapon out of ammunition that was hit within the last 64 ticks and has nothing queued is
// abandoned: it orders itself ORDER_UNLOAD to a random cell within 2 (drawn from the game generator).
// True when it does.
bool abandonUnderFire(Unit& unit);
// The unit belongs to nobody. When every ownerless id is taken it keeps the id it has: a unit that
// cannot be renumbered must still be free for anyone to take.
void makeUnitOwnerless(Unit& unit);
// A wound: hit points lost (not below 0) and the experience of losing them ("expa_loosehp" at the
// soldier's skill, in 256ths a point, at least 1, up to the session's cap).
void woundCrewRecord(SoldierRecord& record, int32_t damage);
// What a morale shot that did `damage` does to the record's morale: lowered by the damage less its
// "moraleresist" (never turned into encouragement), raised instead when the morale the unit shows is
// above its "moralerage".
int32_t moraleShotDelta(const SoldierRecord& record, int32_t damage, int32_t shownMorale);
// The record's morale changed by delta, never below -32767 and never above its "moralemax".
void shiftCrewMorale(SoldierRecord& record, int32_t delta);
