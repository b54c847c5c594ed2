/*
 * Builds a complete game folder for each test and makes the units that stand in it. The
 * constructor draws the map, then load writes the basic descriptions, adds graphics and a
 * description for each armoured kind, lists them, opens the folder and seeds the generator; files
 * must be in place before the folder is opened. After that, desc and rifleman look descriptions up
 * by name, and the make functions turn them into units on the map. Crew and passengers are added
 * as stored records through the same container call, told apart by its last argument. The
 * destructor closes the world again.
 */
#include "tests/game/kinds/armour_world.h"

#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/mission_unit_record.h"
#include "game/units/movement_curves.h"
#include "game/units/session_values.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/kinds_world.h"
#include "tests/support/two_sides.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/circle_file_writer.h"
#include "tools/desc/curve_file_writer.h"
#include "tools/desc/desc_writer.h"
#include "tools/sprite/col_writer.h"
#include "tools/sprite/sprite_encoder.h"
#include "tools/sprite/sprite_pack_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace aw = armour_world;

constexpr int32_t FRAME_HALF = 1; // 3 x 3 pixel frames: the drawing is not under test
constexpr uint32_t HULL_RGB = 0x506040;
constexpr int32_t HOT_TABLES = 3 + 10; // header, places and what the carrier and flak kinds read past them
constexpr uint8_t FULL_PERCENT = 100;

struct TypeInfo {
    ArmourType type;
    const char* word;
    int32_t spriteCount;
};
// Rows must stay in the order of the ArmourType enumerators, because info() uses the enumerator's
// value as the index. A row out of place would give a kind another one's word and sprite count.
constexpr TypeInfo TYPES[] = {
    {ArmourType::TANK, "tank", TANK_SPRITE_COUNT}, {ArmourType::TANK2, "tank2", TANK_SPRITE_COUNT},
    {ArmourType::APC, "apc", TANK_SPRITE_COUNT},   {ArmourType::MZENIT, "mzenit", TANK_SPRITE_COUNT},
    {ArmourType::SAMO, "samo", SAMO_SPRITE_COUNT},
};

const TypeInfo& info(ArmourType type) {
    return TYPES[static_cast<int>(type)];
}

std::vector<std::string> descLines(const TypeInfo& t) {
    // The base name of the graphics files, without an underscore: "fxtank", where the description
    // itself is "fx_tank". writeGraphics builds the same name on its own, so the two must change
    // together.
    const std::string file = std::string("fx") + t.word;
    // Health, crew, stock, ammunition and march bonus come from the header's constants. Sight and
    // the weapon values are written out here, so a change to SIGHT or a WEAPON constant must be
    // repeated in these lines.
    std::vector<std::string> lines = {
        std::string("- test ") + t.word,
        "name " + file,
        "health " + std::to_string(aw::HEALTH),
        "sight 5 5",
        "targettype tank",
        "crew_unit rifleman",
        "crew_number " + std::to_string(aw::CREW),
        "stock " + std::to_string(aw::STOCK),
        "file " + file,
        "movespeed 2 2",
        "turndelay 1 1",
        "davirange auto",
        "alarmrange 4 4",
        "marchenabled 1",
        "marchsightbonus " + std::to_string(aw::MARCH_SIGHT_BONUS),
        "soldonarmor rifleman",
        "ammo1 " + std::to_string(aw::AMMO1),
        "ammo2 " + std::to_string(aw::AMMO2),
        "shot1_id shell",
        "shot1_range 320 320",
        "shot1_damage 60 60",
        "shot1_reloadtime 40 40",
        "shot1_useammo 1 1",
        "shot2_id bullet",
        "shot2_range 192 192",
        "shot2_damage 8 8",
        "shot2_reloadtime 8 8",
        "shot2_burstshots 3 3",
        "shot2_burstreloadtime 30 30",
        "shot2_useammo 2 1",
    };
    // The anti-aircraft weapon's aim divides by its speed: a description without one is refused.
    if (t.type == ArmourType::MZENIT)
        lines.push_back("shot2_speed " + std::to_string(aw::AIR_SPEED) + " " + std::to_string(aw::AIR_SPEED));
    // The samo has no turret that turns, so it gets neither of the gun's delay keys.
    if (t.type != ArmourType::SAMO) {
        lines.push_back("gunturndelay " + std::to_string(aw::GUN_TURN_DELAY));
        lines.push_back("gunshotwait " + std::to_string(aw::GUN_SHOT_WAIT));
    }
    return lines;
}

bool writeGraphics(const TypeInfo& t, const std::string& folder) {
    std::vector<SpritePicture> pictures;
    // One picture for each sprite the kind expects, each a single coloured pixel in the middle of
    // a 3 x 3 frame.
    for (int32_t i = 0; i < t.spriteCount; ++i) {
        SpritePicture picture(2 * FRAME_HALF + 1, 2 * FRAME_HALF + 1);
        picture.at(FRAME_HALF, FRAME_HALF) = HULL_RGB;
        pictures.push_back(picture);
    }
    SpritePalette palette;
    const std::vector<std::vector<uint8_t>> frames =
        encodeWithSharedPalette(pictures, FRAME_HALF, FRAME_HALF, palette);
    std::vector<UnitPointTable> tables;
    // Each table is made with a different argument, 2 for the first up to 14 for the thirteenth.
    for (int32_t table = 0; table < HOT_TABLES; ++table)
        tables.push_back(circlePointTable(2 + table));
    const std::string base = folder + "/fx" + t.word;
    // The four files share one base name. Writing stops at the first that fails, and the caller's
    // assertion then ends the loading.
    return writeSpritePackFile(base + ".pck", frames) && writeColFile(base + ".col", writeCol(palette)) &&
           writeBytesFile(base + ".inf", writeUnitInf(aw::CREW_PLACES, aw::RIDER_PLACES)) &&
           writeBytesFile(base + ".hot", writeUnitHot(tables));
}

} // namespace

const char* armourTypeWord(ArmourType type) {
    return info(type).word;
}

std::string armourDescName(ArmourType type) {
    return std::string("fx_") + info(type).word;
}

// Open ground of 20 x 12 cells.
ArmourWorld::ArmourWorld()
    : ArmourWorld({"....................", "....................", "....................",
                   "....................", "....................", "....................",
                   "....................", "....................", "....................",
                   "....................", "....................", "...................."}) {}

ArmourWorld::ArmourWorld(std::initializer_list<const char*> rows) : map_(std::make_unique<TextMap>(rows)) {
    load();
}

// Kept out of the constructor because the ASSERT macros return from the function they stand in,
// which GoogleTest allows only in functions returning void. After a failed assertion the remaining
// steps are skipped.
void ArmourWorld::load() {
    makeFolder(GAME);
    const std::string folder = path(GAME);
    ASSERT_TRUE(writeBasicDescriptions(folder));
    // The fixture's descriptions join the basic set's list.
    const DescWriter writer(folder);
    std::vector<std::string> units;
    for (const TypeInfo& t : TYPES) {
        ASSERT_TRUE(writeGraphics(t, folder));
        ASSERT_TRUE(writer.writeDesc("units", armourDescName(t.type), descLines(t)));
        // A list line pairs the kind word with the description name, as in "tank fx_tank".
        units.push_back(std::string(t.word) + " " + armourDescName(t.type));
    }
    appendToList("units/units", units);
    kinds_world::open(folder);
    // Seeded last, so that a test starts from START_SEED whatever the loading drew from the
    // generator.
    seed(START_SEED);
}

// The body runs before the members are destroyed, so the world is closed while the map still
// exists.
ArmourWorld::~ArmourWorld() {
    kinds_world::close();
}

GunVehicleDesc& ArmourWorld::desc(ArmourType type) const {
    Desc* found = nullptr;
    const std::string name = armourDescName(type);
    // The expectation only records the failure and goes on. The exception below is what stops a
    // test, since a reference has to be returned and there is nothing to refer to.
    EXPECT_TRUE(unitsKind().find(name.c_str(), &found, DescNone::REFUSED)) << name;
    auto* vehicle = dynamic_cast<GunVehicleDesc*>(found);
    if (vehicle == nullptr)
        throw std::runtime_error("no description " + name);
    return *vehicle;
}

UnitDesc& ArmourWorld::rifleman() const {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find("rifleman", &found, DescNone::REFUSED));
    if (found == nullptr)
        throw std::runtime_error("no description rifleman");
    return *static_cast<UnitDesc*>(found);
}

Unit& ArmourWorld::makeUnit(const UnitDesc& unitDesc, uint32_t owner, MapCell c, int32_t direction,
                            int32_t health) {
    // Units are placed by map pixel: cell (4, 2) becomes x = 4 * 32 + 15 = 143 and y = 2 * 32 + 15
    // = 79.
    return makeUnitAt(unitDesc, owner, centreX(c), centreY(c), direction, health);
}

GunVehicleUnit& ArmourWorld::makeArmour(ArmourType type, uint32_t owner, MapCell c, int32_t direction,
                                        int32_t crew, int32_t health) {
    Unit& unit = makeUnit(desc(type), owner, c, direction, health);
    auto* vehicle = dynamic_cast<GunVehicleUnit*>(&unit);
    if (vehicle == nullptr)
        throw std::runtime_error("the description made no armoured vehicle: " + armourDescName(type));
    // One crew entry of a mission record, with full percentages and neutral morale; the same entry
    // serves each crew member.
    const uint8_t entry[MISSION_CREW_ENTRY_SIZE] = {0, FULL_PERCENT,          FULL_PERCENT, 0,
                                                    0, MISSION_MORALE_NEUTRAL};
    // Stops quietly when the crew is full, so asking for more than the capacity gives a full crew
    // and no failure.
    for (int32_t i = 0; i < crew && vehicle->container.crewCount < vehicle->container.crewCapacity; ++i)
        vehicle->container.addRecord(nullptr, &rifleman(), entry, true);
    return *vehicle;
}

Unit& ArmourWorld::makeSoldier(uint32_t owner, MapCell c, int32_t health) {
    return makeUnit(rifleman(), owner, c, 0, health);
}

bool ArmourWorld::addPassengers(Unit& vehicle, int32_t count) {
    const uint8_t entry[MISSION_CREW_ENTRY_SIZE] = {0, FULL_PERCENT,          FULL_PERCENT, 0,
                                                    0, MISSION_MORALE_NEUTRAL};
    // Room is checked before each one, so a request that is too large still fills the vehicle:
    // with room for 4, asking for 5 adds four and returns false.
    for (int32_t i = 0; i < count; ++i) {
        if (vehicle.container.passengerCount >= vehicle.container.passengerCapacity)
            return false;
        vehicle.container.addRecord(nullptr, &rifleman(), entry, false);
    }
    return true;
}
