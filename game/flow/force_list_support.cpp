// A player's carried forces become a support entry: the mission scripts turn the units a campaign
// carried in into support that arrives later, each vehicle with the crew and passengers that follow it.
#include "game/flow/flow.h"
#include "game/flow/force_list.h"
#include "game/flow/support_entry.h"

#include <vector>

void ForceList::toSupportEntry(uint32_t player, int32_t support, int32_t group) {
    std::vector<CarriedUnit> carried;
    carried.reserve(recordCount(player));
    for (size_t i = 0; i < recordCount(player); ++i) {
        const ForceRecord& record = recordAt(player, i);
        carried.push_back({record.desc, record.health, record.ammo1, record.ammo2, record.experience,
                           record.morale, record.group, record.crewCount, record.passengerCount});
    }
    Support::replaceWithCarried(support, carried, group);
}
