/*
 * Sets up a world for flying planes: description files are written to a test folder, the world is
 * opened on that folder over an empty map, and the plane list and one airfield are set up. Tests
 * then put planes straight into the air with makePlane or give a player stock with stockGroup, and
 * advance everything with runWorldTicks. Much of the state is global (plane list, players,
 * airfields), so the destructor empties it before closing the world.
 */
#include "tests/game/kinds/plane_world.h"

#include "engine/random/random.h"
#include "game/flow/net.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"
#include "game/world/map/airfields.h"
#include "game/world/mission/players.h"
#include "tools/desc/basic_descriptions.h"
#include "tools/desc/desc_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {
namespace pw = plane_world;

// The fixture flyers differ only in unitform: fx_flyer names the ground plane fx_airplane, while
// fx_nowhere has "none".
std::vector<std::string> flyerLines(const std::string& groundForm) {
    return {"- fixture plane",   "file cargo",     "unitform " + groundForm, "health 100",
            "scorevalue 70",     "sight 3 5",         "altitude 100",           "flyspeed 4",
            "fallspeed 2",       "turnspeed 4",       "falldownspeed 10",       "crashtime 160",
            "flysmoke boom",     "explosion bigboom"};
}

// Its planeform points back at fx_flyer, whose unitform names this unit, so the two descriptions
// form a pair and must be renamed together.
const std::vector<std::string> AIRPLANE_LINES = {
    "- fixture aeroplane on the airfield", "name fx aeroplane", "health 60", "sight 3 4", "targettype air",
    "engine whell", "movespeed 0.5 1.0", "planeform fx_flyer", "reloadtime 200", "crew_unit rifleman",
    "crew_number 2", "stock 4"};

std::vector<std::string> openRows() {
    return std::vector<std::string>(pw::MAP_CELLS, std::string(pw::MAP_CELLS, '.'));
}
} // namespace

PlaneWorld::PlaneWorld() : PlaneWorld(std::vector<PlaneFixtureDesc>{}) {}

PlaneWorld::PlaneWorld(const std::vector<PlaneFixtureDesc>& extra) {
    makeFolder(GAME);
    const std::string folder = path(GAME);
    if (!writeBasicDescriptions(folder))
        throw std::runtime_error("no basic descriptions");
    const DescWriter writer(folder);
    if (!writer.writeDesc("avia", "fx_flyer", flyerLines("fx_airplane")) ||
        !writer.writeDesc("avia", "fx_nowhere", flyerLines("none")) ||
        !writer.writeDesc("units", "fx_airplane", AIRPLANE_LINES))
        throw std::runtime_error("no fixture descriptions");
    // A description file is paired with a list line giving its type and name. All files and list
    // lines are written before kinds_world::open is given the folder.
    appendToList("avia/avia", {"bomber fx_flyer", "bomber fx_nowhere"});
    appendToList("units/units", {"plane fx_airplane"});
    // The kind serves as both folder and list name: kind "units", type "plane" and name "fx_x" add
    // the line "plane fx_x" to units/units.
    for (const PlaneFixtureDesc& desc : extra) {
        if (!writer.writeDesc(desc.kind, desc.name, desc.lines))
            throw std::runtime_error("no fixture description " + desc.name);
        appendToList(desc.kind + "/" + desc.kind, {desc.type + " " + desc.name});
    }
    map_ = std::make_unique<TextMap>(openRows());
    kinds_world::open(folder);
    // A fixed seed makes every test start from the same random sequence.
    seed(START_SEED);
    if (!AviaList::init())
        throw std::runtime_error("no plane list");
    resetAirfield();
    Net::localPlayer = pw::US;
}

PlaneWorld::~PlaneWorld() {
    // Planes point to their descriptions too, so they are removed while those still exist.
    AviaList::clear();
    // The groups and cargo name descriptions that close() frees: a later world's digest must not read them.
    for (Player& player : players) {
        player.clearPlanes();
        for (PlayerPlaneGroup& group : player.planeGroups)
            group.type = nullptr;
        for (DropCargo& cargo : player.dropCargo)
            cargo = DropCargo{};
    }
    g_airfields = Airfields{};
    kinds_world::close();
}

// Replaces the whole airfield table, so a test can also call it midway to drop occupants and other
// changes.
void PlaneWorld::resetAirfield() {
    g_airfields = Airfields{};
    Airfield& field = g_airfields.records[pw::AIRFIELD];
    field.p0x = 10;
    field.p0y = 20;
    field.d0 = 0;
    field.p1x = pw::TOUCHDOWN_X;
    field.p1y = pw::TOUCHDOWN_Y;
    field.d1 = 0;
    field.parkingCount = 3;
    // The places are at x 12, 14 and 16 in row 22. That row is the last one of area A below, while
    // runway B stops at row 21.
    for (int32_t i = 0; i < 3; ++i)
        field.parking[i] = {.x = 12 + 2 * i, .y = 22, .value = 0, .occupant = 0};
    field.areaA = {8, 18, 24, 22};
    field.runwayB = {10, 19, 24, 21};
}

const AviaDesc& PlaneWorld::planeDesc(const char* name) const {
    Desc* found = nullptr;
    if (!aviaKind().find(name, &found, DescNone::REFUSED) || found == nullptr)
        throw std::runtime_error(std::string("no plane description ") + name);
    // The cast is unchecked and relies on the avia kind holding AviaDesc objects; the test above
    // only rules out a missing description.
    return *static_cast<AviaDesc*>(found);
}

const UnitDesc& PlaneWorld::unitsDesc(const char* name) {
    Desc* found = nullptr;
    if (!unitsKind().find(name, &found, DescNone::REFUSED) || found == nullptr)
        throw std::runtime_error(std::string("no unit description ") + name);
    return *static_cast<UnitDesc*>(found);
}

Avia& PlaneWorld::makePlane(uint32_t owner, float x, float y, float height, const char* name) {
    Avia* plane = planeDesc(name).createPlane();
    if (plane == nullptr)
        throw std::runtime_error(std::string("no plane made of ") + name);
    AviaList::add(*plane);
    plane->owner = owner;
    plane->planeId = AviaList::nextId;
    // The mask keeps ids within 0 to 1023: after 1023 comes (1023 + 1) & 1023 = 0.
    AviaList::nextId = (AviaList::nextId + 1) & 1023;
    plane->x = x;
    plane->y = y;
    plane->height = height;
    // Current and wanted speed start equal, so the plane is already at full flying speed with no
    // speeding up to wait for.
    plane->speed = plane->wantedSpeed = plane->desc->flySpeed;
    // The target is the plane's own position, so it has no distant destination until an order such
    // as sendFar's gives it one.
    plane->targetX = x;
    plane->targetY = y;
    return *plane;
}

void PlaneWorld::sendFar(Avia& plane) {
    // Coordinates are cut to whole numbers: from x = 100.7 the goal is 20100, with y kept so that
    // the course runs along +x.
    plane.pushOrder(AVIA_ORDER_FLY, static_cast<int32_t>(plane.x) + 20000, static_cast<int32_t>(plane.y), nullptr);
}

void PlaneWorld::stockGroup(uint32_t owner, int32_t count, const char* name) {
    PlayerPlaneGroup& group = players[owner].planeGroups[0];
    // The old stock and allowance are cleared before the new ones are added, so a second call
    // replaces the first instead of adding to it. Only the owner's group 0 is touched. It keeps a
    // pointer to the description, which the destructor sets to null.
    group.freePlanes();
    group.type = &planeDesc(name);
    group.time = 30;
    group.allowed = 0;
    if (!group.addPlanes(count))
        throw std::runtime_error("no plane nodes");
    (void)group.addAllowance(count);
}

void PlaneWorld::runWorldTicks(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Units and planes advance in turn, one step each. Running all the unit ticks first and
        // updating the list once would give the planes a single step for the whole count.
        runTicks(1);
        AviaList::update();
    }
}

// The result is a snapshot in list order that does not own the planes; take a new one after
// running ticks, as planes may have come or gone.
std::vector<Avia*> PlaneWorld::planes() {
    std::vector<Avia*> list;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        list.push_back(plane);
    return list;
}
