/*
 * Writes a complete set of game descriptions into a folder of the test's own, opens it, and then
 * puts units on the map from those descriptions. The line builders at the top give the text of
 * each description, load writes and lists them, and the make functions look the results up by
 * name, create a unit, fill it from a record and put it on the map. The lookups therefore work
 * only after load has opened the folder. A tower and a bare gun are created through small local
 * descriptions and are then handed a real one.
 */
#include "tests/game/kinds/gun_world.h"

#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/units/mission_unit_record.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "tests/game/kinds/kinds_world.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace gw = gun_world;

constexpr const char* TOWER_DESC = "apc"; // the basic set's armoured carrier
constexpr const char* TANK_DESC = "tank";
constexpr const char* RIFLEMAN_DESC = "rifleman";
constexpr int32_t TANK_CREW = 3;

// One row per gun type. The kind word and the file name are separate because two types can share a
// kind: both "fx_atg" and "fx_atg2" are listed as "atg". The own lines are added after the shared
// ones in gunLines.
struct TypeInfo {
    GunType type;
    const char* word; // the kind word of the units list
    const char* file; // fixture description name after "fx_"
    std::vector<std::string> own;
};

// The rows must stand in the order of the GunType enumerators, because info finds a row by the
// enumerator's number. The table is built on the first call and lives until the program ends, so
// references and word pointers into it stay valid.
const std::vector<TypeInfo>& types() {
    static const std::vector<TypeInfo> table = {
        {GunType::ATG, "atg", "atg", {"file pak", "twosoldbonus reload", "newtypegaub 0"}},
        {GunType::ATG2,
         "atg",
         "atg2",
         {"file pak", "twosoldbonus reload", "newtypegaub 1", "shot1_id shell", "shot1_range 480 480",
          "shot1_deadzone 96 96", "shot1_damage 60 60", "shot1_reloadtime 80 80", "shot1_useammo 1 1"}},
        {GunType::GAUB,
         "gaub",
         "gaub",
         {"file howitzer", "twosoldbonus burstreload", "shot_range 640 640", "shot_deadzone 96 96",
          "shot_reloadtime 120 120", "shot_burstshots 2 2", "shot_burstreloadtime 60 60"}},
        {GunType::SZENIT,
         "szenit",
         "szenit",
         {"file flak", "twosoldbonus accuracy", "shot_id bullet", "shot_range 192 192", "shot_damage 10 10",
          "shot_reloadtime 10 10", "shot_burstshots 4 4", "shot_burstreloadtime 40 40", "shot1_id fx_flak",
          "shot1_range 320 320", "shot1_damage 20 20", "shot1_reloadtime 20 20", "shot1_speed 8 8",
          "shot1_useammo 1 1"}},
    };
    return table;
}

// The index is not checked: GunType::GAUB is 2 and takes the third row. A new enumerator needs its
// row at the same position.
const TypeInfo& info(GunType type) {
    return types()[static_cast<size_t>(type)];
}

// The shared lines first; a type's own lines come after them and win.
std::vector<std::string> gunLines(const TypeInfo& t) {
    std::vector<std::string> lines = {
        std::string("- test gun ") + t.file,
        std::string("name fx ") + t.file,
        "art art",
        "health 60",
        "sight 5 5",
        "targettype gun",
        "engine whell",
        "movespeed 1 1",
        "turndelay 2 2",
        "gunturndelay 2",
        "maxgund 3",
        "soldtomove 2",
        "stock 2",
        "canbetowed all",
        "bonus_sight 1",
        "ammo1 20",
        "reload1 1 4",
        "protection shell 64 64 32 32 16 16",
        "expa_loosehp 1 1",
        "shot_id shell",
        "shot_range 320 320",
        "shot_damage 40 40",
        "shot_reloadtime 40 40",
        "shot_useammo 1 1",
    };
    // Nothing is replaced here, so a key can stand twice: the lines of "fx_gaub" hold "shot_range
    // 320 320" and further down "shot_range 640 640", and the later one counts.
    lines.insert(lines.end(), t.own.begin(), t.own.end());
    return lines;
}

// The title and the name must stay the first two lines, because soldierLines overwrites them by
// position and begins its search for keys after them.
std::vector<std::string> gunnerLines() {
    return {
        "- test gun crew",
        "name fx gunner",
        "file !art",
        "health 20",
        "sight 6 6",
        "crouchsight 3 3",
        "targettype sold",
        "soundtype soldier",
        "native german",
        "movespeed 1 1",
        "crouchmovespeed 0.5 0.5",
        "anispeed stop 16 16 8 8",
        "anispeed fire 64 64 32 32",
        "anispeed run 32 32 16 16",
        "anispeed throw 16 16 8 8",
        "anispeed die 64 64 32 32",
        "moralemax 30000",
        "moralenoattack -10000",
        "moralerndmove -20000",
        "groundtrace footdust",
        "watertrace footripple",
        "canbecrew 1",
        "ammo1 30",
        "shot1_id bullet",
        "shot1_range 160 160",
        "shot1_damage 5 5",
        "shot1_reloadtime 20 20",
        "shot1_useammo 1 1",
    };
}

// A rifleman whose bullets wound: the crew soldier's body with a rifle of the fixture's hit kind.
std::vector<std::string> riflemanLines() {
    // All four keys already exist in the crew soldier's lines, so each change replaces a line and
    // none is added. The reload time of 20 and the one round a shot stay as they are for the crew
    // soldier.
    return gw::soldierLines("test rifleman", "fx rifleman",
                            {"sight 9 9", "shot1_id fx_rifle", "shot1_range 256 256", "shot1_damage 10 10"});
}

// Makes towers: the registry takes the unit from a description's create operation.
class TowerMaker : public UnitDesc {
  public:
    // This name serves only the short-lived description; makeTower gives the unit the carrier's
    // description right after creation.
    TowerMaker() : UnitDesc("fx_tower") {}
    // A failed allocation gives null instead of an exception, and makeTower tests for that.
    Unit* createUnit() const override { return new (std::nothrow) TestTower(); }
};

// A gun of the common body only (GunWorld::makeBareGun).
class BareGun : public GunUnit {
  public:
    void tick() override {
        GunUnit::tick();
        // The tower pointer is read after the common tick, so a change of it made during that tick
        // already decides whether orders run.
        if (tower == nullptr)
            processOrders();
    }
};

class BareGunMaker : public UnitDesc {
  public:
    BareGunMaker() : UnitDesc("fx_bare") {}
    Unit* createUnit() const override { return new (std::nothrow) BareGun(); }
};

// A missing description is reported twice on purpose of the flow: the expectation records the name
// as a test failure, and the exception then leaves the function, which has no reference to return.
// The cast is unchecked and relies on the units kind holding nothing but UnitDesc objects.
UnitDesc& findUnitDesc(const char* name) {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    if (found == nullptr)
        throw std::runtime_error(std::string("no description ") + name);
    return *static_cast<UnitDesc*>(found);
}

} // namespace

// load writes and lists the gun descriptions under this name and desc looks them up by it, so both
// must keep taking it from here.
std::string gunDescName(GunType type) {
    return std::string("fx_") + info(type).file;
}

const char* gunTypeWord(GunType type) {
    return info(type).word;
}

// The stand-in tower.

int32_t TestTower::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    // A hitch needs a free tower and a target that is a unit; neither the unit's kind nor its
    // owner or distance is looked at. Every other action gets the ordinary vehicle's answer.
    if (action == ACTION_HITCH)
        return gun == nullptr && target.unit() != nullptr ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    return Vehicle::canDoAction(action, x, y, target);
}

bool TestTower::isReadyToHitch(Unit*) {
    return readyAtOnce || prepared;
}

// Preparation is finished within the call. Neither hitch nor unhitched clears the flag, so a tower
// prepared once stays ready for later guns until a test resets it.
void TestTower::prepareToHitch(Unit*) {
    ++prepareCalls;
    prepared = true;
}

void TestTower::hitch(Unit* hitched) {
    ++hitchCalls;
    gun = hitched;
}

void TestTower::unhitched() {
    ++unhitchCalls;
    gun = nullptr;
}

// Gives an offset from the tower, not a map position. One body step is a sixteenth of pi, so 32
// steps make a full turn: body 0 gives (-16, 0) and body 8, a quarter turn, gives about (0, -16).
void TestTower::hitchPoint(float& x, float& y) {
    const double angle = body * MATH_PI / 16.0;
    x = static_cast<float>(-gw::TOWER_HITCH_DISTANCE * mathCos(angle));
    y = static_cast<float>(-gw::TOWER_HITCH_DISTANCE * mathSin(angle));
}

// Drops the pointer when the hitched gun itself is being forgotten, so that tick cannot call
// towStep on it later. This does not count as an unhitch call.
void TestTower::forgetUnit(Unit* unit) {
    if (unit == gun)
        gun = nullptr;
    Vehicle::forgetUnit(unit);
}

// The gun is towed after the tower's own base tick. The cast is unchecked, so with towEachTick set
// the hitched unit must be a GunUnit, although hitch accepts any unit.
void TestTower::tick() {
    baseTick();
    if (towEachTick && gun != nullptr)
        static_cast<GunUnit*>(gun)->towStep();
}

// Splits each pixel coordinate into a cell and a remainder, which is kept in sub-pixel units. The
// coordinates must not be negative, since division and remainder round toward zero.
void TestTower::moveTo(int32_t x, int32_t y, int32_t direction) {
    setCell(x / CELL_PIXELS, y / CELL_PIXELS);
    subX = static_cast<int16_t>((x % CELL_PIXELS) << SUB_PIXEL_SHIFT);
    subY = static_cast<int16_t>((y % CELL_PIXELS) << SUB_PIXEL_SHIFT);
    // The mask wraps the direction into the valid range, so -1 becomes the last direction; this
    // needs BODY_DIRECTIONS to be a power of two.
    body = static_cast<uint8_t>(direction & (BODY_DIRECTIONS - 1));
    // With the wanted direction equal to the body's, the tower has no turn left to make.
    wanted = body;
    // Comes last because it is given the cell that setCell has just stored.
    relocate(cellX, cellY, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
}

// The world.

GunWorld::GunWorld()
    : GunWorld({"....................", "....................", "....................",
                "....................", "....................", "....................",
                "....................", "....................", "....................",
                "....................", "....................", "...................."}) {}

GunWorld::GunWorld(std::initializer_list<const char*> rows, const std::vector<FixtureUnitDesc>& extra,
                   const std::vector<FixtureAviaDesc>& aircraft)
    : map_(std::make_unique<TextMap>(rows)) {
    load(extra, aircraft);
}

// A separate void function because ASSERT_TRUE returns from the function it stands in, which a
// constructor does not allow. A failed write thus ends the loading before the folder is opened.
void GunWorld::load(const std::vector<FixtureUnitDesc>& extra, const std::vector<FixtureAviaDesc>& aircraft) {
    makeFolder(GAME);
    const std::string folder = path(GAME);
    ASSERT_TRUE(writeBasicDescriptions(folder));
    const DescWriter writer(folder);
    // The anti-aircraft shell: a burst of the basic set's hit kind against aircraft.
    ASSERT_TRUE(writer.writeDesc("shots", "fx_flak",
                                 {"- anti-aircraft shell", "hitid flak", "explosion default boom"}));
    // The rifle bullet: the basic set's "bullet" reaches nobody, the fixture's wounds what it strikes.
    std::vector<HitTypeLine> hitTypes = basicHitTypes();
    // Added at the end of the basic list, so the basic hit kinds keep their places, and the whole
    // list is then written out again.
    hitTypes.push_back({"fx_bullet", gw::RIFLE_REACH, 0, "one", gw::RIFLE_CHANCE});
    ASSERT_TRUE(writer.writeHitTypes(hitTypes));
    ASSERT_TRUE(writer.writeDesc("shots", "fx_rifle", {"- rifle bullet that wounds", "hitid fx_bullet"}));
    appendToList("shots/shots", {"invis fx_flak", "invis fx_rifle"});
    ASSERT_TRUE(writer.writeDesc("units", "fx_gunner", gunnerLines()));
    ASSERT_TRUE(writer.writeDesc("units", "fx_rifleman", riflemanLines()));
    // Collects one "kind name" line for each description written below, so that the units list is
    // extended once, with the fixture's entries ahead of the test's own.
    std::vector<std::string> units = {"guner fx_gunner", "guner fx_rifleman"};
    for (const TypeInfo& t : types()) {
        ASSERT_TRUE(writer.writeDesc("units", gunDescName(t.type), gunLines(t)));
        units.push_back(std::string(t.word) + " " + gunDescName(t.type));
    }
    for (const FixtureUnitDesc& d : extra) {
        ASSERT_TRUE(writer.writeDesc("units", d.name, d.lines));
        units.push_back(d.kind + " " + d.name);
    }
    appendToList("units/units", units);
    std::vector<std::string> planes;
    for (const FixtureAviaDesc& d : aircraft) {
        // The graphics are written under the file name and the description under its own name; the
        // two meet only through the description's lines, which must name that file.
        ASSERT_TRUE(writeAviaGraphics(folder, d.file, d.hot));
        ASSERT_TRUE(writer.writeDesc("avia", d.name, d.lines));
        planes.push_back(d.type + " " + d.name);
    }
    if (!planes.empty())
        appendToList("avia/avia", planes);
    // Everything has to be on disk by now, since opening the folder reads the descriptions.
    kinds_world::open(folder);
    // Seeding after the opening makes every test start from the same generator state, whatever the
    // loading has drawn.
    seed(START_SEED);
}

GunWorld::~GunWorld() {
    // Runs before the members are destroyed, so the text map still exists while the world closes.
    kinds_world::close();
}

GunDesc& GunWorld::desc(GunType type) const {
    const std::string name = gunDescName(type);
    // The checked cast also catches a description that exists but was read as another class.
    auto* gun = dynamic_cast<GunDesc*>(&findUnitDesc(name.c_str()));
    if (gun == nullptr)
        throw std::runtime_error("no gun description " + name);
    return *gun;
}

UnitDesc& GunWorld::gunnerDesc() const {
    return findUnitDesc("fx_gunner");
}

UnitDesc& GunWorld::unitDesc(const char* name) const {
    return findUnitDesc(name);
}

Unit& GunWorld::makeUnit(const UnitDesc& d, uint32_t owner, MapCell c, int32_t direction, int32_t health) {
    // Turns the cell into its centre pixel: column 3 gives 3 * 32 + 15 = 111.
    return makeUnitAt(d, owner, centreX(c), centreY(c), direction, health);
}

void GunWorld::addCrew(Unit& unit, int32_t count) const {
    // Stops at the count or at the unit's crew room, whichever comes first, so a larger count is
    // cut without an error and a count of zero adds nobody.
    for (int32_t i = 0; i < count && unit.container.crewCount < unit.container.crewCapacity; ++i)
        unit.container.addRecord(nullptr, &gunnerDesc(), kinds_world::fullCrewEntry(), true);
}

GunUnit& GunWorld::makeGun(GunType type, uint32_t owner, MapCell c, int32_t direction, int32_t crew,
                           int32_t health) {
    return placeGun(createUnit(&desc(type), owner), type, c, direction, crew, health);
}

// The local maker decides the class of the unit, while the type's description decides its values.
GunUnit& GunWorld::makeBareGun(GunType type, uint32_t owner, MapCell c, int32_t direction, int32_t crew,
                               int32_t health) {
    const BareGunMaker maker;
    Unit* unit = createUnit(&maker, owner);
    if (unit != nullptr)
        unit->desc = &desc(type);
    return placeGun(unit, type, c, direction, crew, health);
}

GunUnit& GunWorld::placeGun(Unit* unit, GunType type, MapCell c, int32_t direction, int32_t crew,
                            int32_t health) {
    // The cast of a null pointer is null too, so this one test covers a failed creation as well as
    // a unit of another class. A crew above GUN_CREW is cut to it further down, and a crew of 0
    // leaves the gun unmanned.
    auto* gun = dynamic_cast<GunUnit*>(unit);
    if (gun == nullptr)
        throw std::runtime_error("no gun made of " + gunDescName(type));
    const GunDesc& d = desc(type);
    gun->initFromRecord({.health = static_cast<uint16_t>(health),
                         .ammo1 = static_cast<uint16_t>(d.ammo1),
                         .ammo2 = static_cast<uint16_t>(d.ammo2),
                         .x = static_cast<uint32_t>(centreX(c)),
                         .y = static_cast<uint32_t>(centreY(c)),
                         .direction = static_cast<uint32_t>(direction)});
    // The crew come before the gun is put on the map, as a mission's crew entries do.
    for (int32_t i = 0; i < crew && i < GUN_CREW; ++i)
        gun->crew[i].initFromDesc(&gunnerDesc(), kinds_world::fullCrewEntry());
    gun->putOnMap();
    return *gun;
}

Unit& GunWorld::makeSoldier(uint32_t owner, MapCell c, const char* descName) {
    const UnitDesc& d = findUnitDesc(descName);
    return makeUnit(d, owner, c, 0, d.health);
}

Unit& GunWorld::makeCrate(uint32_t owner, MapCell c) {
    const UnitDesc& crate = findUnitDesc("supply");
    Unit& unit = makeUnit(crate, owner, c, 0, crate.health);
    // makeUnit takes only the health, so the stock is filled in afterwards from the description.
    unit.ammo1 = static_cast<uint16_t>(crate.stock);
    return unit;
}

Unit& GunWorld::makeTank(uint32_t owner, MapCell c, int32_t direction) {
    const UnitDesc& d = findUnitDesc(TANK_DESC);
    Unit& tank = makeUnit(d, owner, c, direction, d.health);
    // These are the basic set's riflemen, not "fx_rifleman", and as in addCrew the tank's crew
    // room limits their number.
    for (int32_t i = 0; i < TANK_CREW && tank.container.crewCount < tank.container.crewCapacity; ++i)
        tank.container.addRecord(nullptr, &findUnitDesc(RIFLEMAN_DESC), kinds_world::fullCrewEntry(), true);
    return tank;
}

TestTower& GunWorld::makeTower(uint32_t owner, MapCell c, int32_t direction) {
    const TowerMaker maker;
    Unit* unit = createUnit(&maker, owner);
    if (unit == nullptr)
        throw std::runtime_error("no tower");
    const UnitDesc& d = findUnitDesc(TOWER_DESC);
    // Replaces the local maker's description, which does not outlive this function, and does so
    // before the record is applied.
    unit->desc = &d;
    unit->initFromRecord({.health = static_cast<uint16_t>(d.health),
                          .x = static_cast<uint32_t>(centreX(c)),
                          .y = static_cast<uint32_t>(centreY(c)),
                          .direction = static_cast<uint32_t>(direction)});
    unit->putOnMap();
    // The unchecked cast holds because TowerMaker creates nothing but TestTower objects.
    return *static_cast<TestTower*>(unit);
}

std::vector<std::string> gun_world::soldierLines(const std::string& title, const std::string& name,
                                                 const std::vector<std::string>& changes) {
    std::vector<std::string> lines = gunnerLines();
    lines[0] = "- " + title;
    lines[1] = "name " + name;
    for (const std::string& change : changes) {
        // The key keeps its trailing space, so every change needs a space after its first word.
        // "sight 9 9" gives the key "sight ", which must match from the start of a line and so
        // passes over "crouchsight 3 3".
        const std::string key = change.substr(0, change.find(' ') + 1);
        // The search skips the title and the name, and only the first line with the key is
        // replaced.
        const auto same = std::find_if(lines.begin() + 2, lines.end(),
                                       [&](const std::string& line) { return line.rfind(key, 0) == 0; });
        if (same != lines.end())
            *same = change;
        else
            lines.push_back(change);
    }
    return lines;
}

std::vector<std::string> gun_world::vehicleLines(const FixtureVehicle& vehicle,
                                                 const std::vector<std::string>& own) {
    const std::string sight = std::to_string(vehicle.sight);
    std::vector<std::string> lines = {
        "- " + vehicle.title,
        "name " + vehicle.name,
        "file " + vehicle.file,
        "health " + std::to_string(vehicle.health),
        "sight " + sight + " " + sight,
        "targettype car",
        "engine whell",
        "movespeed 2 2",
        "turndelay 1 1",
    };
    if (vehicle.crew) {
        lines.emplace_back("crew_number 1");
        lines.emplace_back("crew_unit fx_gunner");
    }
    // Unlike in soldierLines, own lines replace nothing: one that repeats a key of the head stands
    // after it as a second line.
    lines.insert(lines.end(), own.begin(), own.end());
    return lines;
}
