// The transport and the boxer: a sortie loaded from its owner's drop configuration, the drop run over
// the zone (height, speed, crossings, widening), the jumps (last first, one per reload, never near the
// map's edge, snapped to a quarter or a cell line), the bail-out of a falling dropper, the paratroopers
// landing as soldiers, and the dropper's own fields in the world digest.
#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/kinds/soldiers/para_unit.h"
#include "game/units/avia_list.h"
#include "game/units/mission_unit_record.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/plane_world.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/infantry_descriptions.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace pw = plane_world;

// The fixture droppers: room for 10 passengers, a jump every 5 ticks, a zone of 64 pixels (squared
// 4096), 2 pixels a tick and height 60 over it.
constexpr int32_t HOLD_ROOM = 10;
constexpr int32_t RELOAD = 5;
constexpr float ZONE_SQ = 64.0f * 64.0f;
constexpr float DROP_SPEED = 2.0f;
constexpr float DROP_ALTITUDE = 60.0f;
constexpr float ALTITUDE = 100.0f;
// The middle of the field, where the drops go.
constexpr int32_t MIDDLE = 24 * 32 + 16;

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<std::string> riflemanLines() {
    for (const InfantryKind& kind : infantryKinds())
        if (kind.entry.name == "rifleman")
            return kind.lines;
    throw std::runtime_error("no rifleman in the basic set");
}

std::vector<std::string> tankLines() {
    for (const ArmourKind& kind : armourKinds())
        if (kind.type == "tank")
            return kind.lines;
    throw std::runtime_error("no tank in the basic set");
}

std::vector<std::string> dropperLines(const std::string& title, const std::string& para) {
    return {"- " + title,       "file cargo",     "unitform fx_hold",  "health 100",   "scorevalue 70",
            "sight 3 5",        "altitude 100",   "flyspeed 4",        "fallspeed 2",  "turnspeed 4",
            "falldownspeed 10", "crashtime 160",  "explosion bigboom", "para " + para, "reloadtime 5",
            "maxdistance 64",   "dropflyspeed 2", "dropaltitude 60"};
}

std::vector<PlaneFixtureDesc> dropperDescs() {
    return {
        // A rifleman and a tank that may jump.
        {"units", "guner", "fx_jumpman", with(riflemanLines(), {"canbepara 1"})},
        {"units", "tank", "fx_droptank", with(tankLines(), {"canbepara 1"})},
        // The droppers' ground form: one crew soldier and room for ten.
        {"units",
         "plane",
         "fx_hold",
         {"- fixture cargo hold", "name fx hold", "health 60", "sight 3 4", "targettype air", "engine whell",
          "movespeed 0.5 1.0", "planeform fx_transport", "reloadtime 200", "crew_unit rifleman",
          "crew_number 1", "stock 10"}},
        {"avia", "transport", "fx_transport", dropperLines("fixture transport", "jumper")},
        {"avia", "boxer", "fx_boxer", dropperLines("fixture boxer", "jumper")},
        // A transport whose "para" kind is no paratrooper.
        {"avia", "transport", "fx_badpara", dropperLines("fixture transport without canopies", "rifleman")},
    };
}

class DropperTest : public PlaneWorld {
  protected:
    DropperTest() : PlaneWorld(dropperDescs()) {}
    // The players' plane groups and drop configurations name descriptions that go with this world.
    ~DropperTest() override {
        for (Player& player : players) {
            for (PlayerPlaneGroup& group : player.planeGroups)
                group.type = nullptr;
            for (DropCargo& config : player.dropCargo)
                config = DropCargo{};
        }
    }

    // A dropper of the description at (x, y) and the height, heading along +x, with an empty hold of
    // the ground form's size and no orders.
    AviaDropper& makeDropper(float x, float y, float height, const char* name = "fx_transport") {
        auto& plane = dynamic_cast<AviaDropper&>(makePlane(pw::US, x, y, height, name));
        plane.cargo.allocate(nullptr, 1, HOLD_ROOM);
        return plane;
    }

    // Puts passengers of the kind into the hold, each with its own squad so that the jumps tell apart.
    static void board(AviaDropper& plane, const char* kind, int32_t count, uint8_t firstSquad = 1) {
        const UnitDesc& d = unitsDesc(kind);
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t entry[MISSION_CREW_ENTRY_SIZE] = {
                static_cast<uint8_t>(firstSquad + i), 100, 100, 0, 0, MISSION_MORALE_NEUTRAL};
            plane.cargo.addRecord(nullptr, &d, entry, false);
        }
    }

    // A drop order at the point, started.
    static void orderDrop(AviaDropper& plane, int32_t x, int32_t y) {
        plane.pushOrder(AVIA_ORDER_ACT, x, y, nullptr);
        plane.queueReturn();
    }

    // Every paratrooper on the map, newest first.
    static std::vector<ParaUnit*> paratroopers() {
        std::vector<ParaUnit*> found;
        for (Unit* u = unitList; u != nullptr; u = u->nextUnit)
            if (u->desc != nullptr && u->desc->hasFlag(UDF_PARA) && (u->state & UNIT_DEAD) == 0)
                found.push_back(static_cast<ParaUnit*>(u));
        return found;
    }

    // Every unit of a description on the map.
    static std::vector<Unit*> unitsOf(const char* name) {
        std::vector<Unit*> found;
        const UnitDesc* d = &unitsDesc(name);
        for (Unit* u = unitList; u != nullptr; u = u->nextUnit)
            if (u->desc == d)
                found.push_back(u);
        return found;
    }

    // Marks every playable cell as built on: nowhere to land.
    static void buildEverywhere(uint16_t value) {
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x)
                mapGrid.cellBuildings[cellIndex(x, y)] = value;
    }

    // One order step of the plane as its tick would run it, at a given squared distance to its aim.
    static int32_t stepAt(AviaDropper& plane, float distanceSq) {
        AviaList::targetDistanceSq = distanceSq;
        return plane.orderStep();
    }

    static std::vector<uint8_t> passengerSquads(const AviaDropper& plane) {
        std::vector<uint8_t> squads;
        for (int32_t i = 0; i < plane.cargo.passengerCount; ++i)
            squads.push_back(plane.cargo.passengers[i].squad);
        return squads;
    }

    static void setConfig(uint32_t owner, int32_t index, uint8_t group, uint16_t skill,
                          std::vector<std::pair<const char*, uint8_t>> kinds) {
        DropCargo& config = players[owner].dropCargo[index];
        config = DropCargo{};
        config.value = group;
        config.experience = skill;
        for (size_t i = 0; i < kinds.size(); ++i) {
            config.unitTypes[i] = kinds[i].first != nullptr ? &unitsDesc(kinds[i].first) : nullptr;
            config.counts[i] = kinds[i].second;
        }
    }

    // A sortie of the owner's group 0 made of the description: `count` planes with a drop order at
    // the middle of the field.
    void launch(const char* name, int32_t count) {
        stockGroup(pw::US, count, name);
        const PlaneOrder order = {0, AVIA_ORDER_ACT, MIDDLE, MIDDLE, nullptr};
        AviaList::launchGroup(pw::US, 0, static_cast<uint32_t>(count), &order, 1);
    }
};

TEST_F(DropperTest, ASortieIsLoadedFromItsClasssConfigurationAndAFullLoadLeavesRoomForOne) {
    // Two tanks take 8 of the 10 places; a third does not fit, nor does a second rifleman after the
    // first one (9 + 1 is the whole room).
    setConfig(pw::US, 0, 7, 16384, {{"fx_droptank", 3}, {"fx_jumpman", 5}});
    setConfig(pw::US, 1, 9, 32767, {{"fx_jumpman", 2}, {nullptr, 0}, {"fx_droptank", 1}});
    const struct {
        const char* plane;
        std::vector<const char*> kinds;
        uint8_t group;
        uint16_t skill;
    } cases[] = {
        {"fx_transport", {"fx_droptank", "fx_droptank", "fx_jumpman"}, 7, SOLDIER_SKILL_MAX / 2},
        // An empty place ends the boxer's list: its tank stays at home.
        {"fx_boxer", {"fx_jumpman", "fx_jumpman"}, 9, SOLDIER_SKILL_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plane);
        AviaList::clear();
        launch(c.plane, 1);
        ASSERT_EQ(planes().size(), 1u);
        const Avia& plane = *planes()[0];
        ASSERT_EQ(plane.cargo.passengerCount, static_cast<int32_t>(c.kinds.size()));
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(plane.cargo.passengers[i].desc, &unitsDesc(c.kinds[i])) << i;
            EXPECT_EQ(plane.cargo.passengers[i].squad, c.group) << i;
            EXPECT_EQ(plane.cargo.passengers[i].skill, c.skill) << i;
            EXPECT_EQ(plane.cargo.passengers[i].health, unitsDesc(c.kinds[i]).health) << i;
        }
        EXPECT_LT(plane.cargo.usedPassengerSpace(), plane.cargo.passengerCapacity);
        // The crew comes as for every sortie.
        EXPECT_EQ(plane.cargo.crewCount, 1);
    }
}

TEST_F(DropperTest, ASortieOfDroppersEntersInALineBehindTheEntryPoint) {
    setConfig(pw::US, 0, 1, 0, {{"fx_jumpman", 1}});
    players[pw::US].entryDirection = 0; // from +x, heading for -x
    launch("fx_transport", 3);
    const std::vector<Avia*> list = planes();
    ASSERT_EQ(list.size(), 3u);
    const float entryX = static_cast<float>((mapInfo.width + 10) * 32 + mapInfo.width * 16);
    // Newest first: formation indexes 1, 0, -1 stand 4, 3 and 2 places of 180 pixels back.
    const float back[] = {720.0f, 540.0f, 360.0f};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_NEAR(list[i]->x, entryX + back[i], 0.01f) << i;
        EXPECT_NEAR(list[i]->y, static_cast<float>(mapInfo.height * 16), 0.01f) << i;
        // The way home is still the entry point itself.
        EXPECT_EQ(list[i]->homeX, static_cast<int32_t>(entryX)) << i;
    }
}

TEST_F(DropperTest, AnAirfieldTakeOffKeepsThePlaneUnitsOccupantsAndStartsWithNoSlack) {
    setConfig(pw::US, 0, 1, 0, {{"fx_jumpman", 4}});
    AviaDropper& plane = makeDropper(600.0f, 600.0f, ALTITUDE);
    plane.zoneSlack = 5;
    plane.dropReload = 3;
    plane.passedAim = 1;
    Unit& ground = makeUnitAt(unitsDesc("fx_hold"), pw::US, 400, 400, 0, 60);
    plane.cargo.release();
    plane.init(static_cast<Vehicle*>(&ground), 0, pw::US, 0);
    EXPECT_EQ(plane.zoneSlack, 0);
    EXPECT_EQ(plane.dropReload, 0);
    EXPECT_EQ(plane.passedAim, 0);
    EXPECT_FLOAT_EQ(plane.x, static_cast<float>(ground.pixelX()));
    // The drop configuration fills only sorties; the caller hands over the unit's occupants.
    EXPECT_EQ(plane.cargo.passengerCount, 0);
}

TEST_F(DropperTest, ADropOrderAimsNearItsPointAndCrossesTheZoneAgainOnceItPassedTheAim) {
    AviaDropper& plane = makeDropper(200.0f, 600.0f, ALTITUDE);
    plane.zoneSlack = 77;
    plane.passedAim = 1;
    plane.wantedSpeed = 0.5f;
    orderDrop(plane, MIDDLE, MIDDLE);
    ASSERT_EQ(plane.headKind(), AVIA_ORDER_ACT);
    EXPECT_EQ(plane.zoneSlack, 0);
    EXPECT_EQ(plane.passedAim, 0);
    EXPECT_FLOAT_EQ(plane.wantedSpeed, 4.0f);
    // One spread on both axes.
    const float dx = plane.targetX - MIDDLE;
    EXPECT_FLOAT_EQ(plane.targetY - MIDDLE, dx);
    EXPECT_GE(dx, -63.0f);
    EXPECT_LE(dx, 64.0f);
    // Within 96 pixels the aim counts as passed; once farther again a new aim is drawn around the
    // point, and the passing starts over.
    EXPECT_EQ(stepAt(plane, 9216.0f), AVIA_KEEP);
    EXPECT_EQ(plane.passedAim, 1);
    const uint32_t before = syncRandom;
    plane.x = plane.targetX + 200.0f;
    EXPECT_EQ(stepAt(plane, 9217.0f), AVIA_KEEP);
    EXPECT_EQ(plane.passedAim, 0);
    EXPECT_NE(syncRandom, before);
    EXPECT_FLOAT_EQ(plane.targetY - MIDDLE, plane.targetX - MIDDLE);
    // The distance of this tick is the new aim's.
    const float nx = plane.x - plane.targetX;
    const float ny = plane.y - plane.targetY;
    EXPECT_FLOAT_EQ(AviaList::targetDistanceSq, nx * nx + ny * ny);
}

TEST_F(DropperTest, FarFromTheZoneThePlaneClimbsAndFliesFastNearItItSinksToTheDropHeight) {
    AviaDropper& plane = makeDropper(200.0f, 600.0f, 80.0f);
    orderDrop(plane, MIDDLE, MIDDLE);
    const struct {
        const char* name;
        float height;
        float distanceSq;
        float heightAfter;
        float wanted;
    } cases[] = {
        {"far climbs", 80.0f, 4.0f * ZONE_SQ, 81.0f, 4.0f},
        {"far stays at the altitude", ALTITUDE, 10.0f * ZONE_SQ, ALTITUDE, 4.0f},
        {"near the zone sinks", 80.0f, 4.0f * ZONE_SQ - 1.0f, 79.0f, 4.0f},
        {"in the zone slows down", 80.0f, ZONE_SQ, 79.0f, DROP_SPEED},
        {"stays at the drop height", DROP_ALTITUDE, 0.0f, DROP_ALTITUDE, DROP_SPEED},
        {"below the drop height stays", 30.0f, 0.0f, 30.0f, DROP_SPEED},
    };
    for (const auto& c : cases) {
        plane.height = c.height;
        plane.passedAim = 0;
        plane.dropReload = 1000; // no jump now
        EXPECT_EQ(stepAt(plane, c.distanceSq), AVIA_KEEP) << c.name;
        EXPECT_FLOAT_EQ(plane.height, c.heightAfter) << c.name;
        EXPECT_FLOAT_EQ(plane.wantedSpeed, c.wanted) << c.name;
    }
}

TEST_F(DropperTest, WithoutAPassengerWhoCanJumpTheOrderEndsAtTheZone) {
    const struct {
        const char* name;
        const char* kind; // null: an empty hold
    } cases[] = {{"empty hold", nullptr}, {"no canopy for an officer", "officer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AviaList::clear();
        AviaDropper& plane = makeDropper(200.0f, static_cast<float>(MIDDLE), ALTITUDE);
        if (c.kind != nullptr)
            board(plane, c.kind, 2);
        orderDrop(plane, MIDDLE, MIDDLE);
        const float aimX = plane.targetX;
        const float aimY = plane.targetY;
        ASSERT_TRUE(runUntil(400, [&] { return plane.headKind() != AVIA_ORDER_ACT; }));
        // It finished over the zone, on the first tick there.
        const float dx = plane.x - aimX;
        const float dy = plane.y - aimY;
        EXPECT_LE(dx * dx + dy * dy, ZONE_SQ + 100.0f);
        EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
        EXPECT_TRUE(paratroopers().empty());
        EXPECT_EQ(plane.cargo.passengerCount, c.kind != nullptr ? 2 : 0);
    }
}

TEST_F(DropperTest, TheLastOrderEndingAtTheZoneSendsThePlaneBackToItsGroup) {
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
    plane.pushOrder(AVIA_ORDER_ACT, MIDDLE, MIDDLE, nullptr);
    ASSERT_EQ(plane.headKind(), AVIA_ORDER_ACT);
    EXPECT_EQ(stepAt(plane, 0.0f), AVIA_TO_GROUP);
}

TEST_F(DropperTest, PassengersJumpLastFirstOnePerReload) {
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
    board(plane, "fx_jumpman", 3, 1);
    board(plane, "officer", 1, 4); // cannot jump: it stays aboard, and the others jump past it
    orderDrop(plane, MIDDLE, MIDDLE);
    // Over the aim at the drop speed: the plane stays inside the zone while the passengers jump.
    plane.x = plane.targetX;
    plane.y = plane.targetY;
    plane.speed = DROP_SPEED;
    std::vector<uint8_t> jumped;
    std::vector<int32_t> jumpTicks;
    for (int32_t t = 0; t < 400 && plane.headKind() == AVIA_ORDER_ACT; ++t) {
        const size_t before = paratroopers().size();
        const int32_t reloadBefore = plane.dropReload;
        runWorldTicks(1);
        const std::vector<ParaUnit*> now = paratroopers();
        // Between two jumps the reload counts down by one a tick; at 0 a jump is tried every tick
        // (a point drawn on a quarter taken by an earlier jumper is tried again on the next).
        if (reloadBefore > 0) {
            EXPECT_EQ(now.size(), before) << t;
            EXPECT_EQ(plane.dropReload, reloadBefore - 1) << t;
        }
        if (now.size() > before) {
            EXPECT_EQ(plane.dropReload, RELOAD) << t;
            ASSERT_EQ(now.size(), before + 1);
            const ParaUnit& para = *now[0];
            jumped.push_back(para.soldier.squad);
            jumpTicks.push_back(t);
            EXPECT_EQ(para.owner, pw::US);
            EXPECT_EQ(para.squad, para.soldier.squad);
            EXPECT_EQ(para.soldier.desc, &unitsDesc("fx_jumpman"));
            // The canopy opens at the plane's height of the jump, in 256ths of a pixel.
            EXPECT_EQ(para.height, static_cast<uint32_t>(static_cast<int32_t>(plane.height)) * 256u);
            EXPECT_EQ(para.pixelX() & 15, 8);
            EXPECT_EQ(para.pixelY() & 15, 8);
        }
    }
    EXPECT_EQ(jumped, (std::vector<uint8_t>{3, 2, 1}));
    ASSERT_EQ(jumpTicks.size(), 3u);
    EXPECT_EQ(jumpTicks[0], 0);
    EXPECT_GE(jumpTicks[1] - jumpTicks[0], RELOAD + 1);
    EXPECT_GE(jumpTicks[2] - jumpTicks[1], RELOAD + 1);
    EXPECT_EQ(passengerSquads(plane), (std::vector<uint8_t>{4}));
    // With nobody left who can jump, the order ends and the plane flies home.
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_RETURN);
}

TEST_F(DropperTest, OccupiedGroundWidensTheZoneByOneATickUpToTheLimit) {
    buildEverywhere(1);
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), DROP_ALTITUDE);
    board(plane, "fx_jumpman", 2);
    plane.pushOrder(AVIA_ORDER_ACT, MIDDLE, MIDDLE, nullptr);
    const struct {
        const char* name;
        int32_t slack;
        float distanceSq;
        int32_t slackAfter;
    } cases[] = {
        {"at the aim", 0, 0.0f, 1},
        {"at the zone's edge", 0, ZONE_SQ, 1},
        {"outside the zone", 0, ZONE_SQ + 1.0f, 0},
        {"widened zone, twice the radius away", static_cast<int32_t>(4 * ZONE_SQ), 4.0f * ZONE_SQ,
         static_cast<int32_t>(4 * ZONE_SQ)},
        {"widened zone, just inside twice the radius", static_cast<int32_t>(4 * ZONE_SQ),
         4.0f * ZONE_SQ - 1.0f, static_cast<int32_t>(4 * ZONE_SQ) + 1},
        {"reaching the limit", DROPPER_ZONE_SLACK_MAX - 1, 0.0f, DROPPER_ZONE_SLACK_MAX},
        {"at the limit", DROPPER_ZONE_SLACK_MAX, 0.0f, DROPPER_ZONE_SLACK_MAX},
    };
    for (const auto& c : cases) {
        plane.zoneSlack = c.slack;
        plane.passedAim = 0;
        plane.dropReload = 0;
        EXPECT_EQ(stepAt(plane, c.distanceSq), AVIA_KEEP) << c.name;
        EXPECT_EQ(plane.zoneSlack, c.slackAfter) << c.name;
        EXPECT_EQ(plane.cargo.passengerCount, 2) << c.name;
        // No jump: the next one is tried on the next tick.
        EXPECT_EQ(plane.dropReload, 0) << c.name;
    }

    // In flight: the plane stays inside the zone for 30 ticks, and the zone grows every one of them.
    AviaList::clear();
    AviaDropper& flying = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), DROP_ALTITUDE);
    board(flying, "fx_jumpman", 2);
    flying.pushOrder(AVIA_ORDER_ACT, MIDDLE, MIDDLE, nullptr);
    flying.x = flying.targetX;
    flying.y = flying.targetY;
    flying.speed = DROP_SPEED;
    for (int32_t t = 1; t <= 30; ++t) {
        runWorldTicks(1);
        EXPECT_EQ(flying.zoneSlack, t);
    }
    EXPECT_EQ(flying.cargo.passengerCount, 2);
    // Free ground again: the next tick lets a passenger out and the zone keeps its size.
    buildEverywhere(0);
    runWorldTicks(1);
    EXPECT_EQ(flying.cargo.passengerCount, 1);
    EXPECT_EQ(flying.zoneSlack, 30);
    EXPECT_EQ(flying.dropReload, RELOAD);
}

TEST_F(DropperTest, NoJumpLandsWithinFourCellsOfTheMapsEdge) {
    // Planes over the first and last playable cells: about half the drawn points fall outside.
    const int32_t low = 4 * 32;
    const int32_t high = (mapInfo.width - 4) * 32;
    const struct {
        const char* name;
        float x;
        float y;
    } cases[] = {{"west", static_cast<float>(low), static_cast<float>(MIDDLE)},
                 {"north", static_cast<float>(MIDDLE), static_cast<float>(low)},
                 {"east", static_cast<float>(high), static_cast<float>(MIDDLE)},
                 {"south", static_cast<float>(MIDDLE), static_cast<float>(high)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AviaList::clear();
        AviaDropper& plane = makeDropper(c.x, c.y, ALTITUDE);
        board(plane, "fx_jumpman", 9);
        int32_t refused = 0;
        for (int32_t i = 0; i < 9 && plane.cargo.passengerCount > 0; ++i) {
            for (int32_t tries = 0; tries < 50; ++tries) {
                const int32_t result = plane.dropOne();
                if (result == DROP_DONE)
                    break;
                EXPECT_EQ(result, DROP_NO_PLACE);
                ++refused;
            }
        }
        EXPECT_GT(refused, 0);
        const std::vector<ParaUnit*> dropped = paratroopers();
        EXPECT_FALSE(dropped.empty());
        for (ParaUnit* para : dropped) {
            EXPECT_GE(para->cellX, 4);
            EXPECT_GE(para->cellY, 4);
            EXPECT_LT(para->cellX, mapInfo.width - 4);
            EXPECT_LT(para->cellY, mapInfo.height - 4);
            deleteUnit(*para, true);
        }
        runTicks(1);
    }
}

TEST_F(DropperTest, AJumperLandsInTheMiddleOfAQuarterAndATankOnTheCellsLine) {
    const struct {
        const char* kind;
        int32_t mask;
        int32_t offset;
    } cases[] = {{"fx_jumpman", 15, 8}, {"fx_droptank", 31, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
        board(plane, c.kind, 6);
        for (int32_t i = 0; i < 6; ++i) {
            const uint32_t state = syncRandom;
            // The point the jump draws, as the two generator steps give it.
            uint32_t s = state;
            const int32_t px = MIDDLE + static_cast<int32_t>((nextRandom(s) >> 16) & 63) - 31;
            const int32_t py = MIDDLE + static_cast<int32_t>((nextRandom(s) >> 16) & 63) - 31;
            ASSERT_EQ(plane.dropOne(), DROP_DONE);
            ParaUnit& para = *paratroopers()[0];
            EXPECT_EQ(para.pixelX(), (px & ~c.mask) + c.offset) << i;
            EXPECT_EQ(para.pixelY(), (py & ~c.mask) + c.offset) << i;
            // Out of the way of the next jump.
            deleteUnit(para, true);
            runTicks(1);
        }
        EXPECT_EQ(plane.cargo.passengerCount, 0);
    }
}

TEST_F(DropperTest, AJumpNeedsTheQuarterOrTheCellFree) {
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
    board(plane, "fx_jumpman", 1);
    board(plane, "fx_droptank", 1, 2);
    // A soldier stands on every quarter under the plane: the tank (last aboard) finds no cell.
    std::vector<Unit*> blockers;
    for (int32_t cy = 22; cy <= 26; ++cy)
        for (int32_t cx = 22; cx <= 26; ++cx)
            for (int32_t q = 0; q < 4; ++q)
                blockers.push_back(&makeUnitAt(unitsDesc("rifleman"), pw::THEM, cx * 32 + 8 + 16 * (q & 1),
                                               cy * 32 + 8 + 16 * (q >> 1), 0, 10));
    for (int32_t i = 0; i < 20; ++i)
        EXPECT_EQ(plane.dropOne(), DROP_NO_PLACE);
    EXPECT_EQ(plane.cargo.passengerCount, 2);
    for (Unit* u : blockers)
        deleteUnit(*u, true);
    runTicks(1);
    EXPECT_EQ(plane.dropOne(), DROP_DONE);
    EXPECT_EQ(passengerSquads(plane), (std::vector<uint8_t>{1}));
}

TEST_F(DropperTest, WhenNoParatrooperCanBeMadeThePassengerStaysAboardAndTheReloadRuns) {
    AviaDropper& plane =
        makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), DROP_ALTITUDE, "fx_badpara");
    board(plane, "fx_jumpman", 1);
    plane.pushOrder(AVIA_ORDER_ACT, MIDDLE, MIDDLE, nullptr);
    EXPECT_EQ(stepAt(plane, 0.0f), AVIA_KEEP);
    EXPECT_EQ(plane.cargo.passengerCount, 1);
    EXPECT_EQ(plane.dropReload, RELOAD);
    EXPECT_TRUE(paratroopers().empty());
    EXPECT_TRUE(unitsOf("rifleman").empty());
    EXPECT_EQ(plane.headKind(), AVIA_ORDER_ACT);
}

TEST_F(DropperTest, AFallingDropperLetsItsPassengersBailOutAboveHeight40) {
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
    board(plane, "fx_jumpman", 9);
    sendFar(plane);
    // Out of flight time: it falls with its passengers (10 pixels a tick).
    plane.flightTicks = static_cast<uint32_t>(plane.desc->crashTime);
    std::vector<uint32_t> heights;
    int32_t aboard = plane.cargo.passengerCount;
    for (int32_t t = 0; t < 30 && !planes().empty(); ++t) {
        const float before = plane.height;
        const size_t jumped = paratroopers().size();
        runWorldTicks(1);
        if (paratroopers().size() > jumped) {
            ASSERT_EQ(paratroopers().size(), jumped + 1);
            EXPECT_GT(before, 40.0f);
            heights.push_back(paratroopers()[0]->height / 256u);
        }
        if (planes().empty())
            break;
        EXPECT_EQ(plane.health, 0);
        EXPECT_EQ(plane.cargo.passengerCount, aboard - static_cast<int32_t>(heights.size()));
    }
    // At most one a tick, at 100, 90, ..., 50 (a tick whose point falls on a quarter an earlier jumper
    // took passes without a jump); none at 40 and below: the rest went down with the plane.
    const std::vector<uint32_t> above40 = {100, 90, 80, 70, 60, 50};
    ASSERT_GE(heights.size(), 4u);
    EXPECT_EQ(heights[0], 100u);
    EXPECT_TRUE(std::includes(above40.rbegin(), above40.rend(), heights.rbegin(), heights.rend()));
    EXPECT_TRUE(planes().empty());
}

TEST_F(DropperTest, AShotDownDropperHasNobodyLeftToBailOut) {
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
    board(plane, "fx_jumpman", 4);
    sendFar(plane);
    Shot shot;
    shot.targetX = static_cast<int16_t>(plane.x);
    shot.targetY = static_cast<int16_t>(plane.y);
    shot.targetZ = static_cast<int16_t>(plane.height);
    shot.damage = 1000;
    shot.owner = static_cast<uint8_t>(pw::THEM);
    shot.hitType = pw::FLAK_HIT;
    plane.checkShotHit(shot);
    ASSERT_EQ(plane.health, 0);
    ASSERT_TRUE(runUntil(30, [] { return planes().empty(); }));
    EXPECT_TRUE(paratroopers().empty());
}

TEST_F(DropperTest, ADroppedSquadLandsAsSoldiersOfItsGroup) {
    setConfig(pw::US, 0, 5, 0, {{"fx_jumpman", 3}});
    players[pw::US].entryDirection = 4; // from -x
    launch("fx_transport", 1);
    ASSERT_EQ(planes().size(), 1u);
    ASSERT_TRUE(runUntil(3000, [] { return unitsOf("fx_jumpman").size() == 3; }));
    for (Unit* soldier : unitsOf("fx_jumpman")) {
        EXPECT_EQ(soldier->owner, pw::US);
        EXPECT_EQ(soldier->squad, 5);
        // Somewhere around the drop point.
        EXPECT_LT(std::abs(soldier->pixelX() - MIDDLE), 400);
        EXPECT_LT(std::abs(soldier->pixelY() - MIDDLE), 400);
    }
    EXPECT_TRUE(paratroopers().empty());
}

TEST_F(DropperTest, TheBasicSetsDroppersCarryThreeAndComeDownUnderTheParatroopersCanopy) {
    for (const char* name : {"paradrop", "supplydrop"}) {
        const auto& d = static_cast<const AviaDropperDesc&>(planeDesc(name));
        EXPECT_EQ(d.para, &unitsDesc("jumper")) << name;
        ASSERT_NE(d.unitForm, nullptr) << name;
        EXPECT_EQ(d.unitForm->stockValue(), 4) << name;
    }
}

TEST_F(DropperTest, TheDroppersOwnFieldsAreInTheWorldDigest) {
    AviaDropper& plane = makeDropper(static_cast<float>(MIDDLE), static_cast<float>(MIDDLE), ALTITUDE);
    const struct {
        const char* field;
        void (*change)(AviaDropper&);
    } changes[] = {
        {"zone slack", [](AviaDropper& p) { ++p.zoneSlack; }},
        {"drop reload", [](AviaDropper& p) { ++p.dropReload; }},
        {"passed aim", [](AviaDropper& p) { p.passedAim ^= 1; }},
    };
    for (const auto& c : changes) {
        const uint64_t before = worldDigest();
        EXPECT_EQ(worldDigest(), before);
        c.change(plane);
        EXPECT_NE(worldDigest(), before) << c.field;
    }
}

} // namespace
