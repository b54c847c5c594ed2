#pragma once
// The factory of the train and ship classes.
#include <cstdint>

class Unit;
enum class UnitClass : uint8_t;

// A new huge unit object for UnitClass::HUGE, a turret for UnitClass::TURRET; null for any other class or
// without memory.
Unit* newTrainKindUnit(UnitClass unitClass);
