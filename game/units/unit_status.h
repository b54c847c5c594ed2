#pragma once
// What the status panel shows of a unit: its name, its values and each value as a percentage of its
// full scale. Values the panel must not show hold STATUS_VALUE_NONE, their percentages
// STATUS_PERCENT_NONE.
#include <cstdint>

constexpr uint8_t STATUS_KIND_UNIT = 1;
constexpr int32_t STATUS_VALUE_NONE = -1;
constexpr uint8_t STATUS_PERCENT_NONE = 255;

struct UnitStatusInfo {
    uint8_t kind = STATUS_KIND_UNIT;
    const char* name = nullptr; // the description's "name"
    int32_t health = 0;
    int32_t skill = STATUS_VALUE_NONE;      // thousandths
    int32_t ammo1 = STATUS_VALUE_NONE;      // rounds left
    int32_t ammo2 = STATUS_VALUE_NONE;      // rounds left
    int32_t experience = STATUS_VALUE_NONE; // thousandths
    int32_t morale = STATUS_VALUE_NONE;     // thousandths of the range -32767..32767
    uint8_t healthPercent = 0;
    uint8_t skillPercent = STATUS_PERCENT_NONE;
    uint8_t ammo1Percent = STATUS_PERCENT_NONE;
    uint8_t ammo2Percent = STATUS_PERCENT_NONE;
    uint8_t experiencePercent = STATUS_PERCENT_NONE;
    uint8_t moralePercent = STATUS_PERCENT_NONE;
};

// What the first window of the zipline strip shows of a building: the house index, whether it was
// given up, its type's name (the ruin's once given up), and the building bar's health over its span.
struct BuildingStripInfo {
    uint32_t houseIndex = 0;
    bool abandoned = false;
    const char* name = nullptr;
    int64_t barHealth = 0;
    int64_t barSpan = 0;
};
