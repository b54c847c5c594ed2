/*
 * Opens and closes the game data and unit services that the unit-kind tests run on, and drives the
 * world between the two. open() writes the generated files, mounts the folder, loads and links the
 * descriptions, then starts the registry and pools; close() releases them, units first and
 * descriptions late. In between, the fixture makes units, runs numbered ticks and restarts the
 * units without reloading descriptions. Nearly all of this state is global, so whatever a test
 * changes stays until close() or restartUnits() resets it.
 */
#include "tests/game/kinds/kinds_world.h"

#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/mission_unit_record.h"
#include "game/units/movement_curves.h"
#include "game/units/order_pool.h"
#include "game/units/session_values.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/units/text_map.h"
#include "tests/support/two_sides.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// The array is built on the first call, so the kind accessors are not run during static
// initialisation.
DescKind* const* descKinds() {
    static DescKind* const kinds[] = {&animatKind(), &explosionsKind(), &shotsKind(), &unitsKind(),
                                      &aviaKind()};
    return kinds;
}
// Must equal the number of entries in the array above, since the returned pointer carries no
// length.
constexpr int DESC_KIND_COUNT = 5;
} // namespace

namespace kinds_world {

void open(const std::string& folder) {
    // Both files are written before mounting because a folder is indexed when it is mounted.
    ASSERT_TRUE(writeCircleFile(folder + "/" + VIS_CIRCLE_FILE, realCircles()));
    ASSERT_TRUE(writeCurveFile(folder + "/" + CURVE_FILE, straightCurves()));
    ASSERT_NE(mountDirectory((folder + "/").c_str(), ""), 0u);

    ASSERT_TRUE(loadMiscDesc());
    // Loading and linking are separate loops so that the lists of all five kinds are in before the
    // first link is resolved, whichever kind it refers to.
    for (int k = 0; k < DESC_KIND_COUNT; ++k)
        ASSERT_TRUE(descKinds()[k]->loadList());
    for (int k = 0; k < DESC_KIND_COUNT; ++k)
        ASSERT_TRUE(descKinds()[k]->linkAll());
    ASSERT_TRUE(unitsKind().loadGraphicsAll());
    ASSERT_TRUE(loadVisCircles());
    ASSERT_TRUE(loadCurves());

    resetUnitRegistry();
    ASSERT_TRUE(g_orderPool.init());
    ASSERT_TRUE(initShotPools());
    hostContext = nullptr;
    g_experienceCap = UNIT_EXPERIENCE_CAP;
    opposeFirstTwoPlayers();
}

void close() {
    resetUnitRegistry();
    freeShotPools();
    g_orderPool.free();
    freeCurves();
    freeVisCircles();
    // Graphics of every kind go before any descriptions are freed, the reverse of the order in
    // open().
    for (int k = 0; k < DESC_KIND_COUNT; ++k)
        descKinds()[k]->freeGraphicsAll();
    for (int k = 0; k < DESC_KIND_COUNT; ++k)
        descKinds()[k]->freeAll();
    freeAnimations();
    unmountAll();
    // Tests may overwrite settings in these tables; fresh ones keep such changes out of the next
    // test.
    miscTables = MiscTables{};
    playerEnemyMask[0] = playerEnemyMask[1] = 0;
    hostContext = nullptr;
}

} // namespace kinds_world

void KindsWorld::seed(uint32_t value) {
    syncRandom = value;
}

void KindsWorld::takeEveryUnitOffTheMap() {
    // The step reads nextUnit after the call, so this walk relies on takeOffMap() leaving the unit
    // in the list.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        unit->takeOffMap(true);
}

void KindsWorld::restartUnits() {
    resetUnitRegistry();
    resetSoldierRecordIds();
    freeShotPools();
    ASSERT_TRUE(initShotPools());
    g_orderPool.free();
    ASSERT_TRUE(g_orderPool.init());
    seed(START_SEED);
    setNextTick(1);
}

// The number rises before the updates: after setNextTick(1), runTicks(3) runs ticks 1, 2 and 3 and
// tick() gives 3. Shots go first, so a shot made while the units update gets its first update in
// the next tick.
void KindsWorld::runTicks(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ++tick_;
        updateShots();
        updateUnits(tick_);
    }
}

// These are full ticks, 63 at most, and the world moves on during them. For id 70 the phase is 70
// & 63 = 6, so from tick 0 five ticks run and the next is number 6.
void KindsWorld::alignToPhaseOf(const Unit& unit) {
    constexpr uint32_t PHASE_MASK = 63;
    while (((tick_ + 1) & PHASE_MASK) != (unit.id & PHASE_MASK))
        runTicks(1);
}

void KindsWorld::setSession(uint32_t difficulty, bool network) {
    shared_.setup.difficulty = difficulty;
    shared_.setup.network = network ? 1 : 0;
    // The global context points into this fixture's members, so it has to be cleared, as close()
    // does, before the fixture is gone.
    context_.shared = &shared_;
    hostContext = &context_;
}

// The list must already end in a line break, or the first entry would join its last line. Entries
// belong here before open(), which is where the lists are loaded.
void KindsWorld::appendToList(const std::string& list, const std::vector<std::string>& entries) {
    const std::string name = std::string(GAME) + "/" + list;
    const Bytes listed = readFile(name);
    std::string text(listed.begin(), listed.end());
    for (const std::string& entry : entries)
        text += entry + "\r\n";
    writeFile(name, text);
}

Unit& KindsWorld::makeUnitAt(const UnitDesc& unitDesc, uint32_t owner, int32_t x, int32_t y,
                             int32_t direction, int32_t health) {
    Unit* unit = createUnit(&unitDesc, owner);
    if (unit == nullptr)
        throw std::runtime_error(std::string("cannot make a unit of ") + unitDesc.name);
    // The position comes from the record, so this has to precede putOnMap(). Health is cut to 16
    // bits, so pass 0..65535.
    unit->initFromRecord({.health = static_cast<uint16_t>(health),
                          .ammo1 = static_cast<uint16_t>(unitDesc.ammo1),
                          .ammo2 = static_cast<uint16_t>(unitDesc.ammo2),
                          .x = static_cast<uint32_t>(x),
                          .y = static_cast<uint32_t>(y),
                          .direction = static_cast<uint32_t>(direction)});
    unit->putOnMap();
    return *unit;
}

const uint8_t* kinds_world::fullCrewEntry() {
    constexpr uint8_t FULL_PERCENT = 100;
    // Static storage keeps the returned pointer valid after the call; callers share the one entry
    // and do not free it.
    static const uint8_t entry[MISSION_CREW_ENTRY_SIZE] = {0, FULL_PERCENT,          FULL_PERCENT, 0,
                                                           0, MISSION_MORALE_NEUTRAL};
    return entry;
}

// Turns the flags into an ordered set that a test can compare whole: flags 3 and 40 give {3, 40}.
std::set<int32_t> KindsWorld::offered(Unit& unit) {
    FlagSet96 set;
    unit.listActions(set);
    std::set<int32_t> codes;
    for (int32_t code = 0; code < FlagSet96::COUNT; ++code)
        if (set.has(code))
            codes.insert(code);
    return codes;
}
