#pragma once
// The references of a unit's savegame record, kept as the saved keys from the unit's load until its
// relocation maps them, so that no pointer field ever holds a key.
#include "game/units/unit_container.h"

#include <cstdint>

// The most references a class part of a record carries.
constexpr int UNIT_SAVED_KIND_REFS = 4;

struct UnitSavedRefs {
    uint32_t nextUnit = 0;
    uint32_t nextInCell = 0;
    uint32_t nextInGroup = 0; // read, and never followed: the command group link is dropped
    uint32_t attacker = 0;
    uint32_t leader = 0;
    ContainerKeys container;
    // The class part's references, in record order; each class says which kind of key each is.
    uint32_t kindRefs[UNIT_SAVED_KIND_REFS] = {};
};
