// The interface state: the summary of the selection, the occupant and pending lists, the questions
// asked of the selection, and selecting with the mouse and the numbered groups on a fixture battlefield.
#include "game/view/interface/interface_state.h"

#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "engine/random/random.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/kinds/avia.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/map_view/map_view_local.h"
#include "game/view/sound_ref.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "platform/win32/win32.h"
#include "tests/game/kinds/armour_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

// Drives the static InterfaceState through two fixtures. One swaps the global unit list for fakes
// whose fields are their answers, then calls update and reads the summary; the other puts tanks on
// a battlefield and feeds in mouse rectangles, modifiers and group digits. Both work through
// process-wide globals such as unitList, session, Net::tick and g_mapView, so each fixture calls
// InterfaceState::start before a test body and stop after it, and resets what it set. Table tests
// on the fakes repeat TearDown and SetUp for each row, because units added for one row would
// otherwise count in the next.
constexpr uint64_t flag(int bit) {
    return uint64_t{1} << bit;
}

// A unit with the answers a test gives it, linked into the unit list by the fixture.
class FakeUnit final : public Unit {
  public:
    // Codes that listActions puts into the set. Left empty, the unit offers nothing, which is the
    // state the CODE_NOTHING test depends on.
    std::vector<int32_t> codes;
    // Makes canDoAction give 2 for ACTION_HITCH instead of 0, whatever the position or target.
    bool tows = false;
    int32_t answer = 0;
    const SoundRef* voice = nullptr;
    // Null means the unit leads itself, so leadUnit gives back the unit and not null.
    Unit* lead = nullptr;
    int32_t occupantCount = 0;
    bool switched = false;

    void listActions(FlagSet96& actions) override {
        for (int32_t code : codes)
            actions.set(code);
    }
    // Hitching is answered apart from the other actions, so a test can make a unit a tower without
    // changing what `answer` says to the rest.
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        if (action == ACTION_HITCH)
            return tows ? 2 : 0;
        return answer;
    }
    bool isVisibleToLocalPlayer() override { return true; }
    const SoundRef* selectSound(int32_t) override { return voice; }
    Unit* leadUnit() override { return lead != nullptr ? lead : this; }
    // Keeps to the list's order of calls: reserve room for the whole number, write through the
    // returned pointer, then set the count. Ids start at 100, so entry 39 gets id 139.
    void listOccupants() override {
        OccupantInfo* list = InterfaceState::reserveOccupants(occupantCount);
        // With no room granted the count is left alone, so it can't cover entries that were not
        // written.
        if (list == nullptr)
            return;
        for (int32_t i = 0; i < occupantCount; ++i)
            list[i].id = 100 + static_cast<uint32_t>(i);
        InterfaceState::setOccupantCount(occupantCount);
    }
    bool altModeOn() override { return switched; }
    bool hasHighlightedOccupant() override { return picked != 0; }
    // Switching off clears the pick whatever id is passed, since there is one pick per unit and 0
    // stands for none.
    void highlightOccupant(bool on, uint32_t occupantId) override { picked = on ? occupantId : 0; }

    uint32_t picked = 0;
};

// A plane with one `answer` for both canDoAction and defaultAction. The order methods are empty,
// so a test sees the replies to questions and no effect of orders.
class FakePlane final : public Avia {
  public:
    int32_t answer = 0;
    void clearOrders() override {}
    void queueReturn() override {}
    void pushOrder(uint32_t, int32_t, int32_t, Unit*) override {}
    void dropLastOrder() override {}
    int32_t canDoAction(int32_t, int32_t, int32_t, ActionTarget, bool) override { return answer; }
    int32_t defaultAction(int32_t, int32_t, Unit*, uint32_t) override { return answer; }
};

// The summary over units and planes made by the test: the unit list holds only the fakes.
class InterfaceSummaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The head is kept and the list emptied, so the fakes form a list of their own and the
        // saved units' links are not touched. TearDown puts the head back.
        savedList_ = unitList;
        unitList = nullptr;
        Net::localPlayer = 0;
        hostContext = nullptr;
        InterfaceState::start();
    }
    void TearDown() override {
        InterfaceState::stop();
        // The planes must leave the global list here, while planes_ still owns them. The fixture's
        // members are destroyed after TearDown, and the list would then point at freed planes.
        AviaList::unlinkAll();
        unitList = savedList_;
        // setNetwork may have pointed this global at context_, a member that goes away with the
        // fixture.
        hostContext = nullptr;
        session.turnTicks = 0;
        Net::tick = 0;
        mapInfo = MapInfo{};
    }

    // A unit at the end of the list (list order is the summary's order).
    FakeUnit& add(uint64_t flags, uint32_t owner = 0, bool selected = true) {
        // Each unit has its own descriptor, so a test can change one unit's class flags or
        // cannotMove without changing another's. Owner 0 is the default because SetUp makes 0 the
        // local player.
        auto& desc = descs_.emplace_back(std::make_unique<UnitDesc>("fake"));
        desc->classFlags = flag(UDF_UNIT) | flags;
        auto& unit = units_.emplace_back(std::make_unique<FakeUnit>());
        unit->desc = desc.get();
        unit->owner = static_cast<uint8_t>(owner);
        if (selected)
            unit->state |= UNIT_SELECTED;
        // Walks the links rather than the units, so an empty list needs no case of its own: the
        // first unit is written straight into unitList.
        Unit** tail = &unitList;
        while (*tail != nullptr)
            tail = &(*tail)->nextUnit;
        *tail = unit.get();
        return *unit;
    }
    FakePlane& addPlane(uint32_t owner, bool selected) {
        auto& plane = planes_.emplace_back(std::make_unique<FakePlane>());
        plane->owner = owner;
        plane->health = 10;
        plane->flags = selected ? AVIA_SELECTED : 0;
        AviaList::add(*plane);
        return *plane;
    }
    // Uses records inside the fixture, so the global is valid only until TearDown clears it.
    void setNetwork(bool network) {
        shared_.setup.network = network ? 1 : 0;
        context_.shared = &shared_;
        hostContext = &context_;
    }
    // Returns a reference to the shared summary and not a snapshot. A test that keeps it sees
    // later changes too, as when setSelectedOccupant changes s.selectedOccupant without another
    // update.
    static const InterfaceSummary& update(bool voice = false) {
        InterfaceState::update(voice);
        return InterfaceState::summary();
    }

  private:
    Unit* savedList_ = nullptr;
    // Declared before units_ and so destroyed after it: a unit's desc pointer stays valid for as
    // long as the unit lives. Holding unique_ptr keeps the addresses fixed while more are added.
    std::deque<std::unique_ptr<UnitDesc>> descs_;
    std::deque<std::unique_ptr<FakeUnit>> units_;
    std::deque<std::unique_ptr<FakePlane>> planes_;
    SharedRecord shared_{};
    HostContext context_{};
};

TEST_F(InterfaceSummaryTest, SelectionKindFollowsOwnersOfUnitsAndPlanes) {
    struct Case {
        bool ownUnit, foreignUnit, ownPlane, foreignPlane;
        uint32_t kind;
        int32_t count;
    };
    // Own planes win over own units, and anything of one's own wins over foreign things. Foreign
    // things alone give a count of 0, yet beside an own unit the foreign unit is counted: row four
    // gives 2. A foreign plane beside an own unit adds nothing, so the last row gives 1.
    const Case cases[] = {
        {false, false, false, false, SELECTION_KIND_NOTHING, 0},
        {true, false, false, false, SELECTION_KIND_UNITS, 1},
        {false, true, false, false, SELECTION_KIND_FOREIGN, 0},
        {true, true, false, false, SELECTION_KIND_UNITS, 2},
        {false, false, true, false, SELECTION_KIND_PLANES, 1},
        {false, false, false, true, SELECTION_KIND_FOREIGN, 0},
        {true, false, true, false, SELECTION_KIND_PLANES, 1},
        {true, false, false, true, SELECTION_KIND_UNITS, 1},
    };
    for (const Case& c : cases) {
        // Starts the row with empty lists. Fakes of earlier rows stay alive in the deques but are
        // no longer linked.
        TearDown();
        SetUp();
        // All four objects exist in every row and only their selected flags differ, so the
        // unselected ones also show that they don't affect the result.
        add(flag(UDF_VEHICLE), 0, c.ownUnit).codes = {5};
        add(flag(UDF_VEHICLE), 1, c.foreignUnit).codes = {5};
        addPlane(0, c.ownPlane);
        addPlane(1, c.foreignPlane);
        const InterfaceSummary& s = update();
        EXPECT_EQ(s.selectionKind, c.kind);
        EXPECT_EQ(s.count, c.count);
    }
}

TEST_F(InterfaceSummaryTest, OtherOwnersUnitsOnlyOfferNothingAndStaySilent) {
    // The scheme pointer is a made-up non-null address. It makes the unit have a voice to give,
    // and the test holds only while nothing reads through it.
    static const SoundRef voice{reinterpret_cast<SoundScheme*>(0x10), 1.0f, 0, 0};
    FakeUnit& enemy = add(flag(UDF_VEHICLE), 1);
    enemy.codes = {3, 5};
    enemy.voice = &voice;
    // Choosing a voice draws from this generator, so an unchanged value shows that no voice was
    // chosen.
    const uint32_t before = localRandom;
    const InterfaceSummary& s = update(true);
    EXPECT_EQ(s.selectionKind, SELECTION_KIND_FOREIGN);
    EXPECT_EQ(s.offered.words[0] | s.offered.words[1] | s.offered.words[2], 0u); // no buttons
    EXPECT_EQ(localRandom, before);                                              // no voice drawn
    EXPECT_TRUE(enemy.isSelected());
}

TEST_F(InterfaceSummaryTest, OwnSelectionAnswersOnceAndDropsOthers) {
    static const SoundRef voice{reinterpret_cast<SoundScheme*>(0x10), 1.0f, 0, 0};
    FakeUnit& own = add(flag(UDF_VEHICLE));
    own.voice = &voice;
    FakeUnit& other = add(flag(UDF_VEHICLE));
    other.voice = &voice;
    FakeUnit& enemy = add(flag(UDF_VEHICLE), 1);
    FakePlane& plane = addPlane(0, false);
    plane.flags = 0;
    FakePlane& foreignPlane = addPlane(1, true);
    // Steps a copy of the generator once to know where it must end. Two own units have a voice, so
    // a draw for each would leave localRandom one step further on.
    uint32_t expected = localRandom;
    (void)nextRandom(expected);
    update(true);
    EXPECT_EQ(localRandom, expected); // one draw of the effects generator, none of the game's
    EXPECT_FALSE(enemy.isSelected());
    EXPECT_EQ(foreignPlane.flags & AVIA_SELECTED, 0u);
    EXPECT_TRUE(own.isSelected());
    EXPECT_TRUE(other.isSelected());
}

TEST_F(InterfaceSummaryTest, CodeNothingOnlyOutsideNetworkGames) {
    struct Case {
        bool network;
        std::vector<int32_t> codes;
        bool nothing;
    };
    // The code needs both conditions: no network game and no action offered. Each of the last two
    // rows breaks one of them.
    const Case cases[] = {{false, {}, true}, {true, {}, false}, {false, {5}, false}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        setNetwork(c.network);
        add(flag(UDF_SOLDIER)).codes = c.codes;
        EXPECT_EQ(update().offered.has(CODE_NOTHING), c.nothing) << c.network;
    }
}

TEST_F(InterfaceSummaryTest, MarchCodeForAMarchMix) {
    struct Case {
        std::vector<uint64_t> flags;
        bool cannotMove;
        bool march;
    };
    const uint64_t vehicle = flag(UDF_VEHICLE);
    const uint64_t soldier = flag(UDF_SOLDIER);
    const uint64_t gun = flag(UDF_GUN);
    // In these rows a march needs at least two units with a vehicle among them: one vehicle or two
    // soldiers are not enough. A gun beside the vehicle, or units that can't move, also rule it
    // out.
    const Case cases[] = {
        {{vehicle, vehicle}, false, true},  {{vehicle}, false, false},      {{vehicle, soldier}, false, true},
        {{soldier, soldier}, false, false}, {{vehicle, gun}, false, false}, {{vehicle, vehicle}, true, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (uint64_t f : c.flags) {
            FakeUnit& unit = add(f);
            unit.codes = {5};
            // Unit holds its descriptor as const, but the fixture created the object non-const, so
            // writing through the cast is well defined.
            const_cast<UnitDesc*>(unit.desc)->cannotMove = c.cannotMove ? 1 : 0;
        }
        EXPECT_EQ(update().offered.has(CODE_MARCH), c.march) << c.flags.size();
    }
}

TEST_F(InterfaceSummaryTest, TowCodeForATowerWithATowedGun) {
    struct Case {
        bool tower, gun;
        uint32_t towerOwner;
        bool tow;
    };
    // Both halves are needed, and the tower must be the local player's. The last row has the same
    // pair as the first, but its tower belongs to player 1 and the code is not offered.
    const Case cases[] = {
        {true, true, 0, true}, {true, false, 0, false}, {false, true, 0, false}, {true, true, 1, false}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.tower) {
            FakeUnit& tower = add(flag(UDF_VEHICLE), c.towerOwner);
            tower.codes = {5};
            tower.tows = true;
        }
        if (c.gun)
            add(flag(UDF_GUN)).codes = {6};
        EXPECT_EQ(update().offered.has(CODE_TOW), c.tow);
    }
}

TEST_F(InterfaceSummaryTest, HoldStatesOverUnitsThatOfferThem) {
    // Both units offer both codes and hold fire, but only this one holds position. That gives any
    // 1 and all 0 for position, and 1 for both with fire.
    FakeUnit& holding = add(flag(UDF_VEHICLE));
    holding.codes = {CODE_HOLD_POSITION, CODE_HOLD_FIRE};
    holding.state |= UNIT_HOLD_POSITION | UNIT_HOLD_FIRE;
    FakeUnit& free = add(flag(UDF_VEHICLE));
    free.codes = {CODE_HOLD_POSITION, CODE_HOLD_FIRE};
    free.state |= UNIT_HOLD_FIRE;
    const InterfaceSummary& s = update();
    EXPECT_EQ(s.anyHoldPosition, 1u);
    EXPECT_EQ(s.allHoldPosition, 0u);
    EXPECT_EQ(s.anyHoldFire, 1u);
    EXPECT_EQ(s.allHoldFire, 1u);
}

TEST_F(InterfaceSummaryTest, SwitchFamiliesNeedOneFamily) {
    struct Case {
        uint64_t first, second;
        int32_t firstCode, secondCode;
        bool firstOn, secondOn;
        uint8_t a, b, c;
        uint32_t all, any;
    };
    const uint64_t soldier = flag(UDF_SOLDIER);
    const uint64_t armed = flag(UDF_GUN_VEHICLE);
    const uint64_t lorry = flag(UDF_GRUZ);
    // The three flags a, b and c name the family all units share, and a mixed selection sets none
    // of them. The on-states are still gathered across families: in the last row soldier and armed
    // vehicle are both on, so all and any are 1. In the first row one of two is on, which gives
    // all 0 and any 1.
    const Case cases[] = {
        {soldier, soldier, CODE_SWITCH_SOLDIER, CODE_SWITCH_SOLDIER, true, false, 1, 0, 0, 0, 1},
        {armed, armed, CODE_SWITCH_VEHICLE, CODE_SWITCH_VEHICLE, true, true, 0, 1, 0, 1, 1},
        {lorry, lorry, CODE_SWITCH_LORRY, CODE_SWITCH_LORRY, false, false, 0, 0, 1, 0, 0},
        {soldier, armed, CODE_SWITCH_SOLDIER, CODE_SWITCH_VEHICLE, true, true, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        FakeUnit& first = add(c.first);
        first.codes = {c.firstCode};
        first.switched = c.firstOn;
        FakeUnit& second = add(c.second);
        second.codes = {c.secondCode};
        second.switched = c.secondOn;
        const InterfaceSummary& s = update();
        EXPECT_EQ(s.switchA, c.a);
        EXPECT_EQ(s.switchB, c.b);
        EXPECT_EQ(s.switchC, c.c);
        EXPECT_EQ(s.allSwitched, c.all);
        EXPECT_EQ(s.anySwitched, c.any);
    }
}

TEST_F(InterfaceSummaryTest, LeadUnitListsItsOccupantsThroughAGrowingList) {
    FakeUnit& vehicle = add(flag(UDF_VEHICLE));
    vehicle.codes = {5};
    vehicle.occupantCount = 40; // more than the list's first 32 entries
    // The update finds the single unit as lead and calls its listOccupants, which asks for 40
    // entries at once and makes the list grow.
    const InterfaceSummary& s = update();
    EXPECT_EQ(s.leadUnit, &vehicle);
    ASSERT_EQ(s.occupantCount, 40);
    // A lower bound, because the list may take more room than was asked for.
    EXPECT_GE(InterfaceState::occupantCapacity(), 40);
    ASSERT_NE(InterfaceState::occupantAt(39), nullptr);
    EXPECT_EQ(InterfaceState::occupantAt(39)->id, 139u);
    // Events name entries by index: one at or beyond the count is ignored.
    EXPECT_EQ(InterfaceState::occupantAt(40), nullptr);
    EXPECT_EQ(InterfaceState::occupantAt(-1), nullptr);
    InterfaceState::setSelectedOccupant(12);
    EXPECT_EQ(s.selectedOccupant, 12);
    // Index 40 is one past the last entry, so the call is ignored and the earlier choice of 12
    // stays; it is not reset to none.
    InterfaceState::setSelectedOccupant(40);
    EXPECT_EQ(s.selectedOccupant, 12);
    EXPECT_EQ(InterfaceState::reserveOccupants(-1), nullptr);
}

TEST_F(InterfaceSummaryTest, LeadOfTwoIsTheOneTheOtherFollows) {
    FakeUnit& rider = add(flag(UDF_SOLDIER));
    FakeUnit& carrier = add(flag(UDF_VEHICLE));
    rider.codes = carrier.codes = {5};
    // The rider now names the carrier while the carrier names itself, so both agree on one lead.
    rider.lead = &carrier;
    EXPECT_EQ(update().leadUnit, &carrier);
    // With each unit leading itself there is no common lead, and the summary gives null rather
    // than picking the first.
    rider.lead = nullptr;
    EXPECT_EQ(update().leadUnit, nullptr);
    add(flag(UDF_VEHICLE)).codes = {5};
    rider.lead = &carrier;
    EXPECT_EQ(update().leadUnit, nullptr); // three selected
}

TEST_F(InterfaceSummaryTest, ForgottenUnitLeavesTheSummary) {
    FakeUnit& vehicle = add(flag(UDF_VEHICLE));
    vehicle.codes = {5};
    ASSERT_EQ(update().leadUnit, &vehicle);
    // The summary keeps a plain pointer, so a unit has to be forgotten before it goes away. The
    // pointer is cleared by this call, with no update in between.
    InterfaceState::forgetUnit(&vehicle);
    EXPECT_EQ(InterfaceState::summary().leadUnit, nullptr);
}

TEST_F(InterfaceSummaryTest, ClearingDropsThePickedOccupantThroughACommand) {
    // The queue is global and the test counts its entries, so it must start empty.
    CommandQueue::reset();
    FakeUnit& house = add(flag(UDF_STATIC));
    house.id = 5;
    house.codes = {5};
    house.occupantCount = 3;
    // Matches entry 1 of the list that listOccupants builds, whose id is 100 + 1.
    house.picked = 101;
    ASSERT_EQ(update().leadUnit, &house);
    InterfaceState::setSelectedOccupant(1);
    InterfaceState::clearSelection(MODIFIER_SHIFT);
    EXPECT_EQ(InterfaceState::summary().selectedOccupant, -1);
    // The pick is gone from the unit at once, although the command is still waiting in the queue
    // and nothing here runs it.
    EXPECT_EQ(house.picked, 0u);
    EXPECT_TRUE(house.isSelected()); // Shift keeps the selection
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_DROP_OCCUPANT_PICK);
    EXPECT_EQ(CommandQueue::commands[0].x, 0);
    EXPECT_EQ(CommandQueue::commands[0].y, 0);
    InterfaceState::clearSelection(0);
    EXPECT_FALSE(house.isSelected());
    EXPECT_EQ(CommandQueue::count, 1); // nothing picked any more
    CommandQueue::reset();
}

// The rows show turns that begin one tick after a multiple of their length. With 4 ticks a turn, a
// mark at 5, 7 or 8 falls in the turn 5 to 8; the next turn ends at 12, plus 2 makes 14. An entry
// is live while the tick is below that, so 13 still answers yes and 14 no.
TEST_F(InterfaceSummaryTest, PendingOccupantsExpireAfterTheirTurn) {
    struct Case {
        uint32_t ticksPerTurn, markedAt, lastLive;
    };
    // The expiry: the last tick of the turn after the mark's, plus 2.
    const Case cases[] = {{1, 10, 12}, {4, 5, 13}, {4, 8, 13}, {4, 7, 13}, {2, 3, 7}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        session.turnTicks = c.ticksPerTurn;
        Net::tick = c.markedAt;
        ASSERT_TRUE(InterfaceState::markOccupantPending(77));
        Net::tick = c.lastLive;
        EXPECT_TRUE(InterfaceState::isOccupantPending(77)) << c.ticksPerTurn << " " << c.markedAt;
        EXPECT_FALSE(InterfaceState::isOccupantPending(78));
        Net::tick = c.lastLive + 1;
        EXPECT_FALSE(InterfaceState::isOccupantPending(77)) << c.ticksPerTurn << " " << c.markedAt;
        // The expired entry is no longer counted, though no call removed it by id.
        EXPECT_EQ(InterfaceState::pendingCount(), 0);
    }
}

TEST_F(InterfaceSummaryTest, PendingListGrowsAndReusesEntries) {
    session.turnTicks = 4;
    // The tick stands still for the whole test, so no entry can expire and be reused; a count of
    // 40 really means 40 live entries.
    Net::tick = 100;
    for (uint32_t id = 1; id <= 40; ++id)
        ASSERT_TRUE(InterfaceState::markOccupantPending(id));
    EXPECT_EQ(InterfaceState::pendingCount(), 40);
    ASSERT_TRUE(InterfaceState::markOccupantPending(7)); // the same id takes its own entry
    EXPECT_EQ(InterfaceState::pendingCount(), 40);
    // Checks that entries written before the list grew are still found, and that marking 7 again
    // did not overwrite another id.
    for (uint32_t id = 1; id <= 40; ++id)
        EXPECT_TRUE(InterfaceState::isOccupantPending(id)) << id;
}

TEST_F(InterfaceSummaryTest, QueriesOnTheBorderAnswerNothing) {
    mapInfo.width = 40;
    mapInfo.height = 30;
    add(flag(UDF_VEHICLE)).answer = 2;
    update();
    struct Case {
        int32_t x, y, answer;
    };
    // A border of four cells on each side answers 0. Across, the inside runs from 4 * 32 = 128 to
    // (40 - 4) * 32 - 1 = 1151, written as 35 * 32 + 31; down, it runs from 128 to (30 - 4) * 32 -
    // 1 = 831. The unit would answer 2 anywhere, so each 0 comes from the border.
    const Case cases[] = {{128, 128, 2},     {127, 200, 0},          {200, 127, 0},    {35 * 32 + 31, 200, 2},
                          {36 * 32, 200, 0}, {200, 25 * 32 + 31, 2}, {200, 26 * 32, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(InterfaceState::canSelectionDoAt(9, c.x, c.y), c.answer) << c.x << "," << c.y;
        EXPECT_EQ(InterfaceState::canSelectionDoAtWith(9, c.x, c.y, 1), c.answer) << c.x << "," << c.y;
    }
    EXPECT_EQ(InterfaceState::canSelectionDoOn(9, 0x3FF), 0); // no such unit
    EXPECT_FALSE(InterfaceState::isGiftTarget(0x3FF));
}

TEST_F(InterfaceSummaryTest, QuestionsGoToOwnSelectedUnitsOrPlanes) {
    add(flag(UDF_VEHICLE), 1).answer = 2; // another owner's: not asked
    FakeUnit& own = add(flag(UDF_VEHICLE));
    own.answer = 1;
    update();
    EXPECT_EQ(InterfaceState::canSelectionDo(9, 300, 300, nullptr), 1);
    // The flag is cleared without an update, and the next question already gives 0: the units'
    // current state is asked, not the count in the summary. The cast is there because ~ widens to
    // int.
    own.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    EXPECT_EQ(InterfaceState::canSelectionDo(9, 300, 300, nullptr), 0);
    FakePlane& plane = addPlane(0, true);
    plane.answer = 1;
    // Needed before asking about the plane, so that the summary's kind turns from units to planes.
    update();
    ASSERT_EQ(InterfaceState::summary().selectionKind, SELECTION_KIND_PLANES);
    // A plane's 1 comes back as 2 here, while the unit's 1 above came back unchanged. Callers
    // can't treat the two kinds of answer as the same scale.
    EXPECT_EQ(InterfaceState::canSelectionDo(9, 300, 300, nullptr), 2);
    const TargetQuery click{300, 300, nullptr};
    EXPECT_EQ(InterfaceState::classifyTarget(click, 0), 1);
}

TEST(InterfaceModifiers, KeysGiveTheModifierBits) {
    struct Case {
        int key;
        uint8_t bits;
    };
    // Each modifier has two keys and either one alone sets its bit. The last row is a key that
    // sets none.
    const Case cases[] = {{0x2A, MODIFIER_SHIFT},
                          {0x36, MODIFIER_SHIFT},
                          {0x1D, MODIFIER_CTRL},
                          {0x9D, MODIFIER_CTRL},
                          {0x38, MODIFIER_ALT},
                          {0xB8, MODIFIER_ALT},
                          {0x1E, 0}};
    for (const Case& c : cases) {
        KeyboardInput::keyState[c.key] = 0x80;
        EXPECT_EQ(InterfaceState::readModifierKeys(), c.bits) << c.key;
        // The key table is global, so a key left down would add its bit to the next row's result.
        KeyboardInput::keyState[c.key] = 0;
    }
    // The stored modifiers are set by hand here with no key down. They are put back to 0 because
    // the value outlives the test.
    InterfaceState::setModifierKeys(MODIFIER_SHIFT | MODIFIER_CTRL);
    EXPECT_EQ(InterfaceState::modifierKeys(), MODIFIER_SHIFT | MODIFIER_CTRL);
    InterfaceState::setModifierKeys(0);
    EXPECT_EQ(InterfaceState::doubleClickTime(), 500u);
}

// Selecting on the fixture battlefield: the camera at (-200, 0), a 640 x 480 view.
class SelectionTest : public ArmourWorld {
  protected:
    SelectionTest() {
        Net::localPlayer = 0;
        g_mapView = MapViewState{};
        g_mapView.cameraX = CAMERA_X;
        g_mapView.cameraY = 0;
        g_mapView.viewWidth = 640;
        g_mapView.viewHeight = 480;
        // Limits far outside the battlefield, so the wanted camera positions in the tests below
        // are the plain computed ones and not clamped.
        g_mapView.bounds = MapBounds{-100000, -100000, 100000, 100000};
        session.frameTime = 10000;
        InterfaceState::start();
    }
    ~SelectionTest() override {
        InterfaceState::stop();
        g_mapView = MapViewState{};
        session.frameTime = 0;
        // One test installs its own clock. Taking it out here covers the tests that end early as
        // well.
        win32SetClock(nullptr);
    }

    Unit& tank(MapCell cell, uint32_t owner = 0) {
        Unit& unit = makeArmour(ArmourType::TANK, owner, cell);
        unit.seenBy = 0xFF;
        return unit;
    }
    // Where a unit stands in the view.
    static int32_t viewX(const Unit& u) {
        // Cells lie on a slanted grid: moving along one axis goes right and along the other left,
        // 32 pixels a cell. The camera is then subtracted, so a unit with equal cell coordinates
        // and no offset within its cell stands at 0 - (-200) = 200.
        return (u.cellX - u.cellY) * 32 + (u.subX >> 8) - (u.subY >> 8) - CAMERA_X;
    }
    static int32_t viewY(const Unit& u) {
        // Both axes go down at half the horizontal scale, so cell (10, 10) lies at 20 * 32 / 2 =
        // 320. There is no camera term because the fixture keeps cameraY at 0.
        return ((u.cellX + u.cellY) * 32 + (u.subX >> 8) + (u.subY >> 8)) / 2;
    }
    // A click of the 3 x 3 rectangle around the unit's place, at a frame time.
    static void click(const Unit& u, uint32_t modifiers, uint32_t time) {
        // The time between clicks is measured by session.frameTime. Tests must pass times at least
        // 500 apart for clicks on one unit to count as separate.
        session.frameTime = time;
        InterfaceState::selectInRect(viewX(u) - 1, viewY(u) - 1, viewX(u) + 1, viewY(u) + 1, modifiers);
    }
    static void box(const Unit& a, const Unit& b, uint32_t modifiers) {
        // The margin puts both places well inside and also keeps this from being taken as a click:
        // even for two units at the same place the rectangle is 4 + 1 + 4 = 9 pixels wide.
        InterfaceState::selectInRect(std::min(viewX(a), viewX(b)) - 4, std::min(viewY(a), viewY(b)) - 4,
                                     std::max(viewX(a), viewX(b)) + 4, std::max(viewY(a), viewY(b)) + 4,
                                     modifiers);
    }

    static constexpr int32_t CAMERA_X = -200;
};

TEST_F(SelectionTest, EightPixelsIsAClickNineABox) {
    struct Case {
        int32_t width, height;
        bool selected;
    };
    // The rectangle starts 2 pixels right of and below the tank: a click near it picks it, a box
    // that does not hold its place selects nothing.
    const Case cases[] = {{8, 8, true}, {9, 8, false}, {8, 9, false}, {1, 1, true}};
    Unit& a = tank(TextMap::at(2, 2));
    for (const Case& c : cases) {
        // Without this a row that should select nothing would still see the tank selected by the
        // row before.
        InterfaceState::clearSelection(0);
        const int32_t left = viewX(a) + 2;
        const int32_t top = viewY(a) + 2;
        // The right and bottom edges belong to the rectangle, hence the - 1: a width of 8 ends at
        // left + 7.
        InterfaceState::selectInRect(left, top, left + c.width - 1, top + c.height - 1, 0);
        EXPECT_EQ(a.isSelected(), c.selected) << c.width << " x " << c.height;
    }
}

TEST_F(SelectionTest, ShiftBoxAddsAndShiftClickToggles) {
    Unit& a = tank(TextMap::at(2, 2));
    Unit& b = tank(TextMap::at(8, 2));
    Unit& c = tank(TextMap::at(8, 6));
    click(a, 0, 10000);
    box(b, c, 0);
    EXPECT_FALSE(a.isSelected()); // a box without Shift replaces the selection
    EXPECT_TRUE(b.isSelected());
    EXPECT_TRUE(c.isSelected());
    click(a, 0, 20000);
    box(b, c, MODIFIER_SHIFT);
    EXPECT_TRUE(a.isSelected());
    EXPECT_TRUE(b.isSelected());
    EXPECT_TRUE(c.isSelected());
    click(b, MODIFIER_SHIFT, 30000);
    EXPECT_FALSE(b.isSelected());
    EXPECT_TRUE(a.isSelected());
    click(b, MODIFIER_SHIFT, 40000);
    EXPECT_TRUE(b.isSelected());
    // No update was called in this test, so selectInRect itself brings the summary up to date.
    EXPECT_EQ(InterfaceState::summary().count, 3);
    EXPECT_EQ(InterfaceState::summary().selectionKind, SELECTION_KIND_UNITS);
}

TEST_F(SelectionTest, DoubleClickSelectsTheSameTypeOnScreenOrWithCtrlEverywhere) {
    struct Case {
        uint32_t modifiers;
        uint32_t gap;
        int32_t type;
        bool near, far;
    };
    // Both selections of the same type need a gap below 500, so 300 counts and 500 does not. A
    // type of -1 matches nothing, not even another -1, and leaves only the clicked tank selected.
    const Case cases[] = {
        {0, 300, 4, true, false},
        {MODIFIER_CTRL, 300, 4, true, true},
        {0, 500, 4, false, false},
        {MODIFIER_CTRL, 300, -1, false, false},
    };
    Unit& a = tank(TextMap::at(2, 2));
    Unit& near = tank(TextMap::at(5, 3));
    Unit& far = tank(TextMap::at(19, 2)); // beyond the view's right edge
    ASSERT_GE(viewX(far), 640);
    Unit& enemy = tank(TextMap::at(3, 8), 1);
    uint32_t time = 100000;
    for (const Case& c : cases) {
        // The tanks share this descriptor, so the change reaches all of them at once.
        desc(ArmourType::TANK).selType = c.type;
        InterfaceState::clearSelection(0);
        click(a, 0, time);
        // The modifiers go with the second click alone, since that is the one that widens the
        // selection.
        click(a, c.modifiers, time + c.gap);
        // Puts the next row's first click far outside the double-click time of this row's last
        // one.
        time += 10000;
        EXPECT_TRUE(a.isSelected());
        EXPECT_EQ(near.isSelected(), c.near) << c.gap << " " << c.type;
        EXPECT_EQ(far.isSelected(), c.far) << c.modifiers << " " << c.type;
        EXPECT_FALSE(enemy.isSelected()); // the selection answers: other owners' units leave it
    }
}

TEST_F(SelectionTest, AltSelectsPlanes) {
    Unit& a = tank(TextMap::at(2, 2));
    click(a, 0, 10000);
    ASSERT_TRUE(a.isSelected());
    // Lives on the stack while AviaList links to it, so it must be removed before the test
    // returns.
    FakePlane plane;
    plane.owner = 0;
    plane.health = 10;
    // A plane over the tank's place.
    plane.x = static_cast<float>(a.pixelX());
    plane.y = static_cast<float>(a.pixelY());
    AviaList::add(plane);
    click(a, MODIFIER_ALT, 20000);
    EXPECT_NE(plane.flags & AVIA_SELECTED, 0u);
    EXPECT_FALSE(a.isSelected());
    EXPECT_EQ(InterfaceState::summary().selectionKind, SELECTION_KIND_PLANES);
    // With Shift added, a click on a plane that is already selected takes it out, as it does for
    // units.
    click(a, MODIFIER_ALT | MODIFIER_SHIFT, 30000);
    EXPECT_EQ(plane.flags & AVIA_SELECTED, 0u);
    AviaList::remove(plane);
}

// The clock is a plain function with no argument, so the time it reports has to be a global that
// the test moves forward.
uint32_t g_fakeTime = 0;
DWORD fakeTime() {
    return g_fakeTime;
}

TEST_F(SelectionTest, CtrlDigitAssignsAndCtrlShiftDigitAdds) {
    Unit& a = tank(TextMap::at(2, 2));
    Unit& b = tank(TextMap::at(4, 2));
    Unit& c = tank(TextMap::at(6, 2));
    c.selectionGroup = 4;
    box(a, b, 0);
    ASSERT_TRUE(a.isSelected() && b.isSelected() && !c.isSelected());
    // Group numbers are passed from 0 but stored on the unit one higher, so 3 becomes 4 and a
    // stored 0 means no group.
    InterfaceState::assignGroup(3, MODIFIER_CTRL | MODIFIER_SHIFT);
    EXPECT_EQ(a.selectionGroup, 4);
    EXPECT_EQ(b.selectionGroup, 4);
    EXPECT_EQ(c.selectionGroup, 4); // Shift only adds
    click(a, 0, 20000);
    InterfaceState::assignGroup(3, MODIFIER_CTRL);
    EXPECT_EQ(a.selectionGroup, 4);
    EXPECT_EQ(b.selectionGroup, 0); // unselected members leave the group
    EXPECT_EQ(c.selectionGroup, 0);
    InterfaceState::assignGroup(10, MODIFIER_CTRL); // no such group
    EXPECT_EQ(a.selectionGroup, 4);
}

TEST_F(SelectionTest, SameDigitTwiceCentresTheCamera) {
    // Group presses are timed by this clock and not by session.frameTime, which the clicks use.
    win32SetClock(fakeTime);
    Unit& a = tank(TextMap::at(2, 2));
    Unit& b = tank(TextMap::at(4, 4));
    Unit& other = tank(TextMap::at(8, 8));
    a.selectionGroup = b.selectionGroup = 3;
    other.state |= UNIT_SELECTED;
    g_mapView.wantedX = g_mapView.wantedY = 0;
    g_fakeTime = 50000;
    InterfaceState::selectGroup(2, 0);
    EXPECT_TRUE(a.isSelected() && b.isSelected());
    EXPECT_FALSE(other.isSelected());
    EXPECT_EQ(g_mapView.wantedX, 0); // once: no move
    // One below the limit of 500, so the second press still counts as a double one.
    g_fakeTime += 499;
    InterfaceState::selectGroup(2, 0);
    // The camera aims at the mean cell, rounded by whole-number division, and not at the mean of
    // pixel places. Half the 640 x 480 view is then taken off to put that cell in the middle.
    const int32_t meanX = (a.cellX + b.cellX) / 2;
    const int32_t meanY = (a.cellY + b.cellY) / 2;
    EXPECT_EQ(g_mapView.wantedX, (meanX - meanY) * 32 - 320);
    EXPECT_EQ(g_mapView.wantedY, (meanX + meanY) * 32 / 2 - 240);
    // Cleared so that a move caused by the third press would show.
    g_mapView.wantedX = g_mapView.wantedY = 0;
    g_fakeTime += 500;
    InterfaceState::selectGroup(2, 0); // too late for a double press
    EXPECT_EQ(g_mapView.wantedX, 0);
    EXPECT_EQ(g_mapView.wantedY, 0);
}

TEST_F(SelectionTest, NextUnitStepsThroughTheSelectedUnits) {
    Unit& a = tank(TextMap::at(2, 2));
    Unit& b = tank(TextMap::at(4, 4));
    tank(TextMap::at(8, 8)); // not selected
    a.state |= UNIT_SELECTED;
    b.state |= UNIT_SELECTED;
    std::vector<Unit*> visited;
    for (int i = 0; i < 3; ++i) {
        InterfaceState::nextUnit();
        visited.push_back(InterfaceState::nextUnitCursor());
    }
    // The unit list is newest first: b, then a, then b again.
    EXPECT_EQ(visited, (std::vector<Unit*>{&b, &a, &b}));
    // viewX has the camera taken out, so adding CAMERA_X gives back the map position before half
    // the view is subtracted. The last step went to b, so the camera is centred on b.
    EXPECT_EQ(g_mapView.wantedX, viewX(b) + CAMERA_X - 320);
    EXPECT_EQ(g_mapView.wantedY, viewY(b) - 240);
    a.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    InterfaceState::nextUnit(); // only the cursor is left: no step
    EXPECT_EQ(InterfaceState::nextUnitCursor(), &b);
    // The cursor is a plain pointer like the summary's lead unit, and the same call clears both.
    InterfaceState::forgetUnit(&b);
    EXPECT_EQ(InterfaceState::nextUnitCursor(), nullptr);
}

// Two peers with different selections keep equal worlds: selecting, the groups, the summary with its
// voice and the pending occupants change nothing that the world digest covers, now or after ticks.
TEST_F(SelectionTest, SelectingChangesNoGameState) {
    Unit& a = tank(TextMap::at(2, 2));
    Unit& b = tank(TextMap::at(4, 2));
    tank(TextMap::at(6, 8), 1);
    // Taken after the tanks are placed, so the comparison covers the interface calls alone.
    const uint64_t before = worldDigest();
    box(a, b, 0);
    InterfaceState::assignGroup(1, MODIFIER_CTRL);
    InterfaceState::selectGroup(1, MODIFIER_ALT);
    InterfaceState::nextUnit();
    click(a, MODIFIER_SHIFT, 50000);
    click(b, MODIFIER_CTRL, 50100);
    ASSERT_TRUE(InterfaceState::markOccupantPending(1234));
    InterfaceState::update(true);
    EXPECT_EQ(worldDigest(), before);
    // An empty queue shows that these calls gave no orders either, which the digest alone would
    // not tell.
    EXPECT_EQ(CommandQueue::count, 0);
}

} // namespace
