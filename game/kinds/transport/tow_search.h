#pragma once
// The transports' search for a gun to tow (phase 8): among the guns of the transport's owner that ask
// for a tow, the best placed one is claimed and the transport is sent to hitch it. Guns and transports
// talk only through the guns' marks (AIMARK_TOW_WANTED set by the gun, AIMARK_TOW_CLAIMED by the
// transport), which the savegame keeps with the units.
#include <cstdint>

class Unit;

constexpr int32_t TOW_REACH = 32;          // cells: the farthest gun towed outside the leader groups
constexpr int32_t TOW_CLAIMED_PENALTY = 8; // a gun another transport claimed scores this much less

// How a kind draws its tow-search wait: the carrier draws twice and keeps the second draw.
enum class TowWaitDraws { ONE, TWO };

// The tow search of one think: the countdown `waitTowSearch`; when it runs out, the choice of a gun,
// its claim and the hitch order, and then, for a group that follows leaders, a leader for a transport
// without one. `flags` and `leaderGroups` are the transport's group's.
void searchGunToTow(Unit& transport, uint8_t& waitTowSearch, TowWaitDraws draws, uint32_t flags,
                    const uint8_t (&leaderGroups)[2]);
