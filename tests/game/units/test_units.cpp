/*
 * Supplies a scripted unit for tests: its overridden operations, changeHealth aside, append a line
 * to one shared log, and some then run a callback set by the test or fall back to a fixed answer.
 * The fixture resets the registry and the log and initialises the order pool around each test, so
 * units and events do not carry over.
 */
#include "tests/game/units/test_units.h"

#include "game/flow/flow.h"

#include <stdexcept>

std::vector<std::string> g_unitEvents;

TestUnit::~TestUnit() {
    if (destroyed != nullptr)
        *destroyed = true;
}

void TestUnit::tick() {
    // Logged before the callback runs, so events the callback causes come after this line.
    g_unitEvents.push_back(label + ":tick");
    if (onTick)
        onTick(*this);
}

void TestUnit::tickDead() {
    g_unitEvents.push_back(label + ":tickDead");
}

bool TestUnit::startOrder() {
    g_unitEvents.push_back(label + ":start " + std::to_string(order));
    return onStart ? onStart(*this) : false;
}

bool TestUnit::runOrder(UnitOrder current) {
    g_unitEvents.push_back(label + ":run " + std::to_string(current));
    return onRun ? onRun(*this, current) : true;
}

void TestUnit::forgetUnit(Unit* unit) {
    // The cast is unchecked: the unit must be a non-null TestUnit.
    g_unitEvents.push_back(label + ":forget " + static_cast<TestUnit*>(unit)->label);
    Unit::forgetUnit(unit);
}

void TestUnit::revealFog() {
    g_unitEvents.push_back(label + ":revealFog");
}

void TestUnit::die(uint32_t flags, uint32_t killerOwner) {
    g_unitEvents.push_back(label + ":die " + std::to_string(flags) + " " + std::to_string(killerOwner));
    // Only sets the flag; Unit::die is not called.
    state |= UNIT_DEAD;
}

void TestUnit::onPlayerRemoved(uint32_t player) {
    g_unitEvents.push_back(label + ":playerRemoved " + std::to_string(player));
    if (onPlayerGone)
        onPlayerGone(*this);
}

void TestUnit::putOnMap() {
    g_unitEvents.push_back(label + ":putOnMap");
}

void TestUnit::takeOffMap(bool quiet) {
    g_unitEvents.push_back(label + ":takeOffMap " + (quiet ? "quiet" : "loud"));
}

void TestUnit::sayEvent(int32_t event, int32_t nation) {
    g_unitEvents.push_back(label + ":say " + std::to_string(event) + " " + std::to_string(nation));
}

void TestUnit::forgetPlane(Avia* plane) {
    g_unitEvents.push_back(label + (plane != nullptr ? ":forgetPlane" : ":forgetPlane null"));
}

// Leaves no log line, and the script sees only the delta, not the flags or the killer.
int32_t TestUnit::changeHealth(int32_t delta, uint32_t, uint32_t) {
    return onChangeHealth ? onChangeHealth(*this, delta) : 0;
}

Unit* TestUnitDesc::createUnit() const {
    // Counted up first, so the first unit of "tank" is labelled "tank1".
    ++made;
    return new TestUnit(std::string(name) + std::to_string(made));
}

UnitCoreTest::UnitCoreTest() {
    resetUnitRegistry();
    g_unitEvents.clear();
    EXPECT_TRUE(g_orderPool.init());
    Net::localPlayer = 0;
}

UnitCoreTest::~UnitCoreTest() {
    resetUnitRegistry();
    g_orderPool.free();
    g_unitEvents.clear();
}

TestUnit& UnitCoreTest::make(uint32_t owner) {
    Unit* unit = createUnit(&desc_, owner);
    // A failed EXPECT does not stop the function, so the throw below keeps a null from being
    // dereferenced.
    EXPECT_NE(unit, nullptr);
    if (unit == nullptr)
        throw std::runtime_error("no unit");
    return *static_cast<TestUnit*>(unit);
}
