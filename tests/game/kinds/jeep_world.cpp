/*
 * Builds the battlefield the jeep tests run on and puts jeeps, riders and targets on it. The
 * description lines are assembled first and handed to the gun fixture's constructor, and the map
 * is revealed only once that base exists. Helpers then look descriptions up by name, so a jeep,
 * its passengers and its enemies all come from the same loaded set. A test makes the jeep first,
 * then adds riders to its container and places a target for them.
 */
#include "tests/game/kinds/jeep_world.h"

#include "game/units/mission_unit_record.h"
#include "game/world/desc/desc.h"
#include "game/world/map/visibility.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace jw = jeep_world;

std::vector<std::string> jeepLines() {
    const std::vector<std::string> own = {
        "stock 4",
        "passcanfire 1",
        "alarmrange 3 3",
        "bonus_shotrange 32",
        "bonus_shotdeadzone 16",
        "moralenoattack -5000",
        "movedamagehp 30",
    };
    return gun_world::vehicleLines(
        {.title = "test jeep", .name = "fx jeep", .file = "jeep", .health = 80, .sight = 4, .crew = true},
        own);
}

// The gun fixture's crew soldier with the fixture's rifle and an alarm range of its own.
std::vector<std::string> riderLines(const char* title, const char* name, std::vector<std::string> own) {
    // The shared rifle lines come first and the rider's own lines are appended, so both riders
    // have the same shot and damage and differ in reach.
    std::vector<std::string> changes = {"shot1_id fx_rifle", "shot1_damage 10 10"};
    changes.insert(changes.end(), own.begin(), own.end());
    return gun_world::soldierLines(title, name, changes);
}

std::vector<FixtureUnitDesc> jeepDescriptions() {
    return {
        {"jeep", jw::JEEP, jeepLines()},
        {"guner", jw::RIFLEMAN,
         riderLines("jeep rifleman", "fx jeep rifleman", {"alarmrange 12 12", "shot1_range 128 128"})},
        {"guner", jw::SNIPER,
         riderLines("jeep sniper", "fx jeep sniper",
                    {"alarmrange 6 6", "shot1_range 192 192", "shot1_deadzone 64 64"})},
    };
}

} // namespace

JeepWorld::JeepWorld()
    : JeepWorld({"....................", "....................", "....................",
                 "....................", "....................", "....................",
                 "....................", "....................", "....................",
                 "....................", "....................", "...................."}) {}

JeepWorld::JeepWorld(std::initializer_list<const char*> rows) : GunWorld(rows, jeepDescriptions()) {
    revealWholeMap();
}

// The switch is global and outlives the fixture, so it is turned off here for whichever test runs
// next.
JeepWorld::~JeepWorld() {
    g_visibilityDecayOff = false;
}

JeepDesc& JeepWorld::jeepDesc() const {
    // The pointer form of the cast yields null for a description of another type, which becomes an
    // exception here instead of a bad reference.
    auto* jeep = dynamic_cast<JeepDesc*>(&unitDesc(jw::JEEP));
    if (jeep == nullptr)
        throw std::runtime_error("no jeep description");
    return *jeep;
}

int32_t JeepWorld::riderAlarmRange(const char* descName) const {
    const ValuePair& pair = unitDesc(descName).alarmRange;
    // Equal file values such as "12 12" leave a spread of 0, and only then is the base alone the
    // whole range.
    EXPECT_EQ(pair.spread, 0) << descName;
    return pair.base;
}

JeepUnit& JeepWorld::makeJeep(uint32_t owner, MapCell cell, int32_t direction, int32_t crew, int32_t health) {
    JeepUnit& jeep = makeVehicle<JeepUnit>(jeepDesc(), owner, cell, direction, health, crew);
    jeep.container.scanCountdown = 0;
    return jeep;
}

bool JeepWorld::addRiders(Unit& jeep, int32_t count, const char* descName) {
    const UnitDesc& rider = unitDesc(descName);
    for (int32_t i = 0; i < count; ++i) {
        // Room is checked before each rider, so a refusal does not undo the earlier ones: with two
        // places free and a count of three, two stay aboard and the answer is false.
        if (jeep.container.usedPassengerSpace() + 1 > jeep.container.passengerCapacity)
            return false;
        jeep.container.addRecord(nullptr, &rider, kinds_world::fullCrewEntry(), false);
    }
    return true;
}

Unit& JeepWorld::makeTarget(MapCell cell, const char* descName, int32_t health) {
    Unit& unit = makeSoldier(gun_world::THEM, cell, descName);
    unit.seenBy = 0xFF;
    (void)unit.setHoldPosition(true);
    // Zero or less keeps the health from the description. The field has 16 bits, so a value above
    // 65535 would wrap.
    if (health > 0)
        unit.health = static_cast<uint16_t>(health);
    return unit;
}
