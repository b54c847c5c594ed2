// Journeys through a network: their times, the zipline's status word on the way, the arrival at a held
// or an empty portal, sending occupants to the sending portal itself, cancelling, and the network's
// end when its last open portal is given up.
#include "game/units/unit_registry.h"
#include "game/world/land/land_dom.h"
#include "tests/game/kinds/portal_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace hw = house_world;
namespace pw = portal_world;

// Sends occupants with queued orders and follows each one by record id from the near portal to the
// far one. A journey lives in the sending portal, under the occupant's place: destination, total,
// remaining and stayInside, with transitCount counting the journeys under way. The record stays in
// the sending portal until it arrives, so cancelling only has to end the journey. A journey takes
// distance times transfer delay plus 1 ticks, later occupants start UNLOAD_DELAY apart, and the
// arrival falls on the step after remaining reaches 0.
constexpr int32_t ZIPLINE_TRAVELLING = 0x1000;
// Marks a selected occupant who is not travelling. A selected traveller carries 0x100 inside the
// travelling word instead.
constexpr int32_t ZIPLINE_SELECTED = 0x10000;
constexpr UnitOrder ORDER_PICK = 37;

class PortalTransferTest : public PortalWorld {
  protected:
    // Holds the far gate with one soldier of ours, so that nothing changes sides on an arrival.
    void holdFarGate() { ASSERT_NE(enter(portal(pw::FAR_GATE), hw::US), 0u); }

    // Written into the house type, which the gates share, and not into one portal. It has to be
    // set before send, where the total is worked out.
    void setTransferDelay(int32_t value) { LandDom::instance().houseType(hw::GATE).transferDelay = value; }

    // Runs ticks until the record is inside the portal; the ticks run, or -1 when it never got there.
    int32_t ticksUntilInside(const PortalUnit& to, uint32_t recordId, int32_t limit) {
        // Each pass ticks first and looks afterwards, so the smallest result is 1, even for a
        // record that was inside already.
        for (int32_t t = 1; t <= limit; ++t) {
            runTicks(1);
            if (placeOf(to, recordId) >= 0)
                return t;
        }
        return -1;
    }

    void pick(PortalUnit& unit, uint32_t recordId) {
        // The order carries the record id in its 16-bit x argument, hence the mask; the bits above
        // are dropped.
        unit.queueOrderAt(ORDER_PICK, static_cast<uint16_t>(recordId & 0xFFFF), 1, nullptr);
        // This tick runs the order, but it also moves any journey already under way on by one.
        runTicks(1);
    }
};

struct JourneyCase {
    const char* name;
    int32_t transferDelay;
    int32_t expected;
};

// The parameter is added in a class of its own, so the plain tests can share the helpers without
// having one.
class PortalJourneyTimeTest : public PortalTransferTest, public ::testing::WithParamInterface<JourneyCase> {};

TEST_P(PortalJourneyTimeTest, GrowsWithTheStraightDistanceAndTheTransferDelay) {
    setTransferDelay(GetParam().transferDelay);
    holdFarGate();
    PortalUnit& near = portal(pw::NEAR_GATE);
    const uint32_t id = enter(near, hw::US);
    ASSERT_NE(id, 0u);
    send(near, exitOf(portal(pw::FAR_GATE)), &portal(pw::FAR_GATE));
    const int32_t place = placeOf(near, id);
    ASSERT_GE(place, 0);
    EXPECT_EQ(near.destination[place], &portal(pw::FAR_GATE));
    EXPECT_EQ(near.total[place], GetParam().expected);
    // Right after sending, remaining still equals total: the sending tick takes nothing off.
    EXPECT_EQ(near.remaining[place], GetParam().expected);
    EXPECT_EQ(near.transitCount, 1);
}

// If the distance were 10, a delay of 2 would give 10 x 2 + 1 = 21 ticks. With a delay of 0 only
// the added 1 is left, so no journey takes zero ticks.
INSTANTIATE_TEST_SUITE_P(Delays, PortalJourneyTimeTest,
                         ::testing::Values(JourneyCase{"Two", 2, pw::DISTANCE * 2 + 1},
                                           JourneyCase{"Zero", 0, 1}),
                         [](const ::testing::TestParamInfo<JourneyCase>& info) { return info.param.name; });

TEST_F(PortalTransferTest, ThreeOccupantsLeaveUnloadDelayApartAndArriveOnTheStepAfterTheirTime) {
    holdFarGate();
    PortalUnit& near = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    std::vector<uint32_t> ids;
    for (int32_t k = 0; k < 3; ++k)
        ids.push_back(enter(near, hw::US));
    send(near, exitOf(far), &far);
    const int32_t first = pw::DISTANCE * hw::TRANSFER_DELAY + 1;
    // The wait is part of each total: the three occupants get first, first + UNLOAD_DELAY and
    // first + 2 x UNLOAD_DELAY.
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(near.total[placeOf(near, ids[k])], first + hw::UNLOAD_DELAY * k) << "occupant " << k;
    EXPECT_EQ(near.transitCount, 3);
    // The k-th journey of t ticks ends on the (t + 1)-th idle step after the sending tick.
    int32_t ran = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t took = ticksUntilInside(far, ids[k], 200);
        ASSERT_GT(took, 0) << "occupant " << k;
        // Each search starts where the last one stopped, so the ticks are added up to compare with
        // times counted from the sending.
        ran += took;
        EXPECT_EQ(ran, first + hw::UNLOAD_DELAY * k + 1) << "occupant " << k;
        EXPECT_EQ(placeOf(near, ids[k]), -1) << "occupant " << k;
    }
    EXPECT_EQ(near.transitCount, 0);
    EXPECT_EQ(near.owner, hw::NOBODY) << "the emptied portal belongs to nobody";
    EXPECT_EQ(far.owner, hw::US);
}

TEST_F(PortalTransferTest, TheZiplineShowsNinetyNineAtTheStartAndZeroOnTheLastStep) {
    holdFarGate();
    PortalUnit& near = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    const uint32_t id = enter(near, hw::US);
    EXPECT_EQ(near.occupantPlaceTag(id), 0) << "not travelling, not selected";
    send(near, exitOf(far), &far);
    // The low part of the word runs down from 99, not 100, although the whole journey is still
    // ahead.
    EXPECT_EQ(near.occupantPlaceTag(id), ZIPLINE_TRAVELLING + 99);
    // This is exactly the journey's total, so remaining is 0 but the occupant still sits in the
    // near gate.
    runTicks(pw::DISTANCE * hw::TRANSFER_DELAY + 1);
    EXPECT_EQ(near.remaining[placeOf(near, id)], 0);
    EXPECT_EQ(near.occupantPlaceTag(id), ZIPLINE_TRAVELLING) << "the last step";
    runTicks(1);
    EXPECT_GE(placeOf(far, id), 0) << "arrived on the next step";
}

TEST_F(PortalTransferTest, CancellingTheSelectedOccupantOnlyStopsAJourneyUnderWay) {
    holdFarGate();
    PortalUnit& near = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    const uint32_t walker = enter(near, hw::US);
    const uint32_t sitter = enter(near, hw::US);
    // Selecting before sending limits the order to this one occupant; with nobody selected, as in
    // the test of three occupants, all of them leave.
    pick(near, walker);
    send(near, exitOf(far), &far);
    ASSERT_TRUE(near.isTravelling(placeOf(near, walker)));
    ASSERT_FALSE(near.isTravelling(placeOf(near, sitter))) << "only the selected occupant travels";
    // 0x1000 for travelling, 0x100 for selected and 99 for the start give 0x1163.
    EXPECT_EQ(near.occupantPlaceTag(walker), ZIPLINE_TRAVELLING + 0x100 + 99);

    pick(near, sitter);
    EXPECT_EQ(near.occupantPlaceTag(sitter), ZIPLINE_SELECTED);
    // The order names no occupant and acts on the current selection. That is now the sitter, so
    // the walker's journey must go on.
    near.queueOrder(ORDER_DROP_TRANSFER, 0, 0);
    runTicks(1);
    EXPECT_TRUE(near.isTravelling(placeOf(near, walker))) << "the selected one was not travelling";
    EXPECT_EQ(near.transitCount, 1);

    pick(near, walker);
    near.queueOrder(ORDER_DROP_TRANSFER, 0, 0);
    runTicks(1);
    EXPECT_FALSE(near.isTravelling(placeOf(near, walker)));
    EXPECT_EQ(near.transitCount, 0);
    // An uncancelled journey would arrive after DISTANCE x TRANSFER_DELAY + 2 ticks, so this wait
    // lasts beyond the moment of arrival.
    runTicks(pw::DISTANCE * hw::TRANSFER_DELAY + 5);
    EXPECT_GE(placeOf(near, walker), 0) << "a cancelled journey never arrives";
}

TEST_F(PortalTransferTest, AnOccupantArrivingAtAnEmptyPortalStaysOnlyWhenSentOntoIt) {
    struct Case {
        bool ontoPortal;
        bool staysInside;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // The first case leaves the far gate held by us, while the second needs it empty again.
        restartBattle();
        PortalUnit& near = portal(pw::NEAR_GATE);
        PortalUnit& far = portal(pw::FAR_GATE);
        const uint32_t id = enter(near, hw::US);
        const MapCell point{far.cellX + 2, far.cellY + 3};
        send(near, point, c.ontoPortal ? &far : nullptr);
        // Whether he will stay is settled when he is sent, by whether the order named the portal
        // as its target, and is kept with the journey.
        EXPECT_EQ(near.stayInside[placeOf(near, id)], c.staysInside ? 1 : 0);
        // The total has + 1 and the arrival comes one step later, hence + 2. The owner is checked
        // on that very tick, before a passing occupant has been let out.
        runTicks(pw::DISTANCE * hw::TRANSFER_DELAY + 2);
        EXPECT_EQ(far.owner, hw::US) << "the arrival makes the empty portal ours";
        EXPECT_EQ(near.owner, hw::NOBODY);
        // Time enough for an occupant who is not to stay to be let out; the gate then falls back
        // to nobody.
        runTicks(2 * hw::UNLOAD_DELAY);
        EXPECT_EQ(placeOf(far, id) >= 0, c.staysInside) << "onto the portal: " << c.ontoPortal;
        EXPECT_EQ(far.owner, c.staysInside ? hw::US : hw::NOBODY);
    }
}

TEST_F(PortalTransferTest, SendingTowardsThePortalItselfLetsTheOccupantsOutThereAndOntoItDoesNothing) {
    PortalUnit& near = portal(pw::NEAR_GATE);
    const uint32_t id = enter(near, hw::US);
    // The occupant must still be inside after this first half, because the second half sends the
    // same one.
    send(near, exitOf(near), &near);
    runTicks(2 * hw::UNLOAD_DELAY);
    EXPECT_GE(placeOf(near, id), 0) << "onto itself: nothing happens";
    EXPECT_EQ(near.transitCount, 0);

    // Three cells from the near gate, so the search for the open portal nearest to the point ends
    // at the sender itself.
    const MapCell point{near.cellX + 3, near.cellY + 3};
    send(near, point, nullptr);
    runTicks(2 * hw::UNLOAD_DELAY);
    EXPECT_EQ(placeOf(near, id), -1) << "the nearest open portal is this one: the occupant comes out";
    EXPECT_EQ(near.owner, hw::NOBODY);
    EXPECT_EQ(near.transitCount, 0);
}

TEST_F(PortalTransferTest, WithoutAnOpenPortalOfTheSideOrNobodyTheOrderEndsWithoutEffect) {
    PortalUnit& near = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    ASSERT_NE(enter(far, hw::THEM), 0u);
    // He goes in before the gate is ruined, because a ruin takes nobody in.
    const uint32_t inside = enter(near, hw::US);
    // A ruin is no open portal: the only open one left is the enemy's.
    near.ruined = 1;
    EXPECT_EQ(enter(near, hw::US), 0u) << "a ruin takes nobody in";
    // No portal is named, so one has to be searched for. The far gate is closed to us by its enemy
    // garrison and the near gate by being a ruin.
    send(near, exitOf(far), nullptr);
    EXPECT_EQ(near.transitCount, 0);
    // Waits as long as a letting out takes in the other tests, so that an occupant sent out by
    // mistake would show.
    runTicks(2 * hw::UNLOAD_DELAY);
    EXPECT_GE(placeOf(near, inside), 0) << "nobody was let out either";
}

TEST_F(PortalTransferTest, GivingUpTheLastOpenPortalDestroysTheNetworkAndAnyOtherOnlyRuinsIt) {
    PortalUnit& near = portal(pw::NEAR_GATE);
    PortalUnit& far = portal(pw::FAR_GATE);
    const uint32_t id = enter(near, hw::US);
    near.queueOrder(ORDER_ABANDON, 0, 0);
    runTicks(1);
    // Ruined and dead are separate states: a ruin keeps its health and its occupants for as long
    // as the network has an open portal.
    EXPECT_EQ(near.ruined, 1);
    EXPECT_TRUE(near.isAlive()) << "another portal of the network is still open";
    EXPECT_TRUE(far.isAlive());
    EXPECT_GE(placeOf(near, id), 0) << "the occupants stay inside the ruin";
    EXPECT_TRUE(portal(pw::NEAR_DEPOT).isAlive());

    far.queueOrder(ORDER_ABANDON, 0, 0);
    runTicks(1);
    EXPECT_EQ(far.ruined, 1);
    // The near gate is already a ruin, so giving up the far one leaves no open gate and both die
    // together.
    EXPECT_FALSE(far.isAlive()) << "the last open portal takes the network with it";
    EXPECT_FALSE(near.isAlive());
    EXPECT_EQ(placeOf(near, id), -1) << "the dead portal's occupants are lost";
    // The depots form a network of their own, so the end of the gates does not count against them.
    EXPECT_TRUE(portal(pw::NEAR_DEPOT).isAlive()) << "another network stays";
    EXPECT_TRUE(portal(pw::FAR_DEPOT).isAlive());
}

} // namespace
