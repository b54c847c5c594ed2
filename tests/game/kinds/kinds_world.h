#pragma once
// What every unit-kind test battlefield does around its own descriptions: writes the circle and curve
// files into the game folder, mounts it, reads and links every description kind and loads the units'
// graphics as the session does, and starts the unit core's services with the first two players
// enemies (the fixture seeds the game generator after it); and, at the end, the reverse. A failed step is a
// fatal test failure (check HasFatalFailure after opening).
#include "engine/frame/host_records.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"
#include "tests/engine/file/file_fixture.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kinds_world {
// The folder holds the descriptions already; it is mounted as the game folder.
void open(const std::string& folder);
void close();
// A mission crew or passenger entry at full health and ammunition and neutral morale.
const uint8_t* fullCrewEntry();
} // namespace kinds_world

// What the unit-kind battlefields share once their world is open: the game generator, the world
// ticks, the session record, the basic set's list files and units made as the mission loader makes
// them.
class KindsWorld : public FileTest {
  protected:
    // The game folder inside the test's folder.
    static constexpr const char* GAME = "game";

    // The game generator starts over from the given value.
    static void seed(uint32_t value);
    // Runs world ticks as the session frame does: the shots, then the units (updateUnits, which sets
    // the walk's current unit and the fire solution's shooter) with the next tick number. tick() is
    // the number of the last tick run.
    void runTicks(int32_t count);
    uint32_t tick() const { return tick_; }
    // The next tick run will have this number (its low six bits pick the units of the 64-tick period).
    void setNextTick(uint32_t next) { tick_ = next - 1; }
    // The battle's start again as far as the units go: no units, crew record ids, shots or orders, the
    // game generator at START_SEED and the next tick 1. The world's map is its own to renew.
    void restartUnits();
    // Takes every unit of the last case off the map before the units start again: the map is the
    // world's, and its occupancy and cell chains would otherwise keep the old units.
    static void takeEveryUnitOffTheMap();
    // Runs ticks until the unit's 64-tick phase comes next (the following runTicks(1) is its tick).
    void alignToPhaseOf(const Unit& unit);

    // A session record that says single play (or a network game) at a difficulty; without a call the
    // tests run without one (normal difficulty, single play).
    void setSession(uint32_t difficulty, bool network);

    // Appends entries ("type name") to a list file of the game folder ("units/units").
    void appendToList(const std::string& list, const std::vector<std::string>& entries);
    // A unit of the description for the owner on the map pixel facing `direction`, set up from a
    // record (initFromRecord) with the description's ammunition and put on the map. Throws when the
    // description makes none.
    static Unit& makeUnitAt(const UnitDesc& unitDesc, uint32_t owner, int32_t x, int32_t y, int32_t direction,
                            int32_t health);
    // The command codes the unit offers the interface.
    static std::set<int32_t> offered(Unit& unit);

  private:
    uint32_t tick_ = 0;
    SharedRecord shared_{};
    HostContext context_{};
};
