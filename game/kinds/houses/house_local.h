#pragma once
// Internal to the house: what its operations share about places, levels, sides and the generator.
#include "game/kinds/houses/house_unit.h"

#include <cstdint>

class UnitDesc;
struct Shot;
struct UnitDescShot;
struct ValuePair;

namespace house {

constexpr int32_t MORALE_LOWEST = -32767; // a broken morale
constexpr int32_t MORALE_HIGHEST = 32767;
constexpr uint8_t SIDE_MASK = 0x0F;
constexpr int32_t PERIOD_MASK = 63; // the 64-tick work of a unit runs when the tick's low bits equal its id's

// One draw of the synchronised generator: the new state's upper half.
uint32_t draw();
// base + ((spread x skill) >> 15).
int32_t scaled(const ValuePair& pair, int32_t skill);

// The level (0..4) of a place of the type; 0 for a place outside the table.
int32_t placeLevel(const HouseUnit& unit, int32_t place);
// The places of the type, never more than the unit holds.
int32_t placeCount(const HouseUnit& unit);
bool hasLevelZeroPlace(const HouseUnit& unit);
// Whether the place may be used now: inside the table and, in a ruin, on level 0.
bool placeUsable(const HouseUnit& unit, int32_t place);
int32_t occupantCount(const HouseUnit& unit);
int32_t attackerCount(const HouseUnit& unit);
// The place point: the building point plus the place offset, in map pixels.
void placePoint(const HouseUnit& unit, int32_t place, int32_t& x, int32_t& y);
// The damage stage of (health - "unloadhp") has reached the evacuation stage.
bool evacuationDue(const HouseUnit& unit);
// The side bit of an owner; 0 for an owner without a side.
uint8_t sideBit(uint32_t owner);
// The sides that see a cell of the building now.
uint8_t sidesSeeing(const HouseUnit& unit);
// Whether two owners are allies of different sides.
bool alliedOther(uint32_t a, uint32_t b);
// Whether owner b's side is an enemy of owner a's.
bool hostile(uint32_t a, uint32_t b);

// The occupant's weapon when it is a rifleman with ammunition for one shot; null otherwise.
const UnitDescShot* loadedWeapon(const SoldierRecord& record);
// Range of the occupant's first weapon at its skill; 0 without one.
int32_t weaponRange(const HouseUnit& unit, const SoldierRecord& record);
bool influenced(const HouseUnit& unit);

// Empties a place: record, target, flash and reload; the selection goes when it was this place.
void clearPlace(HouseUnit& unit, int32_t place);
// Moves the record of place `from` into the free place `to`, with its reload entry and target; the
// selection follows. The window of the old place goes dark.
void movePlace(HouseUnit& unit, int32_t from, int32_t to);
// Exchanges two places' records, reload entries and targets; the selection follows its occupant.
void swapPlaces(HouseUnit& unit, int32_t a, int32_t b);
// The unit's morale becomes the occupants' average (left as it is without occupants).
void averageMorale(HouseUnit& unit);
// A fresh random reload countdown of a place: (a x b) >> 10 of two draws, burst 0.
void freshReload(HouseUnit& unit, int32_t place);
// The occupant is reported lost to the game mode.
void reportLost(HouseUnit& unit, const SoldierRecord& record);

// The per-tick step of the occupants: healing, reloading, the medics and the officers' influence;
// true when anyone is inside.
bool occupantsTick(HouseUnit& unit);
// The idle work: fight, scan and fire, or the evacuation.
void idleWork(HouseUnit& unit);
// One bout of a fight inside when due (the fight's countdown first).
void fightStep(HouseUnit& unit);
// The shot exchange of a bout: the hit points the shooter's fire with the weapon takes off the
// target; the shooter's ammunition and experience change.
int32_t exchangeDamage(const HouseUnit& unit, SoldierRecord& shooter, const UnitDescShot& weapon,
                       const SoldierRecord& target);
// Takes hit points off a record; true when it died (reported lost; the caller empties it).
bool wound(HouseUnit& unit, SoldierRecord& record, int32_t damage);
// The attackers who won become the garrison: each takes the next free usable place in slot order,
// the occupants who stayed keep theirs, and those without a place get out.
void takeOver(HouseUnit& unit);
// Who may enter as far as the sides decide: a unit of another side than a held building as an
// attacker, else the own side or anyone into an empty building while a place is free.
int32_t sideAnswer(const HouseUnit& unit, const Unit& entering);
bool hasFreePlace(const HouseUnit& unit);
// An enemy goes into the first free attacker slot; the fight starts when none runs. The slot, or
// HOUSE_NO_PLACE when all are taken.
int32_t enterAsAttacker(HouseUnit& unit, Unit& soldier);
// The target scan and the fire from the windows.
void scanTargets(HouseUnit& unit);
void fireFromWindows(HouseUnit& unit);
// A unit made of the record at the first free half-cell of the exit cell, sent into a unit or to cell
// (x, y), with what the house kept of the battle (place: the record's place, -1 for an attacker).
// Without room the owner's units on the exit cell are asked to make way; the record stays as it is
// unless the unit was made.
enum class ExitResult { MADE, NO_ROOM, NO_UNIT };
// An order's point in pixels turned into the cell it lies in.
uint32_t pointToCell(uint32_t point);
// The end of a let-out that made its unit: "not yet" while anyone is left inside, else the building
// belongs to nobody again and loses its hold-fire bit: "done".
LetOut afterLeaving(HouseUnit& unit);
// The countdown between two occupants leaving: true when one may leave now (the countdown starts
// again), false while it runs.
bool leavingDue(HouseUnit& unit);
// The first free half-cell of the exit cell for a unit of the description; NO_ROOM (the owner's units
// on the exit cell asked to make way) when there is none.
ExitResult findExit(HouseUnit& unit, const UnitDesc* desc, int32_t& halfX, int32_t& halfY);
// The unit made of an occupant takes over what the house kept of the battle: the attacker it
// remembers, the place's reload (a loaded rifleman) and the hold-fire bit.
void handOver(const HouseUnit& unit, int32_t place, Unit& soldier);
ExitResult spawnAtExit(HouseUnit& unit, const SoldierRecord& record, int32_t place, int32_t x, int32_t y,
                       Unit* into);
// The attackers left over after a takeover get out, as far as there is room.
void releaseLeftoverAttackers(HouseUnit& unit);
// The evacuation orders: unload at the rally point, then abandon when the type has level-0 places.
void queueEvacuation(HouseUnit& unit);
// The hit on the walls: the building's armour at the distance from its point less the radius.
int32_t buildingDamage(HouseUnit& unit, Shot& shot, bool noDamage);
// The shooter becomes the remembered attacker with the damage, and the units around are alerted.
void rememberShooter(HouseUnit& unit, Unit& shooter, int32_t damage);
// Gives the building up: the occupants die, the house turns neutral and ruined.
void abandon(HouseUnit& unit);
// Order 31: the ticks the move to the order's level takes (0: it cannot be made), and its steps.
uint8_t moveTicks(const HouseUnit& unit);
bool runMoveOccupant(HouseUnit& unit);
// Order 37: the place of the record whose id has these low 16 bits becomes the selected one; none
// when it is not inside or when keep is false.
void selectOccupantById(HouseUnit& unit, uint32_t recordIdLow, bool keep);
// The occupant panel is rebuilt when the house's occupants are on show.
void rebuildPanel();

} // namespace house
