#pragma once
// Writes a mission's groups, "mis_groups", into an exchange folder, whole or cut short: 100 records of
// 28 bytes, group 0 first.
#include "tools/mission/exchange_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t MIS_GROUPS_RECORDS = 100;
constexpr size_t MIS_GROUPS_RECORD_SIZE = 28;
constexpr size_t MIS_GROUPS_SIZE = MIS_GROUPS_RECORDS * MIS_GROUPS_RECORD_SIZE;
// A support interval that never passes.
constexpr uint32_t MIS_GROUPS_NEVER = 0x7FFFFFFF;

// One group as the file holds it. The defaults make a group that never calls support and whose
// arrivals would come at full strength with neutral morale.
struct MisGroupRecord {
    uint32_t modeWord = 0; // bits 0-3 the mode, bits 4-31 the flags
    uint8_t zoneA = 0;
    uint8_t zoneB = 0;
    uint8_t leaderA = 0;
    uint8_t leaderB = 0;
    uint8_t entryPoint = 0;
    uint8_t arrivalZone = 0;
    uint32_t arrivalDelay = 0; // ticks
    uint32_t supportInterval = MIS_GROUPS_NEVER;
    uint16_t mannedThreshold = 0;
    uint32_t supportIntervalAbove = MIS_GROUPS_NEVER;
    uint8_t health = 100; // percents as written; the reader clamps them
    uint8_t ammo = 100;
    uint8_t skill = 100;
    uint8_t morale = 50;
};

// The bytes of "mis_groups": the records in order, missing ones default records (100 in all, more are
// written as given).
std::vector<uint8_t> encodeMisGroups(const std::vector<MisGroupRecord>& records);
// Writes "mis_groups" into gameFolder's TOGAME folder, cut as asked; false, with a reason, on failure.
[[nodiscard]] bool writeMisGroups(const std::string& gameFolder, const std::vector<MisGroupRecord>& records,
                                  ExchangeCut cut, std::string& error);
