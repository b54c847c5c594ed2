// A player's carried forces become a support entry: the mission scripts turn the units a campaign
// carried in into support that arrives later, each vehicle with the crew and passengers that follow it.
#include "game/flow/flow.h"
#include "game/flow/force_list.h"
#include "game/flow/support_entry.h"

void ForceList::toSupportEntry(uint32_t player, int32_t support, int32_t group) {
    Support::replaceWithCarried(support, copyRecords(player), group);
}
