#pragma once
// The drawing records of the transport vehicles (drawing state: the world never reads them). Instead of
// the frame's 16-bit flags each keeps one flags byte: the body direction, the state (intact, disabled,
// destroyed) and the highlight.
#include "game/view/units/unit_frame.h"

#include <cstdint>

constexpr uint8_t TRANSPORT_FLAGS_DIRECTION = 0x1F;  // bits 0-4
constexpr int32_t TRANSPORT_FLAGS_STATE_SHIFT = 5;    // bits 5-6
constexpr uint8_t TRANSPORT_FLAGS_HIGHLIGHT = 0x80;   // bit 7
constexpr uint8_t TRANSPORT_STATE_INTACT = 0;
constexpr uint8_t TRANSPORT_STATE_DISABLED = 1;       // the rocket lorry: deployed
constexpr uint8_t TRANSPORT_STATE_DESTROYED = 2;
constexpr uint8_t TRANSPORT_BAR6_NONE = 63;           // a 6-bit bar that is not drawn

// The van: bits 24-31 of the word the health bar, bits 20-23 the group.
struct FurgScreenRecord {
    int16_t x = 0;
    int16_t y = UNIT_RECORD_HIDDEN;
    uint32_t healthGroup = uint32_t{UNIT_BAR_NONE} << 24;
    uint8_t moraleBar = 0;
    uint8_t flags = 0;
};

// The rocket lorry: its position and every bar in a field of its own; state 1 of its flags is deployed.
struct KatyaScreenRecord {
    int32_t x = 0;
    int32_t y = UNIT_RECORD_HIDDEN;
    uint8_t healthBar = UNIT_BAR_NONE;
    uint8_t skillBar = 0;
    uint8_t ammo1Bar = UNIT_BAR_NONE;
    uint8_t group = 0;
    uint8_t moraleBar = 0;
    uint8_t flags = 0;
};

// The jeep: bits 0-7 health, 8-15 skill, 16-19 group, 20-27 morale, 28-31 kept.
struct JeepScreenRecord {
    int16_t x = 0;
    int16_t y = UNIT_RECORD_HIDDEN;
    uint8_t flags = 0;
    uint32_t bars = UNIT_BAR_NONE;
};

// A lorry worker as drawn: its screen offset from the lorry (dy GRUZ_WORKER_HIDDEN: not shown) and its
// frame code: bits 0-2 the sector, 3-8 the frame, 9-15 the animation.
constexpr int8_t GRUZ_WORKER_HIDDEN = -127;
struct GruzWorkerEntry {
    int8_t dx = 0;
    int8_t dy = GRUZ_WORKER_HIDDEN;
    uint16_t frameCode = 0;
};

// The lorry: bits 0-7 health, 8-15 skill, 16-21 ammo 1, 22-27 ammo 2, 28-31 group.
struct GruzScreenRecord {
    int16_t x = 0;
    int16_t y = UNIT_RECORD_HIDDEN;
    uint32_t bars = UNIT_BAR_NONE;
    uint8_t moraleBar = 0;
    uint8_t flags = 0;
    GruzWorkerEntry workers[2] = {};
};

// The flags byte of a direction, a state and the highlight.
constexpr uint8_t transportFlags(int32_t direction, uint8_t state, bool highlighted) {
    return static_cast<uint8_t>((direction & TRANSPORT_FLAGS_DIRECTION) | (state << TRANSPORT_FLAGS_STATE_SHIFT) |
                                (highlighted ? TRANSPORT_FLAGS_HIGHLIGHT : 0));
}
constexpr int32_t transportDirection(uint8_t flags) {
    return flags & TRANSPORT_FLAGS_DIRECTION;
}
constexpr uint8_t transportState(uint8_t flags) {
    return static_cast<uint8_t>((flags >> TRANSPORT_FLAGS_STATE_SHIFT) & 3);
}
