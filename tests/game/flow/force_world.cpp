/*
 * Sets up and tears down the state that the force tests share, and builds their sample records.
 * The constructor resets the session and the force lists before it writes zones into the global
 * map grid, and the destructor empties the lists again so that nothing carries over to the next
 * test. Sample records start in the file's form, and the game's form is derived from it, so both
 * hold the same values.
 */
#include "tests/game/flow/force_world.h"

#include "game/flow/net.h"
#include "game/session/session.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

#include <stdexcept>

namespace {
constexpr int32_t COLUMNS = 20;
constexpr int32_t ROWS = 12;
constexpr int32_t ZONE_ROWS = 4;
} // namespace

ForceWorld::ForceWorld() {
    working_ = std::make_unique<WorkingFolder>(path(GAME));
    session.networkGame = 0;
    Net::localPlayer = 0;
    ForceList::clearAll();
    for (int32_t row = 0; row < ROWS; ++row) {
        for (int32_t col = 0; col < COLUMNS; ++col) {
            const MapCell c = TextMap::at(col, row);
            uint32_t& flags = mapGrid.cellFlags[cellIndex(c.x, c.y)];
            // With 12 rows and bands of 4, rows 0 to 3 are north, rows 8 to 11 south, and rows 4
            // to 7 get zone 0.
            const uint32_t zone = row < ZONE_ROWS ? ZONE_NORTH : row >= ROWS - ZONE_ROWS ? ZONE_SOUTH : 0;
            // Only the zone bits are replaced; the cell's other flags stay as the base fixture
            // left them.
            flags = (flags & ~CELL_ZONE_MASK) | (zone << CELL_ZONE_SHIFT);
        }
    }
    // Runs once after the loop, since the bounds depend on the zones of all cells.
    computeZoneBounds();
}

ForceWorld::~ForceWorld() {
    ForceList::clearAll();
    session.networkGame = 0;
    working_.reset();
}

const UnitDesc& ForceWorld::unitDesc(const char* name) {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    // The failed expectation alone would let the test run on, and a reference cannot stand for a
    // missing description, so the throw ends it.
    if (found == nullptr)
        throw std::runtime_error(std::string("no unit description ") + name);
    return *static_cast<const UnitDesc*>(found);
}

void ForceWorld::setZone(MapCell cell, uint8_t zone) {
    uint32_t& flags = mapGrid.cellFlags[cellIndex(cell.x, cell.y)];
    flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{zone} << CELL_ZONE_SHIFT);
    computeZoneBounds();
}

void ForceWorld::writeForces(const MisForces& forces, ExchangeCut cut) {
    std::string error;
    // A failed assertion returns only from this helper; the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(writeMisForces(path(GAME), forces, cut, error)) << error;
}

std::vector<uint8_t> ForceWorld::fromGameForces() const {
    return readExchangeFile(path(GAME), FROMGAME_FOLDER, "mis_forces");
}

std::vector<std::string> ForceWorld::forcesLines() const {
    std::vector<std::string> found;
    for (const std::string& line : log_.lines())
        if (line.find(FORCES_TAG) != std::string::npos)
            found.push_back(line);
    return found;
}

MisForceRecord ForceWorld::fileRecord(const char* name, int32_t crew, int32_t passengers, uint8_t group) {
    return MisForceRecord{.name = name,
                          .health = 90,
                          .ammo1 = 12,
                          .ammo2 = 34,
                          .experience = 5000,
                          .morale = -1200,
                          .group = group,
                          .zone = ZONE_NORTH,
                          .crewCount = crew,
                          .passengerCount = passengers};
}

ForceRecord ForceWorld::record(const char* name, int32_t crew, int32_t passengers, uint8_t group) {
    // An unknown name passes here and throws only at the description lookup below.
    const MisForceRecord r = fileRecord(name, crew, passengers, group);
    return ForceRecord{.desc = &unitDesc(name),
                       .health = r.health,
                       .ammo1 = r.ammo1,
                       .ammo2 = r.ammo2,
                       .experience = r.experience,
                       .morale = r.morale,
                       .group = r.group,
                       .zone = r.zone,
                       .crewCount = r.crewCount,
                       .passengerCount = r.passengerCount};
}
