// The plane list and the flight: sorties and their formation, plane ids, the flight-time warning and
// the end of the flight time, shots among the planes, the order queue's rules, falling and a flight
// out and home.
#include "engine/random/random.h"
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/plane_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace pw = plane_world;

class PlaneListTest : public PlaneWorld {};

// A plane type whose planes keep the formation index they were set up with.
class FormationPlane final : public AviaBomber {
  public:
    using AviaBomber::AviaBomber;
    void init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) override {
        AviaBomber::init(unit, id, planeOwner, formation);
        formationIndex = formation;
    }
    int32_t formationIndex = 99;
};

class FormationType final : public AviaBomberDesc {
  public:
    explicit FormationType(const AviaDesc& like) : AviaBomberDesc("fx_formation") {
        health = like.health;
        altitude = like.altitude;
        flySpeed = like.flySpeed;
        turnSpeed = like.turnSpeed;
        fallSpeed = like.fallSpeed;
        crashTime = like.crashTime;
    }
    Avia* createPlane() const override { return new FormationPlane(*this); }
};

std::vector<int32_t> formationOf(const std::vector<Avia*>& planes) {
    std::vector<int32_t> indexes;
    // The list is newest first: the first plane launched is the last.
    for (auto it = planes.rbegin(); it != planes.rend(); ++it)
        indexes.push_back(static_cast<FormationPlane*>(*it)->formationIndex);
    return indexes;
}

// A plane order of the point.
PlaneOrder flyTo(uint16_t x, uint16_t y) {
    return {0, AVIA_ORDER_FLY, x, y, nullptr};
}

// A shot of the air hit kind coming down at the point and height.
Shot flakAt(int32_t x, int32_t y, int32_t z, uint16_t damage, uint8_t owner) {
    Shot shot;
    shot.targetX = static_cast<int16_t>(x);
    shot.targetY = static_cast<int16_t>(y);
    shot.targetZ = static_cast<int16_t>(z);
    shot.damage = damage;
    shot.owner = owner;
    shot.hitType = pw::FLAK_HIT;
    return shot;
}

// The plane's queue as kinds, in order.
std::vector<uint32_t> kinds(const Avia& plane) {
    std::vector<uint32_t> list;
    for (uint16_t i = plane.orderHead; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next)
        list.push_back(g_orderPool.node(i)->order);
    return list;
}

TEST_F(PlaneListTest, ASortieSpreadsItsPlanesAroundTheMiddleOne) {
    const FormationType type(planeDesc());
    const struct {
        int32_t count;
        std::vector<int32_t> formation;
    } cases[] = {{5, {-2, -1, 0, 1, 2}}, {4, {-2, -1, 0, 1}}, {1, {0}}};
    for (const auto& c : cases) {
        AviaList::clear();
        stockGroup(pw::US, c.count);
        players[pw::US].planeGroups[0].type = &type;
        const PlaneOrder order = flyTo(300, 300);
        AviaList::launchGroup(pw::US, 0, 5, &order, 1);
        EXPECT_EQ(formationOf(planes()), c.formation) << c.count;
        EXPECT_EQ(players[pw::US].planeGroups[0].allowance(), 0) << c.count;
    }
}

TEST_F(PlaneListTest, ASortieEntersBeyondTheOwnersEdgeAndFliesForTheMiddle) {
    players[pw::US].entryDirection = 4; // from -x
    stockGroup(pw::US, 1);
    const PlaneOrder order = flyTo(640, 640);
    AviaList::launchGroup(pw::US, 0, 1, &order, 1);
    ASSERT_EQ(planes().size(), 1u);
    const Avia& plane = *planes()[0];
    const float reach = static_cast<float>((mapInfo.width + 10) * 32);
    const float entryX = -reach + static_cast<float>(mapInfo.width * 16);
    // The fixture plane is a bomber: a sortie's bombers stand 280 pixels behind the entry point.
    EXPECT_FLOAT_EQ(plane.x, entryX - 280.0f);
    EXPECT_FLOAT_EQ(plane.y, static_cast<float>(mapInfo.height * 16));
    EXPECT_FLOAT_EQ(plane.height, pw::FLYER_ALTITUDE);
    EXPECT_NEAR(plane.heading, 0.0f, 1e-6f);
    EXPECT_EQ(plane.homeX, static_cast<int16_t>(static_cast<int32_t>(entryX)));
    EXPECT_EQ(plane.homeY, mapInfo.height * 16);
    EXPECT_EQ(plane.squad, AVIA_SORTIE_SQUAD);
    // Manned as its ground form says, from the map's crew entry.
    EXPECT_EQ(plane.cargo.crewCount, 2);
    EXPECT_EQ(plane.cargo.passengerCapacity, 4);
    EXPECT_EQ(plane.cargo.crew[0].squad, AVIA_SORTIE_SQUAD);
    EXPECT_EQ(kinds(plane), (std::vector<uint32_t>{AVIA_ORDER_FLY, AVIA_ORDER_RETURN}));
}

TEST_F(PlaneListTest, ASortieRefusesAnOwnerOrGroupOutsideThePlayersTable) {
    stockGroup(pw::US, 2);
    const PlaneOrder order = flyTo(300, 300);
    AviaList::launchGroup(12, 0, 2, &order, 1);
    AviaList::launchGroup(pw::US, 5, 2, &order, 1);
    AviaList::launchGroup(pw::US, 0xFFFFFFFFu, 2, &order, 1);
    EXPECT_TRUE(planes().empty());
    EXPECT_EQ(players[pw::US].planeGroups[0].usableCount(), 2);
}

TEST_F(PlaneListTest, PlaneIdsWrapFrom1023To0) {
    stockGroup(pw::US, 2);
    AviaList::nextId = 1023;
    const PlaneOrder order = flyTo(300, 300);
    AviaList::launchGroup(pw::US, 0, 2, &order, 1);
    ASSERT_EQ(planes().size(), 2u);
    EXPECT_EQ(planes()[1]->planeId, 1023u);
    EXPECT_EQ(planes()[0]->planeId, 0u);
    EXPECT_EQ(AviaList::nextId, 1u);
}

TEST_F(PlaneListTest, TheFlightTimeWarningIsLoggedOnceForTheLocalPlayersPlanesOnly) {
    const char* texts[151] = {};
    texts[150] = " is short of fuel";
    const char** savedTexts = gameTexts;
    const uint32_t savedCount = gameTextCount;
    gameTexts = texts;
    gameTextCount = 151;
    messageLog.queue.clear();
    Avia& ours = makePlane(pw::US, 600, 600, 100);
    Avia& theirs = makePlane(pw::THEM, 700, 700, 100);
    sendFar(ours);
    sendFar(theirs);
    ours.flightTicks = theirs.flightTicks = pw::FLYER_CRASH_TIME - 1503;
    runWorldTicks(6);
    ASSERT_EQ(messageLog.queue.size(), 1u);
    EXPECT_EQ(messageLog.queue[0].text, "fx_flyer is short of fuel");
    messageLog.queue.clear();
    gameTexts = savedTexts;
    gameTextCount = savedCount;
}

TEST_F(PlaneListTest, APlaneOutlivingItsFlightTimeFallsAndNobodyIsCredited) {
    Avia& plane = makePlane(pw::US, 600, 600, 30);
    sendFar(plane);
    plane.flightTicks = pw::FLYER_CRASH_TIME - 1;
    runWorldTicks(1);
    EXPECT_EQ(plane.health, pw::FLYER_HEALTH);
    runWorldTicks(1);
    EXPECT_EQ(plane.health, 0);
    EXPECT_TRUE(runUntil(20, [] { return planes().empty(); }));
    for (uint32_t player = 0; player < GAME_STAT_PLAYERS; ++player)
        EXPECT_EQ(game_.kills[player][GAME_STAT_CLASS_AVIA], 0u) << player;
    EXPECT_EQ(game_.losses[pw::US][GAME_STAT_CLASS_AVIA], 0u);
}

TEST_F(PlaneListTest, AShotHurtsLessWithDistanceAndNothingAtTheHitRadius) {
    const struct {
        int32_t dx, dy, dz;
        int32_t health;
    } cases[] = {
        {0, 0, 0, pw::FLYER_HEALTH - 40},             // full damage
        {24, 0, 0, pw::FLYER_HEALTH - 20},            // half the radius: half the damage
        {pw::FLAK_RADIUS, 0, 0, pw::FLYER_HEALTH},    // at the radius: nothing
        {32, 32, 0, pw::FLYER_HEALTH},                // octagonal 48
        {0, 0, pw::FLAK_RADIUS, pw::FLYER_HEALTH},    // straight below by the radius
        {40, 0, 16, pw::FLYER_HEALTH},                // 40 and 16 make 48
        {pw::FLAK_RADIUS - 1, 0, 0, pw::FLYER_HEALTH - 1},
    };
    for (const auto& c : cases) {
        AviaList::clear();
        Avia& plane = makePlane(pw::US, 600, 600, 100);
        plane.lastHitTick = 5;
        const Shot shot = flakAt(600 + c.dx, 600 + c.dy, 100 + c.dz, 40, pw::THEM);
        AviaList::checkShotHit(shot, 0);
        EXPECT_EQ(plane.health, c.health) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(plane.lastHitTick != 5, c.health != pw::FLYER_HEALTH) << c.dx << " " << c.dy << " " << c.dz;
    }
    // A shot whose explosion hurts nobody passes the planes by.
    AviaList::clear();
    Avia& plane = makePlane(pw::US, 600, 600, 100);
    AviaList::checkShotHit(flakAt(600, 600, 100, 40, pw::THEM), 1);
    EXPECT_EQ(plane.health, pw::FLYER_HEALTH);
}

TEST_F(PlaneListTest, OneShotHitsTwoPlanesAndAFallingPlaneIsCreditedOnce) {
    Avia& a = makePlane(pw::US, 600, 600, 100);
    Avia& b = makePlane(pw::US, 640, 600, 100);
    a.cargo.allocate(nullptr, 1, 0);
    // Between the two: 20 pixels from each, both lose 60 - 60 x 20 / 48 = 35.
    AviaList::checkShotHit(flakAt(620, 600, 100, 60, pw::THEM), 0);
    EXPECT_EQ(a.health, pw::FLYER_HEALTH - 35);
    EXPECT_EQ(b.health, pw::FLYER_HEALTH - 35);
    EXPECT_EQ(game_.kills[pw::THEM][GAME_STAT_CLASS_AVIA], 0u);
    // On the first: shot down and credited; the second, 40 pixels off, loses 200 - 166.
    AviaList::checkShotHit(flakAt(600, 600, 100, 200, pw::THEM), 0);
    EXPECT_EQ(a.health, 0);
    EXPECT_EQ(b.health, pw::FLYER_HEALTH - 35 - 34);
    EXPECT_EQ(a.wantedSpeed, planeDesc().fallSpeed);
    EXPECT_EQ(a.cargo.crewCapacity, 0) << "the crew is lost with the plane";
    EXPECT_EQ(game_.kills[pw::THEM][GAME_STAT_CLASS_AVIA], 1u);
    EXPECT_EQ(game_.losses[pw::US][GAME_STAT_CLASS_AVIA], 1u);
    EXPECT_EQ(game_.score[pw::THEM], pw::FLYER_SCORE);
    // Hit again while falling: the hit is taken, the kill is not credited twice.
    g_unitTick = 77;
    AviaList::checkShotHit(flakAt(600, 600, 100, 20, pw::THEM), 0);
    EXPECT_EQ(a.health, 0);
    EXPECT_EQ(a.lastHitTick, 77u);
    g_unitTick = 0;
    EXPECT_EQ(game_.kills[pw::THEM][GAME_STAT_CLASS_AVIA], 1u);
    EXPECT_EQ(game_.score[pw::THEM], pw::FLYER_SCORE);
}

// The order queue, from a queue given as kinds to the queue after the call; a pushed order flies.
TEST_F(PlaneListTest, PushDropAndReturnKeepTheReturnLast) {
    enum Call { PUSH, DROP, RETURN };
    const struct {
        const char* name;
        std::vector<uint32_t> before;
        Call call;
        std::vector<uint32_t> after;
        bool headStarted; // the head's target moved to the new head's point
    } cases[] = {
        {"push on a lone return makes the head", {1}, PUSH, {2, 1}, true},
        {"push on [A, return] goes after A", {4, 1}, PUSH, {4, 2, 1}, false},
        {"push on an empty queue", {}, PUSH, {2}, true},
        {"push without a return goes last", {4, 4}, PUSH, {4, 4, 2}, false},
        {"drop on [A, B, return]", {4, 2, 1}, DROP, {4, 1}, false},
        {"drop on [A, return] starts the return", {4, 1}, DROP, {1}, true},
        {"drop on a single order", {4}, DROP, {4}, false},
        {"drop without a return takes the last", {4, 2}, DROP, {4}, false},
        {"return on an empty queue", {}, RETURN, {1}, true},
        {"return appended", {4, 2}, RETURN, {4, 2, 1}, false},
        {"return already queued", {4, 1}, RETURN, {4, 1}, false},
        {"a return to a place is no return", {4, 23}, RETURN, {4, 23, 1}, false},
    };
    for (const auto& c : cases) {
        AviaList::clear();
        Avia& plane = makePlane(pw::US, 600, 600, 100);
        plane.homeX = 900;
        plane.homeY = 900;
        for (uint32_t kind : c.before)
            ASSERT_NE(g_orderPool.append(plane.orderHead, kind, packOrderPoint(100, 100), 0), ORDER_NODE_NONE);
        // The orders ahead point at (100, 100); the new one at (1000, 200), the home at (900, 900).
        plane.targetX = plane.targetY = 100.0f;
        switch (c.call) {
        case PUSH:
            plane.pushOrder(AVIA_ORDER_FLY, 1000, 200, nullptr);
            break;
        case DROP:
            plane.dropLastOrder();
            break;
        case RETURN:
            plane.queueReturn();
            break;
        }
        EXPECT_EQ(kinds(plane), c.after) << c.name;
        EXPECT_EQ(plane.targetX != 100.0f, c.headStarted) << c.name;
    }
}

TEST_F(PlaneListTest, AFallingPlaneSpinsDownAndCrashesOnTheGround) {
    Avia& plane = makePlane(pw::US, 600, 600, 35);
    plane.health = 0;
    plane.flags = AVIA_SELECTED | AVIA_COMMAND_SELECTED;
    runWorldTicks(1);
    EXPECT_EQ(plane.flags, 0u);
    EXPECT_FLOAT_EQ(plane.height, 25.0f);
    runWorldTicks(2);
    ASSERT_EQ(planes().size(), 1u);
    runWorldTicks(1);
    EXPECT_TRUE(planes().empty());
}

TEST_F(PlaneListTest, APlaneFliesToItsPointAndBackToItsGroup) {
    stockGroup(pw::US, 1);
    players[pw::US].entryDirection = 0;
    const PlaneOrder order = flyTo(640, 640);
    AviaList::launchGroup(pw::US, 0, 1, &order, 1);
    ASSERT_EQ(planes().size(), 1u);
    const Avia* plane = planes()[0];
    EXPECT_EQ(players[pw::US].planeGroups[0].planeCount(), 0);
    ASSERT_TRUE(runUntil(3000, [&] { return kinds(*plane) == std::vector<uint32_t>{AVIA_ORDER_RETURN}; }));
    const float dx = plane->x - 640.0f;
    const float dy = plane->y - 640.0f;
    EXPECT_LT(dx * dx + dy * dy, 200.0f * 200.0f);
    ASSERT_TRUE(runUntil(3000, [] { return planes().empty(); }));
    // Back at the base, not ready until the turnaround has run down.
    const PlayerPlaneGroup& group = players[pw::US].planeGroups[0];
    EXPECT_EQ(group.planeCount(), 1);
    EXPECT_EQ(group.usableCount(), 0);
    runWorldTicks(30);
    EXPECT_EQ(players[pw::US].planeGroups[0].planes->state, PLANE_READY);
}

} // namespace
