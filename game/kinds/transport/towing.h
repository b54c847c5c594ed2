#pragma once
// The towing vehicle's side of towing a gun, shared by the van and the armoured carrier: which guns it
// may hitch, the handshake while the gun drives up, taking the gun's crew aboard as passengers, the
// tow speed, putting the gun down with its crew, and letting it go when the tower dies or is emptied.
// The gun's side (driving up, following, being released) is GunUnit's.
//
// While a gun is towed its crew ride as the tower's passengers; the gun's own crew places keep what
// they held at hitching only to tell how many come back. Whenever the gun is let go with a crew, its
// places are first refilled from the soldier passengers still aboard, who leave the tower, so that no
// soldier is both a passenger and a crew member afterwards.
#include <cstdint>

class Unit;
class Vehicle;

// Action 7 on a gun: whether a tower of the owner that tows the kinds of `towMask` ("havepricep") may
// hitch it: same owner, a towed gun, its tow kind ("canbetowed") among the mask.
bool mayTowGun(const Unit& tower, int32_t towMask, const Unit& gun);
// The gun's crew places in use (0..2); 0 for a unit that is no towed gun.
int32_t towedCrewCount(const Unit& gun);

// The ready test of the handshake: publishes the hitch distance and answer (hitch_handshake.h); true
// when the gun stands straight behind the tower, one cell away. When the gun's crew would not fit
// beside the passengers, `findExit` is asked for an exit for the last passenger (it publishes the exit
// place, with the turn the exit needs in its misalignment) and the answer tells whether room can be
// made; a tower without passengers cannot make room.
bool towerReadyToHitch(Vehicle& tower, Unit& gun, bool (*findExit)(Vehicle& tower));
// The prepare step of the handshake on the published values: make room, drive up or turn. To make
// room the tower turns toward the published exit while it needs a turn of more than 3, by default to
// the exit direction, or to the direction `exitHeading` answers for the published exit.
void prepareTowerToHitch(Vehicle& tower, Unit& gun, int32_t (*exitHeading)(const Vehicle& tower) = nullptr);
// Hitching: the gun's crew (second place first) ride as the tower's passengers; the tower's morale
// follows its occupants; it stops turning for a while.
void takeGunCrewAboard(Vehicle& tower, Unit& gun);
// The tower's speed while towing the gun: `speed` x the tow kind's factor / 65536.
int32_t towingSpeed(int32_t speed, const int32_t* towSpeeds, const Unit& gun);

// ORDER_UNLOAD while towing (the order point a cell): drive to the order cell, roll one cell on and put
// the gun down there. Answers true while the order goes on; once the gun is down, `towed` is null and
// the goal cleared.
bool runPutDown(Vehicle& tower, Unit*& towed);
// Puts the gun down now: its crew places are refilled from the soldier passengers still aboard (the
// last first), and it is released with that crew, or unmanned without one; `towed` becomes null and
// the tower's goal is cleared.
void putGunDown(Vehicle& tower, Unit*& towed);
// The tower dies or leaves with the gun hitched: the crew go back to the gun as when it is put down,
// so that no soldier both stays in the tower and mans the gun; the gun is released.
void releaseOnTowerDeath(Vehicle& tower, Unit*& towed);
// After a hit: a tower left unmanned and without passengers while towing lets the gun go without crew.
void releaseWhenEmptied(Vehicle& tower, Unit*& towed);

// An immobile tower with passengers and nothing queued unloads them behind itself: two cells behind,
// one when that is not inside the map, else a random cell within 3.
void queueUnloadBehind(Vehicle& tower);

// The interface's occupant list of a tower: the container's list, and while it tows no occupant may be
// ordered out alone (the entry's mark 0x80).
void listTowerOccupants(Unit& tower, bool towing);

// The gun a van or carrier tows lives in game/kinds/kinds.h (towedGunOf).
