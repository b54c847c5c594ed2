#pragma once
// UnitHandle: a unit as a 32-bit value, for the 32-bit slots that hold "a unit or a plain value" (an
// order's argument 2, the current order's target, a route's plan link, a movement goal). The low 16
// bits are the unit's slot in the registry, the high 16 bits the slot's generation, so a handle kept
// past its unit's deletion no longer matches the slot's next occupant. Resolving a handle is the
// registry's job.
#include <cstdint>

struct UnitHandle {
    uint32_t value = 0; // slot in bits 0-15, generation in bits 16-31; 0 = no unit

    constexpr uint16_t slot() const { return static_cast<uint16_t>(value & 0xFFFFu); }
    constexpr uint16_t generation() const { return static_cast<uint16_t>(value >> 16); }
    constexpr bool isNone() const { return value == 0; }

    friend constexpr bool operator==(UnitHandle, UnitHandle) = default;
};

// No unit. The registry never gives a unit slot 0, so no live unit's handle is 0.
constexpr UnitHandle UNIT_HANDLE_NONE{};

// The handle of the unit in a registry slot at a generation.
constexpr UnitHandle makeUnitHandle(uint16_t slot, uint16_t generation) {
    return UnitHandle{uint32_t{slot} | uint32_t{generation} << 16};
}
