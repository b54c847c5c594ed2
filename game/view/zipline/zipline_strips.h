#pragma once
// The zipline strip: while the local player has selected a vehicle, gun or house that holds soldiers,
// a row of small windows along the top of the battlefield shows the unit itself and each occupant,
// whose clicks order the occupant out or pick it inside. The strip is the interface's own: it reads
// the occupant list and changes nothing in the battle.
#include <cstdint>

// Builds the strip anew from the interface's occupant list; show false (or an empty list) only
// removes it.
void createZiplines(bool show = true);
// Once a frame after the interface's summary: rebuilds the strip when what it would show differs
// from what it shows (another lead unit, occupants in or out, a changed value, status or pick).
void refreshZiplines();
// The zipline windows on the screen now: the unit's own window and one per occupant, or 0.
int32_t ziplineWindowCount();
