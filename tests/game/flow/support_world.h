#pragma once
// What the support and arrival tests do on a unit-kind battlefield: the mission's support entries
// written with the project's writer and read by the game's reader, entry points and zones set on the
// map, and the save relocator of unit descriptions filled as a load fills it.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/support_files.h"
#include "tools/mission/unit_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace support_world {

// Writes the support's names as "mis_unitnames" and its entries as "mis_support" (cut as asked) into
// the game folder, and reads them with the game's reader from there; the reader's answer.
inline bool loadEntries(const std::string& gameFolder, const MissionSupport& support,
                        ExchangeCut cut = ExchangeCut::whole()) {
    MissionUnits units;
    units.extraNames = supportUnitNames(support);
    std::string error;
    EXPECT_TRUE(
        writeExchangeFile(gameFolder, "mis_unitnames", encodeUnitNames(units), ExchangeCut::whole(), error))
        << error;
    EXPECT_TRUE(writeMisSupport(gameFolder, support, units.extraNames, cut, error)) << error;
    WorkingFolder working(gameFolder);
    return loadSupport();
}

// A support line of the description with the values (group, health, ammunition, experience, support
// number, morale) and its crew and passengers.
inline SupportLineEntry line(const std::string& name, uint8_t group = 0,
                             const std::vector<std::string>& crew = {},
                             const std::vector<std::string>& passengers = {}) {
    SupportLineEntry entry{.name = name};
    entry.values[0] = group;
    for (const std::string& member : crew)
        entry.crew.push_back({.name = member, .values = {group, 100, 100, 0, 0, 50}});
    for (const std::string& member : passengers)
        entry.passengers.push_back({.name = member, .values = {group, 100, 100, 0, 0, 50}});
    return entry;
}

// Entry point `index` along the left map edge from row y0, `width` cells, heading for (x1, y1).
inline void setLeftEntryPoint(int32_t index, int32_t y0, int32_t width, int32_t x1, int32_t y1) {
    g_entryPoints[index] = EntryPoint{.x0 = MAP_BORDER - 1, .y0 = y0, .width = width, .x1 = x1, .y1 = y1};
}

// The cells of a rectangle (inclusive) carry the zone, and the zone records are computed again.
inline void markZone(int32_t zone, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
            flags = (flags & ~CELL_ZONE_MASK) | static_cast<uint32_t>(zone) << CELL_ZONE_SHIFT;
        }
    computeZoneBounds();
}

inline int32_t zoneOfCell(int32_t x, int32_t y) {
    return static_cast<int32_t>((mapGrid.cellFlags[cellIndex(x, y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT);
}

// The unit-description relocator as the description section of a load fills it: every description
// under its own key.
inline void fillUnitDescRelocator() {
    int32_t count = 0;
    for (const Desc* desc = unitsKind().head; desc != nullptr; desc = desc->next)
        ++count;
    Relocator& relocator = saveRelocators().unitDescs;
    ASSERT_TRUE(relocator.init(count));
    int32_t index = 0;
    for (Desc* desc = unitsKind().head; desc != nullptr; desc = desc->next, ++index)
        relocator.set(index, descSaveKey(desc), desc);
}

inline UnitDesc& unitDescNamed(const char* name) {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED));
    return *static_cast<UnitDesc*>(found);
}

} // namespace support_world
