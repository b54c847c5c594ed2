// The unit root class: its record after creation, coordinates, ownership, the crew tests and the
// order operations that work on the order pool.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/world/mission/players.h"
#include "tests/game/units/test_units.h"

namespace {

using UnitRootTest = UnitCoreTest;

TEST_F(UnitRootTest, NewUnitIsIdleWithEmptyQueueAndNoAttacker) {
    TestUnit& unit = make(1);
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(unit.order, ORDER_STOP);
    // 65535 is the largest 16-bit count, so a new unit does not look as if it had just been hit.
    EXPECT_EQ(unit.ticksSinceHit, 65535);
    EXPECT_EQ(unit.lastAttackerOwner, UNIT_OWNER_NOBODY);
    EXPECT_EQ(unit.attacker, nullptr);
    EXPECT_EQ(unit.marchGroup, nullptr);
    EXPECT_EQ(unit.container.owner, &unit);
}

TEST_F(UnitRootTest, RecordInitialisesTheCommonFieldsAndDropsWhatTheUnitHeld) {
    TestUnit& unit = make(3);
    TestUnit& other = make(3);
    // The fields are filled with leftovers first, so that every reset by initFromRecord is visible
    // and none passes because a new unit already held the value.
    unit.state = 0x0123;
    unit.attacker = &other;
    unit.ticksSinceHit = 5;
    unit.selectionGroup = 4;
    unit.lastAttackerOwner = 2;
    unit.aiFlags = 0xFF;
    unit.aiUnit = &other;
    unit.queueOrderAt(ORDER_MOVE, 64, 64, nullptr);
    // Counted after the move order took its node, which is why the expected count below is one
    // higher.
    const uint32_t freeBefore = g_orderPool.queueLength(g_orderPool.freeHead());

    const UnitInitRecord record{.squad = 2,
                                .missionTag = 9,
                                .health = 50,
                                .experience = 1000,
                                .ammo1 = 4,
                                .ammo2 = 5,
                                .morale = -7,
                                .x = 10 * 32 + 15,
                                .y = 7 * 32 + 3,
                                .direction = 0};
    // The test replays the draws on a copy of the generator state taken before the call, so it can
    // predict each value without disturbing syncRandom.
    uint32_t random = syncRandom;
    unit.initFromRecord(record);

    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(g_orderPool.queueLength(g_orderPool.freeHead()), freeBefore + 1); // the queued node came back
    EXPECT_EQ(unit.order, ORDER_STOP);
    EXPECT_EQ(unit.state, 0);
    EXPECT_EQ(unit.attacker, nullptr);
    EXPECT_EQ(unit.ticksSinceHit, 65535);
    EXPECT_EQ(unit.lastAttackerOwner, UNIT_OWNER_NOBODY);
    EXPECT_EQ(unit.selectionGroup, 0);
    // 0xFF loses its low six bits and keeps bits 6 and 7. The flags are therefore masked, not
    // zeroed, just as setSquad does.
    EXPECT_EQ(unit.aiFlags, 0xC0u);
    EXPECT_EQ(unit.aiUnit, nullptr);
    EXPECT_EQ(unit.marchGroup, nullptr);
    // The record gives pixels: x is 335, which splits into cell 10 and 15 pixels over, and the
    // rest is stored in 256ths of a pixel as 3840. Likewise y is 227, cell 7 and 3 pixels, stored
    // as 768.
    EXPECT_EQ(unit.cellX, 10);
    EXPECT_EQ(unit.subX, 15 * 256);
    EXPECT_EQ(unit.cellY, 7);
    EXPECT_EQ(unit.subY, 3 * 256);
    EXPECT_EQ(unit.pixelX(), 10 * 32 + 15);
    EXPECT_EQ(unit.health, 50);
    EXPECT_EQ(unit.ammo1, 4);
    EXPECT_EQ(unit.ammo2, 5);
    EXPECT_EQ(unit.experience, 1000);
    EXPECT_EQ(unit.missionTag, 9);
    EXPECT_EQ(unit.squad, 2);
    EXPECT_EQ(unit.morale, -7);
    // Each speech timer takes the next draw of the synchronised generator, bits 16-23.
    for (uint32_t timer : unit.speechTimers)
        EXPECT_EQ(timer, (nextRandom(random) >> 16) & 0xFF);
    nextRandom(random); // then the container draws its first scan delay
    // Equal states also fix the number of draws: adding, dropping or reordering one in
    // initFromRecord breaks this test.
    EXPECT_EQ(syncRandom, random);
    // New units go to the head of the list, so the later one comes first and links to the earlier
    // one.
    EXPECT_EQ(unitList, &other); // still registered, the list untouched
    EXPECT_EQ(other.nextUnit, &unit);
}

TEST_F(UnitRootTest, ADeletedUnitLeavesNoReferenceInTheOthers) {
    TestUnit& target = make(1);
    TestUnit& hunter = make(2);
    // The hunter refers to the target in each way the deletion has to find: plain pointers, the
    // handle of the current order, and a handle inside a queued order.
    hunter.attacker = &target;
    hunter.attackerDamage = 30;
    hunter.aiUnit = &target;
    hunter.order = ORDER_ATTACK_UNIT;
    hunter.orderTarget = unitHandle(&target);
    hunter.queueOrderAt(ORDER_GOIN, 0, 0, &target);
    // Order 26 carries a record id, not a unit: a value equal to the handle stays.
    hunter.queueOrder(26, 0, unitHandle(&target).value);

    deleteUnit(target, true);

    EXPECT_EQ(hunter.attacker, nullptr);
    EXPECT_EQ(hunter.attackerDamage, 0);
    EXPECT_EQ(hunter.aiUnit, nullptr);
    EXPECT_TRUE(hunter.orderTarget.isNone());
    // The queued order is not removed. It keeps its place and its kind, and only the target in
    // argument2 becomes 0, so the links to later nodes stay intact.
    const OrderQueueNode* goIn = g_orderPool.node(hunter.orderQueue);
    ASSERT_NE(goIn, nullptr);
    EXPECT_EQ(goIn->order, ORDER_GOIN);
    EXPECT_EQ(goIn->argument2, 0u);
    const OrderQueueNode* recordOrder = g_orderPool.node(goIn->next);
    ASSERT_NE(recordOrder, nullptr);
    // A handle to a living unit is not 0, so a non-zero value here shows that the clean-up looks
    // at the order kind and not just at matching numbers.
    EXPECT_NE(recordOrder->argument2, 0u);
}

TEST_F(UnitRootTest, PixelPositionAddsSubPixelsToCellCorner) {
    TestUnit& unit = make(0);
    unit.cellX = 10;
    // 0x0F00 is 15 whole pixels, so x is 320 + 15. 0x1FFF is 31 pixels and a fraction of 255/256,
    // which is cut off and not rounded up, or the unit would land in the next cell at 256.
    unit.subX = 0x0F00;
    unit.cellY = 7;
    unit.subY = 0x1FFF;
    EXPECT_EQ(unit.pixelX(), 335);
    EXPECT_EQ(unit.pixelY(), 7 * 32 + 31);
}

TEST_F(UnitRootTest, OctagonalDistanceIsLongerAxisPlusHalfTheShorter) {
    struct Case {
        int32_t dx, dy, distance;
    };
    // Signs are ignored and the half is rounded down: 3, -7 gives 7 + 1 = 8, and -5, -5 gives 5 +
    // 2 = 7.
    for (const Case& c : {Case{0, 0, 0}, Case{10, 0, 10}, Case{-10, 4, 12}, Case{3, -7, 8}, Case{-5, -5, 7}})
        EXPECT_EQ(octagonalDistance(c.dx, c.dy), c.distance) << c.dx << "," << c.dy;
}

TEST_F(UnitRootTest, AimPointIsOwnPixelAndOctagonalDistance) {
    TestUnit& unit = make(0);
    unit.cellX = 2;
    unit.cellY = 1;
    int32_t px = 0, py = 0, distance = 0;
    // The distance is measured from the point passed in, here 0, 0: the unit's pixel is 64, 32, so
    // 64 + 32 / 2 = 80.
    unit.aimPoint(0, 0, px, py, distance);
    EXPECT_EQ(px, 64);
    EXPECT_EQ(py, 32);
    EXPECT_EQ(distance, 80);
}

TEST_F(UnitRootTest, NobodysUnitIsOwnedByNoPlayer) {
    TestUnit& unit = make(UNIT_OWNER_NOBODY);
    // Each owner has a block of 1024 ids of which 1 to 1022 are handed out. Units of nobody use
    // the block after the twelve players, 12289 to 13310.
    EXPECT_GE(unit.id, 12 * 1024 + 1);
    EXPECT_LE(unit.id, 12 * 1024 + 1022);
    for (uint32_t player = 0; player < 12; ++player)
        EXPECT_FALSE(unit.isOwnedBy(player)) << player;
}

TEST_F(UnitRootTest, DeadUnitIsNotOwnedAndNotTargetable) {
    TestUnit& unit = make(4);
    EXPECT_TRUE(unit.isOwnedBy(4));
    EXPECT_FALSE(unit.isOwnedBy(5));
    // The flag alone is enough: the object still exists and keeps its owner number, but every
    // ownership and target test must turn it down.
    unit.state |= UNIT_DEAD;
    EXPECT_FALSE(unit.isAlive());
    EXPECT_FALSE(unit.isOwnedBy(4));
    EXPECT_FALSE(unit.isTargetable());
}

TEST_F(UnitRootTest, CrewDecidesWhetherUnitMovesAttacksAndIsUnmanned) {
    struct Case {
        int32_t crewNumber, moveCrew, attackCrew, cannotMove, crewCount;
        bool canMove, canAttack, unmanned;
    };
    // Moving needs moveCrew people and cannotMove unset, which blocks even a full crew in the
    // fifth row. Attacking needs attackCrew people. With a crew number of 2 and attackCrew 0, one
    // person cannot attack but two can.
    const Case cases[] = {
        // "attackcrew" 0: the whole "crew_number" must be there to attack.
        {2, 1, 0, 0, 1, true, false, false}, {2, 1, 0, 0, 2, true, true, false},
        {2, 1, 1, 0, 1, true, true, false},  {2, 2, 1, 0, 1, false, true, false},
        {2, 0, 1, 1, 2, false, true, false}, {3, 1, 1, 0, 0, false, false, true},
        {0, 0, 0, 0, 0, true, true, false}, // no crew places: never unmanned
    };
    TestUnit& unit = make(0);
    for (const Case& c : cases) {
        // The unit reads its description on each call, so changing desc_ after creation is enough
        // and one unit serves all rows.
        desc_.crewNumber = c.crewNumber;
        desc_.moveCrew = c.moveCrew;
        desc_.attackCrew = c.attackCrew;
        desc_.cannotMove = static_cast<uint8_t>(c.cannotMove);
        unit.container.crewCount = c.crewCount;
        EXPECT_EQ(unit.canMove(), c.canMove) << c.crewNumber << " " << c.crewCount;
        EXPECT_EQ(unit.canAttack(), c.canAttack) << c.crewNumber << " " << c.crewCount;
        EXPECT_EQ(unit.isUnmanned(), c.unmanned) << c.crewNumber << " " << c.crewCount;
    }
}

TEST_F(UnitRootTest, HoldSwitchesReportOnlyChanges) {
    TestUnit& unit = make(0);
    EXPECT_TRUE(unit.setHoldFire(true));
    // The result tells whether the flag changed, not whether it is now set, so repeating a switch
    // returns false.
    EXPECT_FALSE(unit.setHoldFire(true));
    EXPECT_TRUE(unit.setHoldPosition(true));
    EXPECT_EQ(unit.state & (UNIT_HOLD_FIRE | UNIT_HOLD_POSITION), UNIT_HOLD_FIRE | UNIT_HOLD_POSITION);
    EXPECT_TRUE(unit.setHoldFire(false));
    EXPECT_FALSE(unit.setHoldFire(false));
    EXPECT_EQ(unit.state & (UNIT_HOLD_FIRE | UNIT_HOLD_POSITION), UNIT_HOLD_POSITION);
}

TEST_F(UnitRootTest, IdleStopsAtOwnCellAndForgetsTargetAndAttacker) {
    TestUnit& unit = make(0);
    TestUnit& enemy = make(1);
    unit.cellX = 40;
    unit.cellY = 21;
    unit.order = ORDER_ATTACK_UNIT;
    unit.orderTarget = unitHandle(&enemy);
    unit.attacker = &enemy;
    unit.attackerAge = 9;
    unit.attackerDamage = 30;
    EXPECT_EQ(unit.idle(), 1);
    EXPECT_EQ(unit.order, ORDER_STOP);
    // The stop point is packed from the cell numbers, not from pixels.
    EXPECT_EQ(unit.orderPoint, packOrderPoint(40, 21));
    EXPECT_TRUE(unit.orderTarget.isNone());
    EXPECT_EQ(unit.attacker, nullptr);
    EXPECT_EQ(unit.attackerAge, 0);
    EXPECT_EQ(unit.attackerDamage, 0);
}

TEST_F(UnitRootTest, QueuedOrdersKeepOrderAndPackPointAndTarget) {
    TestUnit& unit = make(0);
    TestUnit& target = make(1);
    EXPECT_NE(unit.queueOrderAt(ORDER_MOVE, 100, 200, nullptr), ORDER_NODE_NONE);
    EXPECT_NE(unit.queueOrderAt(ORDER_ATTACK_UNIT, 5, 6, &target), ORDER_NODE_NONE);
    // pushOrderAt puts its order in front while queueOrderAt appends, so the queue reads rotate,
    // move, attack although rotate was given last.
    EXPECT_NE(unit.pushOrderAt(ORDER_ROTATE, 7, 8, nullptr), ORDER_NODE_NONE);
    ASSERT_EQ(g_orderPool.queueLength(unit.orderQueue), 3u);
    const OrderQueueNode* first = g_orderPool.node(unit.orderQueue);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->order, ORDER_ROTATE);
    const OrderQueueNode* second = g_orderPool.node(first->next);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->order, ORDER_MOVE);
    EXPECT_EQ(orderPointX(second->argument1), 100);
    EXPECT_EQ(orderPointY(second->argument1), 200);
    const OrderQueueNode* third = g_orderPool.node(second->next);
    ASSERT_NE(third, nullptr);
    // argument2 holds the target as a handle value, which is looked up again when read and so does
    // not keep a pointer to the unit.
    EXPECT_EQ(unitByHandle(UnitHandle{third->argument2}), &target);
}

TEST_F(UnitRootTest, ClearOrdersReturnsNodesAndIdles) {
    TestUnit& unit = make(0);
    // Taken before the two orders are queued, so an equal count at the end proves that both nodes
    // went back to the pool.
    const uint32_t freeBefore = g_orderPool.queueLength(g_orderPool.freeHead());
    (void)unit.queueOrder(ORDER_MOVE, 1, 0);
    (void)unit.queueOrder(ORDER_MOVE, 2, 0);
    // The current order is kept apart from the queue, and clearOrders has to reset both.
    unit.order = ORDER_MOVE;
    unit.clearOrders();
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(unit.order, ORDER_STOP);
    EXPECT_EQ(g_orderPool.queueLength(g_orderPool.freeHead()), freeBefore);
}

TEST_F(UnitRootTest, SquadChangeDropsComputerPlayerState) {
    TestUnit& unit = make(0);
    TestUnit& other = make(0);
    unit.aiUnit = &other;
    unit.aiFlags = 0xFFFF;
    unit.setSquad(9);
    EXPECT_EQ(unit.squad, 9);
    EXPECT_TRUE(unit.isInSquad(9));
    EXPECT_FALSE(unit.isInSquad(8));
    EXPECT_EQ(unit.aiUnit, nullptr);
    // Only the low six bits go; the higher ones survive a change of squad.
    EXPECT_EQ(unit.aiFlags, 0xFFC0u);
}

TEST_F(UnitRootTest, SelectionGroupCountsPassengersOnlyWhenAsked) {
    TestUnit& unit = make(0);
    SoldierRecord passengers[2];
    // The match sits in the second passenger, so a search that stops at the first one fails.
    passengers[1].selectionGroup = 4;
    unit.container.passengers = passengers;
    unit.container.passengerCount = 2;
    unit.selectionGroup = 3;
    EXPECT_TRUE(unit.isInSelectionGroup(3, false));
    EXPECT_FALSE(unit.isInSelectionGroup(4, false));
    EXPECT_TRUE(unit.isInSelectionGroup(4, true));
    EXPECT_FALSE(unit.isInSelectionGroup(5, true));
    // The array lives on this test's stack while the unit lasts until the fixture ends, so it is
    // detached first.
    unit.container.passengers = nullptr;
    unit.container.passengerCount = 0;
}

TEST_F(UnitRootTest, VisibilityFollowsSideBitsOfThePlayer) {
    TestUnit& unit = make(1);
    playerSideBit[0] = 1u << 2;
    playerSideBit[3] = 1u << 1;
    playerEnemyMask[0] = 1u << 1; // player 1 is an enemy of player 0
    playerEnemyMask[3] = 0;
    // seenBy holds side bits, not player numbers: bit 2 is the side of player 0, so player 0 sees
    // the unit and player 3, with bit 1, does not. The enemy mask is tested with the bit of the
    // unit's owner, player 1.
    unit.seenBy = 1u << 2;
    Net::localPlayer = 0;
    EXPECT_TRUE(unit.isVisibleToLocalPlayer());
    EXPECT_TRUE(unit.isSeenBy(0));
    EXPECT_FALSE(unit.isSeenBy(3));
    EXPECT_TRUE(unit.isVisibleEnemyOf(0));
    EXPECT_FALSE(unit.isVisibleEnemyOf(3));
    EXPECT_TRUE(unit.isVisibleTargetFor(0));
    EXPECT_FALSE(unit.isSeenBy(200)); // a player number out of the table sees nothing
    // seenBy still has its bit, so the dead flag must override it.
    unit.state |= UNIT_DEAD;
    EXPECT_FALSE(unit.isVisibleToLocalPlayer());
    EXPECT_FALSE(unit.isVisibleEnemyOf(0));
    // These tables are global and would carry over into later tests.
    playerSideBit[0] = playerSideBit[3] = 0;
    playerEnemyMask[0] = 0;
}

TEST_F(UnitRootTest, OwnerChangeClearsSelectionBitsAndRevealsFog) {
    TestUnit& unit = make(2);
    unit.state = UNIT_SELECTED | UNIT_COMMAND_SELECTED | UNIT_HOLD_FIRE;
    unit.onOwnerChanged(5);
    EXPECT_EQ(unit.owner, 5);
    // Only the two selection bits are dropped; a standing order such as hold fire passes to the
    // new owner.
    EXPECT_EQ(unit.state, UNIT_HOLD_FIRE);
    EXPECT_EQ(g_unitEvents, std::vector<std::string>{"tank1:revealFog"});
}

TEST_F(UnitRootTest, LoopSoundIsMoveSoundWhileMovingElseIdleSoundOfAMannedUnit) {
    TestUnit& unit = make(0);
    int schemeStandIn = 0;
    desc_.crewNumber = 1;
    unit.container.crewCount = 1;
    // Only a non-null scheme matters to loopSound here, as it marks the move sound as present. The
    // pointer must not be followed.
    desc_.idleSoundMove.scheme = reinterpret_cast<SoundScheme*>(&schemeStandIn);
    // Turning on the spot counts as moving for the choice of sound.
    unit.state |= UNIT_TURNING;
    EXPECT_EQ(unit.loopSound(), &desc_.idleSoundMove);
    unit.state &= ~UNIT_TURNING;
    EXPECT_EQ(unit.loopSound(), &desc_.idleSoundIdle);
    // A moving unit without a move sound falls back to the idle rule.
    desc_.idleSoundMove.scheme = nullptr;
    unit.state |= UNIT_MOVING;
    EXPECT_EQ(unit.loopSound(), &desc_.idleSoundIdle);
    // The unit is still marked as moving, but without a move sound it depends on the idle rule,
    // which needs a crew.
    unit.container.crewCount = 0;
    EXPECT_EQ(unit.loopSound(), nullptr);
}

TEST_F(UnitRootTest, SpeechUsesFirstCrewNationThenDescriptionAndNoneIsSilent) {
    TestUnit& unit = make(0);
    desc_.native = 3;
    unit.say(5);
    TestUnitDesc crewDesc("crewman");
    crewDesc.native = 4;
    SoldierRecord crew[1];
    crew[0].desc = &crewDesc;
    unit.container.crew = crew;
    unit.container.crewCount = 1;
    unit.say(6);
    // The crew is detached because it is local to this test, and also so that the description's
    // nation decides the last call.
    unit.container.crew = nullptr;
    unit.container.crewCount = 0;
    desc_.native = UNIT_SPEECH_NATION_NONE;
    unit.say(7);
    // The list holds two entries for three calls, so the call with no nation must record nothing.
    // The numbers are the line and the nation used.
    EXPECT_EQ(g_unitEvents, (std::vector<std::string>{"tank1:say 5 3", "tank1:say 6 4"}));
}

} // namespace
