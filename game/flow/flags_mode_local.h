#pragma once
// What the capture-the-flags mode's rules and script hooks share inside the flow: the arrivals a
// player's start entry point brings.
#include <cstdint>

struct SupportEntry;

// The support entry arrives for the player through its start entry point and that point's zones after
// delay ticks; nothing for a null entry.
void flagArrival(uint32_t player, SupportEntry* entry, int32_t entryPoint, int32_t delay);
