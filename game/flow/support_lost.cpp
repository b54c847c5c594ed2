// Lost support: units of called support that were destroyed are remembered per player, and a support
// call for their group sends the ready ones back together as a new support entry.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>

namespace {
constexpr int32_t GROUP_ANY = -1;

uint8_t valueByte(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Ready: of the group, back from the loss for factor x its return time, and fit to come back. The
// product is taken in single precision as the description holds the time, never fused.
bool isReady(const LostSupportRecord& record, int32_t group, int32_t factor, uint32_t now) {
    if (group != GROUP_ANY && int32_t{record.group} != group)
        return false;
    const float wait = static_cast<float>(factor) * record.desc->hellTimeFactor;
    const auto since = static_cast<float>(now - record.tick);
    return wait <= since && const_cast<UnitDesc*>(record.desc)->loadSprites();
}

SupportUnitLine lineOf(const LostSupportRecord& record, const uint8_t (&values)[SUPPORT_VALUE_COUNT]) {
    SupportUnitLine line;
    std::copy(std::begin(values), std::end(values), line.values);
    line.values[SUPPORT_GROUP] = record.group;
    line.values[SUPPORT_NUMBER] = record.supportNumber;
    line.desc = const_cast<UnitDesc*>(record.desc);
    if (line.desc->crewUnit != nullptr) {
        SupportMember crew;
        std::copy(std::begin(line.values), std::end(line.values), crew.values);
        crew.values[SUPPORT_NUMBER] = 0;
        crew.desc = line.desc->crewUnit;
        line.crew.assign(static_cast<size_t>(std::max(line.desc->crewNumber, 0)), crew);
    }
    return line;
}
} // namespace

void supportUnitLost(const UnitDesc& desc, uint32_t owner, uint8_t squad, uint32_t supportIndex) {
    if (owner >= LOST_SUPPORT_LIST_COUNT || !isReturningKind(desc))
        return;
    std::vector<LostSupportRecord>& list = Support::lost[owner];
    list.insert(list.begin(), {.desc = &desc,
                               .group = squad,
                               .supportNumber = static_cast<uint8_t>(supportIndex),
                               .tick = session.tickCount});
}

uint32_t supportNumberOf(const Unit& unit) {
    return unit.missionTag;
}

void callSupport(uint32_t player, int32_t group, int32_t factor, int32_t entry, int32_t zone, int32_t health,
                 int32_t ammo, int32_t skill, int32_t morale, int32_t delay, int32_t minCount,
                 int32_t maxCount) {
    if (player >= LOST_SUPPORT_LIST_COUNT)
        return;
    std::vector<LostSupportRecord>& list = Support::lost[player];
    const uint32_t now = session.tickCount;
    std::vector<size_t> ready;
    const auto most = static_cast<size_t>(std::clamp<int64_t>(maxCount, 0, SUPPORT_LINES_MOST));
    for (size_t i = 0; i < list.size() && ready.size() < most; ++i)
        if (isReady(list[i], group, factor, now))
            ready.push_back(i);
    if (static_cast<int32_t>(ready.size()) < std::max(minCount, 1))
        return;
    SupportEntry* called = Support::newEntry();
    if (called == nullptr)
        return;
    const uint8_t values[SUPPORT_VALUE_COUNT] = {0, valueByte(health), valueByte(ammo), valueByte(skill),
                                                 0, valueByte(morale)};
    for (const size_t i : ready)
        called->lines.push_back(lineOf(list[i], values));
    for (auto at = ready.rbegin(); at != ready.rend(); ++at)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*at));
    const uint8_t zones[1] = {valueByte(zone)};
    (void)Arrivals::create(player, called, entry, 1, zones, delay);
    // The arrival holds the entry now; without one it goes at once.
    Support::release(called);
}
