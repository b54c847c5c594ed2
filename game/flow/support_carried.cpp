// Carried forces as a support entry: a player's carried units become the lines of a support number,
// to arrive later like the mission's own support.
#include "game/flow/support_entry.h"

#include "game/flow/force_list.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>

namespace {
constexpr int32_t GROUP_OWN = -1;
constexpr int64_t WHOLE = 100;
constexpr int64_t EXPERIENCE_FULL = 32768;
constexpr int64_t MORALE_LOWEST = -32767;
constexpr int64_t MORALE_SPAN = 65535;
constexpr size_t MEMBERS_MOST = 255; // a line counts its crew and its passengers in a byte each

uint8_t percentByte(int64_t value, int64_t whole) {
    if (whole <= 0)
        return static_cast<uint8_t>(WHOLE);
    return static_cast<uint8_t>(std::clamp<int64_t>(value * WHOLE / whole, 0, 255));
}

// The occupants' records that follow a unit's record: at most `count`, and never past the records.
void takeMembers(const std::vector<ForceRecord>& records, size_t& at, int32_t count, int32_t group,
                 std::vector<SupportMember>& members) {
    for (int32_t i = 0; i < count && at < records.size(); ++i, ++at) {
        const ForceRecord& record = records[at];
        if (record.desc == nullptr || members.size() >= MEMBERS_MOST)
            continue;
        SupportMember member;
        member.desc = const_cast<UnitDesc*>(record.desc);
        Support::carriedValues(record, group, member.values);
        members.push_back(member);
    }
}
} // namespace

void Support::carriedValues(const ForceRecord& unit, int32_t group, uint8_t (&values)[SUPPORT_VALUE_COUNT]) {
    values[SUPPORT_GROUP] = group == GROUP_OWN ? unit.group : static_cast<uint8_t>(group);
    values[SUPPORT_HEALTH] = percentByte(unit.health, unit.desc != nullptr ? unit.desc->health : 0);
    const int64_t maxima = unit.desc != nullptr ? int64_t{unit.desc->ammo1} + unit.desc->ammo2 : 0;
    values[SUPPORT_AMMO] = percentByte(int64_t{unit.ammo1} + unit.ammo2, maxima);
    values[SUPPORT_EXPERIENCE] = percentByte(unit.experience, EXPERIENCE_FULL);
    values[SUPPORT_NUMBER] = 0;
    values[SUPPORT_MORALE] = percentByte(int64_t{unit.morale} - MORALE_LOWEST, MORALE_SPAN);
}

void Support::replaceWithCarried(int32_t support, const std::vector<ForceRecord>& records, int32_t group) {
    if (support < 0 || support >= SUPPORT_ENTRY_COUNT)
        return;
    SupportEntry* entry = newEntry();
    if (entry == nullptr)
        return;
    for (size_t at = 0; at < records.size();) {
        const ForceRecord& record = records[at++];
        // An occupant without its vehicle, or a unit without its description, is no line.
        if (!record.isUnit() || record.desc == nullptr || entry->lines.size() >= SUPPORT_LINES_MOST)
            continue;
        SupportUnitLine line;
        line.desc = const_cast<UnitDesc*>(record.desc);
        carriedValues(record, group, line.values);
        takeMembers(records, at, record.crewCount, group, line.crew);
        takeMembers(records, at, record.passengerCount, group, line.passengers);
        entry->lines.push_back(std::move(line));
    }
    release(table[support]);
    table[support] = entry;
}
