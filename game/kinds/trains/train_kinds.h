#pragma once
// The factory of the train and ship class.
#include <cstdint>

class Unit;
enum class UnitClass : uint8_t;

// A new huge unit object for UnitClass::HUGE; null for any other class or without memory.
Unit* newTrainKindUnit(UnitClass unitClass);
