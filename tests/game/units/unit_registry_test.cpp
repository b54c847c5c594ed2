// The unit registry: ids, the per-tick walk while units are deleted, owner changes, kills, deletions,
// selection masks and the broadcasts.
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/test_units.h"

#include <algorithm>

namespace {

using UnitRegistryTest = UnitCoreTest;

bool contains(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

// Returns matches in the order they were recorded. The search accepts kind anywhere in the text,
// so "tick" also finds ":tickDead", and a test that compares the whole result also proves that no
// other unit recorded such an event.
std::vector<std::string> eventsOf(const std::string& kind) {
    std::vector<std::string> found;
    for (const std::string& event : g_unitEvents)
        if (event.find(kind) != std::string::npos)
            found.push_back(event);
    return found;
}

TEST_F(UnitRegistryTest, OwnerHas1022IdsAndTheNextCreationFailsWithMessage) {
    MemoryLog log;
    Unit* last = nullptr;
    // Owner 3 gets the ids 3073 (3 * 1024 + 1) to 4094 (3 * 1024 + 1022). The first and the last
    // number of the block of 1024 are never handed out, which leaves 1022 units for each owner.
    for (int n = 0; n < 1022; ++n)
        last = createUnit(&desc_, 3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->id, 3 * 1024 + 1022);
    EXPECT_EQ(unitById(3 * 1024 + 1022), last);
    EXPECT_EQ(findFreeUnitId(3), UNIT_ID_NONE);

    EXPECT_EQ(createUnit(&desc_, 3), nullptr);
    EXPECT_EQ(desc_.made, 1022); // nothing was made for the refused creation
    EXPECT_EQ(log.linesStartingWith("UNITS: "),
              std::vector<std::string>{"UNITS: Units limit reached Unit=tank Owner=3.\n"});
    // Other owners are not affected.
    EXPECT_EQ(findFreeUnitId(4), 4 * 1024 + 1);
}

TEST_F(UnitRegistryTest, LowestFreeIdIsReused) {
    TestUnit& first = make(2);
    TestUnit& second = make(2);
    EXPECT_EQ(first.id, 2 * 1024 + 1);
    EXPECT_EQ(second.id, 2 * 1024 + 2);
    // Frees 2049 while 2050 is still taken. A search that only went on from the highest used id
    // would answer 2051; the expected answer is the gap at the bottom.
    deleteUnit(first, true);
    EXPECT_EQ(unitById(2 * 1024 + 1), nullptr);
    EXPECT_EQ(findFreeUnitId(2), 2 * 1024 + 1);
}

TEST_F(UnitRegistryTest, NewUnitsGoToTheHeadOfTheList) {
    TestUnit& older = make(0);
    TestUnit& newer = make(1);
    // Insertion at the head fixes the order of every walk below: the newest unit comes first.
    // Labels count creations, so with three units the order is tank3, tank2, tank1.
    EXPECT_EQ(unitList, &newer);
    EXPECT_EQ(newer.nextUnit, &older);
    EXPECT_EQ(newer.desc, &desc_);
    EXPECT_EQ(newer.owner, 1);
}

TEST_F(UnitRegistryTest, UnitsArePutOnTheMapInListOrderNewestFirst) {
    const TestUnit& older = make(0);
    const TestUnit& newer = make(0);
    // Drops whatever was recorded while the units were made, as the comparison below covers the
    // whole event list.
    g_unitEvents.clear();
    putUnitsOnMap();
    EXPECT_EQ(g_unitEvents, (std::vector<std::string>{newer.label + ":putOnMap", older.label + ":putOnMap"}));
}

TEST_F(UnitRegistryTest, IdsOutsideTheTableFindNoUnit) {
    make(UNIT_OWNER_NOBODY);
    // An id is owner * 1024 plus a number from 1 up. Id 0 is therefore the unused start of owner
    // 0's block, and 13 * 1024 = 13312 starts a block for an owner 13 that does not exist. The
    // larger values must be refused before they are used as an index.
    for (uint16_t id :
         {uint16_t{0}, uint16_t{13 * 1024}, uint16_t{13 * 1024 + 1}, uint16_t{40000}, uint16_t{65535}})
        EXPECT_EQ(unitById(id), nullptr) << id;
    EXPECT_EQ(findFreeUnitId(13), UNIT_ID_NONE);
    EXPECT_EQ(createUnit(&desc_, 13), nullptr);
}

TEST_F(UnitRegistryTest, NullDescriptionAndUnknownNamesMakeNoUnit) {
    MemoryLog log;
    EXPECT_EQ(createUnit(nullptr, 0), nullptr);
    // The name search starts from this shared list head. Pointing it at desc_ makes "tank" the
    // name that can be found, whatever was registered before.
    Desc* savedHead = unitsKind().head;
    unitsKind().head = &desc_;
    EXPECT_EQ(createUnitByName("none", 0), nullptr);
    EXPECT_EQ(createUnitByName("tiger", 0), nullptr);
    Unit* named = createUnitByName("tank", 6);
    // Restored before the ASSERT below, because a failed ASSERT leaves the test at once and would
    // keep the shared list pointing at a fixture member that is about to be destroyed.
    unitsKind().head = savedHead;
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->id, 6 * 1024 + 1);
    // An unknown name or a null description is refused silently, unlike a full owner, which logs a
    // line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UnitRegistryTest, WalkContinuesWithSuccessorWhenNextIsDeleted) {
    TestUnit& a = make(0);
    TestUnit& b = make(0);
    TestUnit& c = make(0); // the walk order is c, b, a
    bool bFreed = false;
    b.destroyed = &bFreed;
    // While c ticks, b is already lined up as the walk's next unit. Deleting b has to move that
    // pointer on to a; otherwise the walk would step onto a unit that has left the list.
    c.onTick = [&b](TestUnit&) { deleteUnit(b, true); };
    a.onTick = [&bFreed](TestUnit&) { EXPECT_FALSE(bFreed) << "freed before the walk ended"; };
    updateUnits(1);
    EXPECT_EQ(eventsOf(":tick"), (std::vector<std::string>{"tank3:tick", "tank1:tick"}));
    // The memory is released only once the walk is over: a still found bFreed false during its
    // tick, and here it is true.
    EXPECT_TRUE(bFreed);
    // Both walk pointers are null outside a walk, so a deletion made later has no stale position
    // to correct.
    EXPECT_EQ(walkCurrentUnit(), nullptr);
    EXPECT_EQ(walkNextUnit(), nullptr);
    EXPECT_EQ(unitList, &c);
    EXPECT_EQ(c.nextUnit, &a);
}

TEST_F(UnitRegistryTest, UnitDeletedInItsOwnTickIsNotTouchedAgain) {
    TestUnit& a = make(0);
    TestUnit& b = make(0);
    TestUnit& c = make(0);
    bool bFreed = false;
    b.destroyed = &bFreed;
    // The record must stay readable until the tick has returned.
    b.onTick = [](TestUnit& self) {
        // The unit leaves the list here, but its tick is still running and writes to its own state
        // on the next line. Freeing it inside deleteUnit would turn that write into a use of
        // released memory.
        deleteUnit(self, false);
        self.state |= UNIT_MOVING;
    };
    updateUnits(1);
    EXPECT_EQ(eventsOf(":tick"), (std::vector<std::string>{"tank3:tick", "tank2:tick", "tank1:tick"}));
    EXPECT_TRUE(bFreed);
    // The neighbours are joined around b: the list was c, b, a and is now c, a.
    EXPECT_EQ(unitList, &c);
    EXPECT_EQ(c.nextUnit, &a);
    EXPECT_EQ(a.nextUnit, nullptr);
    // The second argument of deleteUnit reaches takeOffMap: false is recorded as "loud".
    EXPECT_TRUE(contains(g_unitEvents, "tank2:takeOffMap loud"));
    // A second walk sees only the two that are left.
    g_unitEvents.clear();
    updateUnits(2);
    EXPECT_EQ(eventsOf(":tick"), (std::vector<std::string>{"tank3:tick", "tank1:tick"}));
}

TEST_F(UnitRegistryTest, UnitDeletingItselfAndItsSuccessorEndsNothingElse) {
    TestUnit& a = make(0);
    TestUnit& b = make(0);
    TestUnit& c = make(0);
    c.onTick = [&b](TestUnit& self) {
        // The order matters: b goes first, which moves the walk's next unit from b to a, and then
        // the current unit goes too. The second deletion must leave the corrected next pointer
        // alone, or a would lose its tick.
        deleteUnit(b, true);
        deleteUnit(self, true);
    };
    updateUnits(1);
    EXPECT_EQ(eventsOf(":tick"), (std::vector<std::string>{"tank3:tick", "tank1:tick"}));
    EXPECT_EQ(unitList, &a);
    EXPECT_EQ(a.nextUnit, nullptr);
}

TEST_F(UnitRegistryTest, DeadUnitsTickDeadAndUnitsMadeDuringTheWalkWaitForTheNextTick) {
    TestUnit& wreck = make(0);
    TestUnit& maker = make(0);
    wreck.state |= UNIT_DEAD;
    maker.onTick = [this](TestUnit& self) {
        self.onTick = nullptr;
        make(0);
    };
    // The walk runs tank2, tank1. The unit made during tank2's tick goes to the head of the list,
    // which the walk has already passed, so tank3 has no tick event.
    updateUnits(1);
    EXPECT_EQ(eventsOf("tick"), (std::vector<std::string>{"tank2:tick", "tank1:tickDead"}));
}

TEST_F(UnitRegistryTest, DeleteBroadcastsToEveryUnitAndIgnoresSecondDelete) {
    TestUnit& a = make(0);
    TestUnit& b = make(1);
    // Two separate pointers from a to b, so that both have to be cleared when b goes. One left
    // behind would dangle once b is freed.
    a.attacker = &b;
    a.aiUnit = &b;
    a.state |= UNIT_SELECTED;
    b.state |= UNIT_SELECTED;
    b.selectionGroup = 2;
    deleteUnit(b, true);
    // The deleted unit is told as well and is first here, being the newest. So the broadcast runs
    // while b is still in the list, and a unit's forget handler must cope with being handed
    // itself.
    EXPECT_EQ(eventsOf("forget"), (std::vector<std::string>{"tank2:forget tank2", "tank1:forget tank2"}));
    EXPECT_EQ(a.attacker, nullptr);
    EXPECT_EQ(a.aiUnit, nullptr);
    EXPECT_EQ(b.state & UNIT_SELECTED, 0);
    EXPECT_EQ(b.selectionGroup, 0);
    EXPECT_EQ(unitList, &a);
    g_unitEvents.clear();
    // Both calls receive a unit that is already deleted. They have to notice that and return
    // before any broadcast, map call or death is recorded.
    deleteUnit(b, true);
    killUnit(b, 0, 1);
    EXPECT_TRUE(g_unitEvents.empty());
}

TEST_F(UnitRegistryTest, KilledUnitStaysRegisteredAsWreck) {
    TestUnit& victim = make(0);
    TestUnit& other = make(1);
    victim.state |= UNIT_SELECTED;
    victim.selectionGroup = 3;
    // The last argument is the killer's owner: it ends up in lastAttackerOwner and, with the 7
    // before it, in the recorded "die 7 1".
    killUnit(victim, 7, 1);
    EXPECT_EQ(victim.lastAttackerOwner, 1);
    EXPECT_FALSE(victim.isAlive());
    EXPECT_EQ(victim.state & UNIT_SELECTED, 0);
    EXPECT_EQ(victim.selectionGroup, 0);
    // Killing drops the selection and makes the others forget the unit, yet its id stays taken.
    // Only deleteUnit gives the id back.
    EXPECT_EQ(unitById(victim.id), &victim);
    EXPECT_TRUE(contains(g_unitEvents, "tank2:forget tank1"));
    EXPECT_TRUE(contains(g_unitEvents, "tank1:die 7 1"));
    // No killer keeps the last attacker.
    killUnit(other, 0, UNIT_OWNER_NOBODY);
    EXPECT_EQ(other.lastAttackerOwner, UNIT_LAST_ATTACKER_NONE);
}

TEST_F(UnitRegistryTest, OwnerChangeToSameOwnerChangesNothing) {
    TestUnit& unit = make(2);
    const uint16_t id = unit.id;
    unit.state |= UNIT_SELECTED;
    // Has to succeed without doing the work of a real change. That would take the lowest free id,
    // 2 * 1024 + 2 = 2050, in place of 2049 and clear the selection.
    EXPECT_TRUE(changeUnitOwner(unit, 2));
    EXPECT_EQ(unit.id, id);
    EXPECT_EQ(unit.state & UNIT_SELECTED, UNIT_SELECTED);
    EXPECT_TRUE(g_unitEvents.empty());
}

TEST_F(UnitRegistryTest, OwnerChangeMovesUnitToNewIdAndMapCell) {
    mapInfo.width = 64;
    mapInfo.height = 64;
    make(5); // takes 5 * 1024 + 1
    TestUnit& unit = make(2);
    unit.cellX = 10;
    unit.cellY = 11;
    const uint16_t oldId = unit.id;
    const UnitHandle oldHandle = unitHandle(&unit);
    // The grid stores ids, not pointers. After the owner change the old id names nobody, so the
    // cell must be rewritten or the unit could no longer be found through the map.
    mapGrid.cellUnits[cellIndex(10, 11)] = oldId;
    unit.state |= UNIT_SELECTED | UNIT_COMMAND_SELECTED;
    EXPECT_TRUE(unit.setOwner(5));
    EXPECT_EQ(unit.owner, 5);
    EXPECT_EQ(unit.id, 5 * 1024 + 2);
    EXPECT_EQ(unitById(oldId), nullptr);
    EXPECT_EQ(unitById(unit.id), &unit);
    EXPECT_EQ(findFreeUnitId(2), oldId);
    EXPECT_EQ(mapGrid.cellUnits[cellIndex(10, 11)], unit.id);
    // Both marks are dropped with the old owner, so the unit does not arrive selected or ready to
    // take a command.
    EXPECT_EQ(unit.state & (UNIT_SELECTED | UNIT_COMMAND_SELECTED), 0);
    // Its handles follow it to the new id.
    EXPECT_EQ(unitHandle(&unit), oldHandle);
    EXPECT_EQ(unitByHandle(oldHandle), &unit);
    // mapGrid and mapInfo are shared by all tests, so the id and the map size set above are taken
    // back by hand.
    mapGrid.cellUnits[cellIndex(10, 11)] = 0;
    mapInfo.width = 0;
    mapInfo.height = 0;
}

// A handle names its unit for as long as the unit is registered, under every id it takes; the id it
// left goes to the next unit with a handle of its own; a deleted unit's handle names nobody, also once
// its slot is taken again.
TEST_F(UnitRegistryTest, HandlesFollowTheirUnitAcrossOwnerChangesUntilItIsDeleted) {
    TestUnit& unit = make(2);
    const uint16_t firstId = unit.id;
    const UnitHandle handle = unitHandle(&unit);
    ASSERT_FALSE(handle.isNone());

    ASSERT_TRUE(changeUnitOwner(unit, 5));
    TestUnit& successor = make(2); // takes the id the unit left
    EXPECT_EQ(successor.id, firstId);
    const UnitHandle successorHandle = unitHandle(&successor);
    // The successor has the very id that the first unit had, yet another handle. A handle made
    // from the id alone would be equal here and would name the wrong unit.
    EXPECT_NE(successorHandle, handle);
    EXPECT_EQ(unitByHandle(successorHandle), &successor);
    EXPECT_EQ(unitByHandle(handle), &unit);

    // Id 2049 now belongs to the successor, so the returning unit gets 2050. Its handle has by now
    // outlived three ids: 2049, 5121 and 2050.
    ASSERT_TRUE(changeUnitOwner(unit, 2)); // back to owner 2, under yet another id
    EXPECT_NE(unit.id, firstId);
    EXPECT_EQ(unitHandle(&unit), handle);
    EXPECT_EQ(unitByHandle(handle), &unit);
    ASSERT_TRUE(changeUnitOwner(successor, 7));
    EXPECT_EQ(unitByHandle(successorHandle), &successor);

    // Killed units stay registered and keep their handles; deleted ones do not.
    killUnit(unit, 0, UNIT_OWNER_NOBODY);
    EXPECT_EQ(unitByHandle(handle), &unit);
    deleteUnit(unit, true);
    deleteUnit(successor, true);
    EXPECT_EQ(unitByHandle(handle), nullptr);
    EXPECT_EQ(unitByHandle(successorHandle), nullptr);
    TestUnit& reuser = make(2);
    EXPECT_EQ(reuser.id, firstId);
    // The slot is the same and the handle is not, so something besides the slot has to change on
    // reuse. Otherwise the old handle, kept by someone since before the deletion, would silently
    // name the new unit.
    EXPECT_EQ(unitHandle(&reuser).slot(), handle.slot());
    EXPECT_NE(unitHandle(&reuser), handle);
    EXPECT_EQ(unitByHandle(handle), nullptr);
    EXPECT_EQ(unitByHandle(unitHandle(&reuser)), &reuser);
}

// Every registered unit has a handle of its own, however the owners' ids were passed around.
TEST_F(UnitRegistryTest, NoTwoRegisteredUnitsShareAHandle) {
    std::vector<TestUnit*> units;
    for (uint32_t owner = 0; owner < 4; ++owner)
        for (int n = 0; n < 3; ++n)
            units.push_back(&make(owner));
    // Each unit moves to the next owner, taking the ids that the one before it left.
    for (TestUnit* unit : units)
        ASSERT_TRUE(changeUnitOwner(*unit, (unit->owner + 1) % 4));
    // After the round owner 0 holds ids 1 to 3 again, now with the units that came from owner 3.
    // Owner 1 holds 1028 to 1030 and has 1025 to 1027 free. The six new units therefore land
    // partly on ids that others have used before.
    for (int n = 0; n < 6; ++n)
        units.push_back(&make(n % 4));
    std::vector<uint32_t> handles;
    for (TestUnit* unit : units) {
        const UnitHandle handle = unitHandle(unit);
        EXPECT_EQ(unitByHandle(handle), unit);
        handles.push_back(handle.value);
    }
    // Sorting puts equal values side by side, which adjacent_find needs to see a duplicate.
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
}

TEST_F(UnitRegistryTest, OwnerChangeFailsWhenNewOwnerIsFull) {
    for (int n = 0; n < 1022; ++n)
        ASSERT_NE(createUnit(&desc_, 7), nullptr);
    TestUnit& unit = make(1);
    const uint16_t id = unit.id;
    // All 1022 ids of owner 7 are taken. The new id has to be found before the old one is given
    // up, so that a refused change leaves owner, id and registration as they were.
    EXPECT_FALSE(changeUnitOwner(unit, 7));
    EXPECT_EQ(unit.owner, 1);
    EXPECT_EQ(unit.id, id);
    EXPECT_EQ(unitById(id), &unit);
}

TEST_F(UnitRegistryTest, HighlightsCountDownToZeroAndKeepOtherBits) {
    TestUnit& unit = make(0);
    unit.state = static_cast<uint16_t>(UNIT_HOLD_FIRE | (2u << UNIT_HIGHLIGHT_SHIFT));
    // The counter goes 2, 1, 0 and then gets a third call at 0. Taking one more step off there
    // would borrow from the neighbouring bits of state, which is why the whole word is compared at
    // the end.
    tickUnitHighlights();
    EXPECT_EQ(unit.highlight(), 1);
    tickUnitHighlights();
    tickUnitHighlights();
    EXPECT_EQ(unit.highlight(), 0);
    EXPECT_EQ(unit.state, UNIT_HOLD_FIRE);
}

TEST_F(UnitRegistryTest, MoraleDriftsAndOfficerInfluenceCountsDownInTheUnitsPhase) {
    TestUnit& unit = make(0); // id 1
    unit.morale = 5;
    // Keeps the fog phase away from the ticks used for morale, so the check for no revealFog event
    // holds until tick 104.
    unit.fogPhase = 40;
    // 66 leaves 2 when divided by 64, and the unit's id is 1, so nothing happens. 65 and 129 both
    // leave 1 and are its turns.
    updateUnits(64 + 2); // not the unit's phase
    EXPECT_EQ(unit.morale, 5);
    updateUnits(64 + 1);
    EXPECT_EQ(unit.morale, 4);
    // The other side of zero: -3 becomes -2 where 5 became 4. Morale moves one step towards zero
    // from both directions.
    unit.morale = -3;
    updateUnits(128 + 1);
    EXPECT_EQ(unit.morale, -2);
    // Officer influence holds the morale and counts down every 32 ticks in the unit's phase.
    unit.state |= static_cast<uint16_t>(2u << UNIT_OFFICER_SHIFT);
    updateUnits(32 + 1);
    EXPECT_EQ(unit.officerInfluence(), 1);
    EXPECT_EQ(unit.morale, -2);
    EXPECT_TRUE(eventsOf("revealFog").empty());
    // Tick 104 is the fog phase 40 plus 64. The reveal follows fogPhase, not the id that spreads
    // the morale work.
    updateUnits(64 + 40);
    EXPECT_EQ(eventsOf("revealFog"), std::vector<std::string>{"tank1:revealFog"});
}

TEST_F(UnitRegistryTest, SelectionMaskCarriesTheLocalPlayersSelectedUnits) {
    TestUnit& a = make(0);
    TestUnit& b = make(0);
    TestUnit& foreign = make(1);
    a.state |= UNIT_SELECTED;
    foreign.state |= UNIT_SELECTED;
    uint8_t mask[SELECTION_MASK_BYTES];
    // Starts with all bits set, so that bytes the collection fails to clear show up as selected
    // units.
    std::fill(std::begin(mask), std::end(mask), 0xFF);
    EXPECT_EQ(collectSelectedUnits(mask), 1u);
    // The bit is the unit's number within its owner: id 1 is bit 1 of byte 0. The foreign unit, id
    // 1025, is also number 1 and would set the same bit, so it is the count of 1 above that shows
    // it was left out.
    EXPECT_EQ(mask[0], 1u << 1);
    EXPECT_TRUE(std::all_of(mask + 1, std::end(mask), [](uint8_t byte) { return byte == 0; }));

    // Applied to owner 0: a is chosen, b is not; a dead unit is never command-selected.
    b.state |= UNIT_COMMAND_SELECTED;
    // The mask replaces the earlier choice, it does not add to it: b was marked before and has to
    // lose its mark because its bit is 0.
    applySelection(0, mask);
    EXPECT_NE(a.state & UNIT_COMMAND_SELECTED, 0);
    EXPECT_EQ(b.state & UNIT_COMMAND_SELECTED, 0);
    a.state |= UNIT_DEAD;
    applySelection(0, mask);
    EXPECT_EQ(a.state & UNIT_COMMAND_SELECTED, 0);
}

TEST_F(UnitRegistryTest, SelectedUnitsAreGivenOnlyToPlayingPlayers) {
    TestUnit& chosen = make(1);
    TestUnit& left = make(1);
    chosen.state |= UNIT_COMMAND_SELECTED;
    // A receiver that is not playing must get nothing; units handed to an empty place would have
    // nobody to command them. A computer player, set below, counts as playing.
    players[2].kind = PLAYER_NONE;
    giveSelectedUnits(1, 2);
    EXPECT_EQ(chosen.owner, 1);
    players[2].kind = PLAYER_COMPUTER;
    giveSelectedUnits(1, 2);
    EXPECT_EQ(chosen.owner, 2);
    EXPECT_EQ(left.owner, 1);
    // The player table outlives the test, so the place is emptied again.
    players[2].kind = PLAYER_NONE;
}

TEST_F(UnitRegistryTest, LeavingPlayersUnitsGoToTeamMateThenEveryUnitHearsOfIt) {
    for (Player& player : players) {
        player.kind = PLAYER_NONE;
        player.side = 0;
    }
    players[1].kind = PLAYER_HUMAN; // the leaving one
    players[2].kind = PLAYER_HUMAN;
    // Player 2 would come first by number but is on another side. Of the two on the leaving
    // player's side, 3 is taken before 4 although 3 is a computer.
    players[2].side = 1; // another side: no team mate
    players[3].kind = PLAYER_COMPUTER;
    players[4].kind = PLAYER_HUMAN;
    TestUnit& mine = make(1);
    TestUnit& wreck = make(1);
    TestUnit& bystander = make(2);
    wreck.state |= UNIT_DEAD;
    shareOutPlayerUnits(1, 0);
    // Without entry points the first team mate takes them.
    EXPECT_EQ(mine.owner, 3);
    // Only living units change hands; the wreck stays with the player who left.
    EXPECT_EQ(wreck.owner, 1);
    // The event comes after the sharing and reaches all living units: the bystander of player 2
    // and the unit that now belongs to player 3. The wreck, tank2, hears nothing.
    EXPECT_EQ(eventsOf("playerRemoved"),
              (std::vector<std::string>{"tank3:playerRemoved 1", "tank1:playerRemoved 1"}));
    (void)bystander;
    for (Player& player : players)
        player.kind = PLAYER_NONE;
}

TEST_F(UnitRegistryTest, LeavingPlayerWithoutTeamMatesKeepsUnitsForRemoval) {
    for (Player& player : players)
        player.kind = PLAYER_NONE;
    TestUnit& mine = make(1);
    shareOutPlayerUnits(1, 0);
    EXPECT_EQ(mine.owner, 1);
    // With nobody to take it the unit keeps its owner and still gets the event, which is its
    // chance to react to being left behind.
    EXPECT_EQ(eventsOf("playerRemoved"), std::vector<std::string>{"tank1:playerRemoved 1"});
}

TEST_F(UnitRegistryTest, DamageGuardHoldsTheUnitOnlyDuringTheChange) {
    TestUnit& unit = make(0);
    Unit* seen = nullptr;
    unit.onChangeHealth = [&seen](TestUnit&, int32_t delta) {
        // Read from inside the health change, the only moment at which the guard names the unit.
        seen = damageGuardUnit();
        return delta * 2;
    };
    // The result is what the unit's own health change returns, not the delta passed in: -21
    // doubled is -42.
    EXPECT_EQ(damageUnit(unit, -21, 0, 1), -42);
    EXPECT_EQ(seen, &unit);
    EXPECT_EQ(damageGuardUnit(), nullptr);
}

TEST_F(UnitRegistryTest, UnitDeletedByItsDamageLeavesNoGuard) {
    TestUnit& unit = make(0);
    // Starts as a non-null value, so the check below fails if the callback never runs.
    Unit* guardAfterDelete = &unit;
    unit.onChangeHealth = [&guardAfterDelete](TestUnit& self, int32_t) {
        // Deleting the guarded unit has to clear the guard at once. damageUnit still has to return
        // the callback's 1 afterwards without relying on the unit being registered.
        deleteUnit(self, false);
        guardAfterDelete = damageGuardUnit();
        return 1;
    };
    EXPECT_EQ(damageUnit(unit, -100, 0, 1), 1);
    EXPECT_EQ(guardAfterDelete, nullptr);
    EXPECT_EQ(unitList, nullptr);
}

TEST_F(UnitRegistryTest, RemovingPlayerReachesEveryUnitWhileUnitsAreDeleted) {
    make(1);
    TestUnit& b = make(1);
    TestUnit& c = make(1);
    make(1); // the sweep order is 4, 3, 2, 1
    // Unit 3 destroys itself and the unit after it; the sweep goes on with unit 1.
    c.onPlayerGone = [&b](TestUnit& self) {
        deleteUnit(b, false);
        deleteUnit(self, false);
    };
    // This sweep needs the same protection as the tick walk: its next unit is b when c's handler
    // runs, and c has gone too when the handler returns.
    removePlayerUnits(1);
    EXPECT_EQ(eventsOf("playerRemoved"),
              (std::vector<std::string>{"tank4:playerRemoved 1", "tank3:playerRemoved 1",
                                        "tank1:playerRemoved 1"}));
}

TEST_F(UnitRegistryTest, DeletedUnitCannotChangeOwner) {
    TestUnit& unit = make(1);
    const uint16_t id = unit.id;
    deleteUnit(unit, true);
    // Must be refused: a change that went through would register a deleted unit again under 2 *
    // 1024 + 1 = 2049.
    EXPECT_FALSE(changeUnitOwner(unit, 2));
    EXPECT_EQ(unitById(id), nullptr);
    EXPECT_EQ(unitById(2 * 1024 + 1), nullptr);
}

TEST_F(UnitRegistryTest, EveryUnitForgetsARemovedPlane) {
    make(0);
    TestUnit& wreck = make(3);
    wreck.state |= UNIT_DEAD;
    int planeStandIn = 0;
    // Only an address to hand round. No Avia lies there, so the broadcast may pass the pointer on
    // but must not read through it.
    broadcastPlaneRemoved(reinterpret_cast<Avia*>(&planeStandIn));
    // The wreck is told too, unlike in the playerRemoved broadcast: a dead unit stays registered
    // and could otherwise keep a pointer to the plane.
    EXPECT_EQ(g_unitEvents, (std::vector<std::string>{"tank2:forgetPlane", "tank1:forgetPlane"}));
}

TEST_F(UnitRegistryTest, RemovingPlayerTellsOnlyLivingUnits) {
    TestUnit& alive = make(0);
    TestUnit& dead = make(0);
    dead.state |= UNIT_DEAD;
    // Player 4 owns neither unit. The event goes to every living unit, whoever owns it, and not
    // just to those of the removed player.
    removePlayerUnits(4);
    EXPECT_EQ(eventsOf("playerRemoved"), std::vector<std::string>{"tank1:playerRemoved 4"});
    (void)alive;
}

} // namespace
