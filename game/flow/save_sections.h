#pragma once
// The sections of a savegame, in the order they are written. Each section's writer puts its fields
// through a SaveOut and answers false once a write failed; its reader takes them back through a SaveIn
// and answers false, the load refused, at the first value it cannot take (a count over its bound, a
// key that names nothing it may name, a file that ends early). A section's relocate step runs in the
// relocation pass, after every section was read, and maps the keys its objects kept.
//
// The sections live beside the state they hold; the savegame's writer and reader (SaveGame) call them
// in this order.
#include "game/flow/savegame.h"

#include <cstdint>

// 1. Clock and turn settings: 28 bytes; the old form of version 0 is 16 bytes, whose first word the
// reader already took while it looked for the magic.
[[nodiscard]] bool saveClockSection(SaveOut& out);
[[nodiscard]] bool loadClockSection(SaveIn& in);
// The turn driver's tick that the loaded clock section carried (the driver starts again at 0); the
// effects section rebases the effects timed on it.
uint32_t savedNetTick();
void setSavedNetTick(uint32_t tick);
[[nodiscard]] bool loadClockSectionV0(SaveIn& in, uint32_t firstWord);
// The play time leaves out the time between saving and loading (after section 15).
void shiftStartTimeAfterLoad();
// 2. The map number (the first word of the map information).
[[nodiscard]] bool saveMapNumber(SaveOut& out);
[[nodiscard]] bool loadMapNumber(SaveIn& in, uint32_t& mapNumber);
// 3. The random generator states: the synchronised one, then the second. The loaded states are set
// when loading ends (setLoadedRandomStates), so that nothing drawn while loading moves them.
[[nodiscard]] bool saveRandomStates(SaveOut& out);
[[nodiscard]] bool loadRandomStates(SaveIn& in);
void setLoadedRandomStates();
// 4. The game mode: CGame::saveState, loadState and relocate (flow.h).
// 5. Description references: per kind (units, avia, shots, animat) the count, then key and name.
[[nodiscard]] bool saveDescriptionRefs(SaveOut& out);
[[nodiscard]] bool loadDescriptionRefs(SaveIn& in);
// 6. The mission description file.
[[nodiscard]] bool saveMissionDescFile(SaveOut& out);
[[nodiscard]] bool loadMissionDescFile(SaveIn& in);
// 7. Players: 4 in single play, 13 and the side table in a network game.
[[nodiscard]] bool savePlayersSection(SaveOut& out, bool all);
[[nodiscard]] bool savePlayersSectionNetwork(SaveOut& out);
[[nodiscard]] bool loadPlayersSection(SaveIn& in, bool all);
[[nodiscard]] bool loadPlayersSectionNetwork(SaveIn& in);
// After a network savegame is loaded: names from the new session's player list; absent players leave.
void applyMplayInfoNames();
// 8. Map state; 9. buildings.
[[nodiscard]] bool saveMapState(SaveOut& out);
[[nodiscard]] bool loadMapState(SaveIn& in);
[[nodiscard]] bool relocateMapState();
[[nodiscard]] bool saveBuildings(SaveOut& out);
[[nodiscard]] bool loadBuildings(SaveIn& in);
[[nodiscard]] bool relocateBuildings();
// 10. Mission scripts, statistics and mission groups.
[[nodiscard]] bool saveScriptsSection(SaveOut& out);
[[nodiscard]] bool loadScriptsSection(SaveIn& in);
// 11. Unit groups and units (each unit through its own record).
[[nodiscard]] bool saveUnits(SaveOut& out);
[[nodiscard]] bool loadUnits(SaveIn& in);
[[nodiscard]] bool relocateUnits();
// 12. Arrivals.
[[nodiscard]] bool saveArrivals(SaveOut& out);
[[nodiscard]] bool loadArrivals(SaveIn& in);
[[nodiscard]] bool relocateArrivals();
// The last part of section 12: the force lists of players 0..7, each a count and its records, every
// description reference mapped at once through the unit-description relocator while read.
[[nodiscard]] bool saveForceLists(SaveOut& out);
[[nodiscard]] bool loadForceLists(SaveIn& in);
// 13. Planes in the air.
[[nodiscard]] bool savePlanes(SaveOut& out);
[[nodiscard]] bool loadPlanes(SaveIn& in);
[[nodiscard]] bool relocatePlanes();
// 14. Shot and effect pools.
[[nodiscard]] bool savePools(SaveOut& out);
[[nodiscard]] bool loadPools(SaveIn& in);
// 15. The mission's ambient sound sources (the woofers file).
[[nodiscard]] bool saveWooferBlock(SaveOut& out);
[[nodiscard]] bool loadWooferBlock(SaveIn& in);
// 16. Camera and view.
[[nodiscard]] bool saveViewState(SaveOut& out);
[[nodiscard]] bool loadViewState(SaveIn& in);
// Ahead of the scrambler header: u32 length and the bytes of "XCHNG\menu.sav" (0 when it is missing).
[[nodiscard]] bool saveMenuSavBlock(SaveOut& out);
