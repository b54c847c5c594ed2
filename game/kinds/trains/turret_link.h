#pragma once
// What a huge unit asks of the turret units it carries; the turret's class answers (turret_unit.cpp).
// A unit of another class is left as it is.
#include <cstdint>

class HugeUnit;
class Unit;

// The turret belongs to the huge unit as its turret number `index`.
void linkTurretToHuge(Unit& turret, HugeUnit& huge, int32_t index);
// The turret's body faces the direction 0..31.
void setTurretDirection(Unit& turret, int32_t direction);
