#pragma once
// A campaign from one mission to the next: its start, and the move to another campaign map after a
// mission. (A mission on the same map folds its results in with copyGameResultsToState.)
#include <cstdint>

// Fills "XCHNG\STATE" from the campaign state, writes "mapmis" (campaign, mission, set) and forces
// without carried units, and records the campaign start for the replay: 1, or 0 when a step fails.
int prepareCampaign(uint32_t campaign, uint32_t mission, uint32_t set);
// Loads the state of another campaign of the same set, makes it the running one (mission -1 until the
// next is chosen) and carries the finished mission's forces over: 1, or 0 when the state cannot be
// loaded.
int storeCampaignResult(uint32_t campaign);
