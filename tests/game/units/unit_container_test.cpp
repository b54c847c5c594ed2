// The crew container's layout: a container, a record and a fire timer made anew are empty, whatever
// the memory under them held before.
#include "game/units/unit_container.h"

#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/units/fire_solution.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <cstring>
#include <new>

namespace {

// The filler byte is nonzero, so a pointer, count or timer that nothing sets cannot pass a
// comparison with zero or nullptr. An unset 16-bit field, for instance, would read 0xA5A5.
constexpr unsigned char GARBAGE = 0xA5;

// Makes a T in memory that was filled with garbage, so that a field without its initialiser shows.
template <typename T> struct OnGarbage {
    // The fill has to come before the construction. The placement new is written without
    // parentheses on purpose: it default-initialises, so a member without an initialiser keeps the
    // filler, whereas T() may zero the memory first and hide the omission.
    OnGarbage() {
        std::memset(storage, GARBAGE, sizeof storage);
        object = new (storage) T;
    }
    // Placement new leaves destruction to the caller, so the destructor is called by hand. The
    // bytes themselves go with the wrapper.
    ~OnGarbage() { object->~T(); }

    // A plain byte array would have an alignment of one, so alignas is needed before a T may be
    // built in it.
    alignas(T) unsigned char storage[sizeof(T)];
    // Points into this wrapper's own storage, so a wrapper must not be copied: the copy would
    // point at the original's object and destroy it a second time.
    T* object;
};

TEST(UnitContainer, NewContainerIsEmpty) {
    OnGarbage<UnitContainer> made;
    const UnitContainer& container = *made.object;
    EXPECT_EQ(container.owner, nullptr);
    EXPECT_EQ(container.crew, nullptr);
    EXPECT_EQ(container.crewCapacity, 0);
    EXPECT_EQ(container.crewCount, 0);
    EXPECT_EQ(container.passengers, nullptr);
    EXPECT_EQ(container.passengerCapacity, 0);
    EXPECT_EQ(container.passengerCount, 0);
    EXPECT_EQ(container.scanCountdown, 0);
    EXPECT_EQ(container.targets, nullptr);
    EXPECT_EQ(container.animShots, nullptr);
    EXPECT_EQ(container.animDirs, nullptr);
    EXPECT_EQ(container.fireTimers, nullptr);
    EXPECT_EQ(container.hasMedic, 0);
}

TEST(UnitContainer, NewSoldierRecordAndFireTimerAreEmpty) {
    OnGarbage<SoldierRecord> record;
    // Equality with a default record alone would also hold if both sides shared the same wrong
    // default, so the fields whose empty value matters are checked again below against fixed
    // values. An empty record's id is SOLDIER_RECORD_ID_NONE.
    EXPECT_EQ(*record.object, SoldierRecord{});
    EXPECT_EQ(record.object->desc, nullptr);
    EXPECT_EQ(record.object->id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(record.object->morale, 0);

    OnGarbage<FireTimer> timer;
    EXPECT_EQ(timer.object->timer, 0);
    EXPECT_EQ(timer.object->burst, 0);
}

// Reads exactly MEM_TAG_SIZE characters, because the length is given rather than found from a
// terminator. Compare the result with paddedTag, which has the same length.
std::string tagOf(const void* block) {
    return std::string(KZ_mem_tag(block), MEM_TAG_SIZE);
}

// Brings a tag literal to the fixed length that tagOf returns: a shorter one is filled up with
// spaces, a longer one would be cut.
std::string paddedTag(const char* tag) {
    std::string text(tag);
    text.resize(MEM_TAG_SIZE, ' ');
    return text;
}

TEST(UnitContainer, AllocateMakesZeroedTaggedArraysForItsCapacitiesAndDrawsAScanDelay) {
    Unit owner;
    UnitContainer container;
    // The seed has to be set before allocate, which draws from this shared state. The same seed
    // runs through a local copy, so the expected value follows the generator instead of being
    // written down as a constant.
    syncRandom = 12345;
    uint32_t expectedState = 12345;
    // Takes the low five of the upper bits, so the delay lies in 0 to 31. nextRandom also advances
    // expectedState by one step, which lets the check after allocate show that exactly one number
    // was drawn.
    const uint16_t expectedDelay = static_cast<uint16_t>((nextRandom(expectedState) >> 16) & 31);
    container.allocate(&owner, 2, 3);
    EXPECT_EQ(syncRandom, expectedState) << "one draw";
    EXPECT_EQ(container.scanCountdown, expectedDelay);
    EXPECT_EQ(container.owner, &owner);
    EXPECT_EQ(container.crewCapacity, 2);
    EXPECT_EQ(container.passengerCapacity, 3);
    EXPECT_EQ(container.crewCount, 0);
    EXPECT_EQ(container.passengerCount, 0);
    ASSERT_NE(container.crew, nullptr);
    ASSERT_NE(container.passengers, nullptr);
    ASSERT_NE(container.targets, nullptr);
    ASSERT_NE(container.animShots, nullptr);
    ASSERT_NE(container.animDirs, nullptr);
    ASSERT_NE(container.fireTimers, nullptr);
    // Each array is its own tagged block, so the tag shows which array a block belongs to, and
    // mixing up two of them in allocate would fail here.
    EXPECT_EQ(tagOf(container.crew), paddedTag(CONTAINER_CREW_TAG));
    EXPECT_EQ(tagOf(container.passengers), paddedTag(CONTAINER_PASSENGERS_TAG));
    EXPECT_EQ(tagOf(container.targets), paddedTag(CONTAINER_TARGETS_TAG));
    EXPECT_EQ(tagOf(container.animShots), paddedTag(CONTAINER_ANIM_SHOTS_TAG));
    EXPECT_EQ(tagOf(container.animDirs), paddedTag(CONTAINER_ANIM_DIRS_TAG));
    EXPECT_EQ(tagOf(container.fireTimers), paddedTag(CONTAINER_FIRE_TIMERS_TAG));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(container.crew[i], SoldierRecord{}) << i;
    // The targets, shots, directions and fire timers run parallel to the passengers: place i in
    // each belongs to passenger i. They are therefore sized by the passenger capacity of 3, not by
    // the crew capacity of 2.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(container.passengers[i], SoldierRecord{}) << i;
        EXPECT_EQ(container.targets[i], nullptr) << i;
        EXPECT_EQ(container.animShots[i], 0) << i;
        EXPECT_EQ(container.animDirs[i], 0) << i;
        EXPECT_EQ(container.fireTimers[i].timer, 0) << i;
        EXPECT_EQ(container.fireTimers[i].burst, 0) << i;
    }
    container.release();
}

TEST(UnitContainer, AllocateMakesNoArraysForNoPlaces) {
    Unit owner;
    UnitContainer container;
    // Having no places is a valid request: the owner is still recorded, but no block is made, so
    // each array pointer must be checked or guarded by its capacity before use.
    container.allocate(&owner, 0, 0);
    EXPECT_EQ(container.owner, &owner);
    EXPECT_EQ(container.crew, nullptr);
    EXPECT_EQ(container.passengers, nullptr);
    EXPECT_EQ(container.targets, nullptr);
    EXPECT_EQ(container.animShots, nullptr);
    EXPECT_EQ(container.animDirs, nullptr);
    EXPECT_EQ(container.fireTimers, nullptr);
    // A second allocate without a release in between loses nothing here, because the first one
    // left all the arrays null.
    container.allocate(&owner, 1, 0); // a container without passenger places still gets its crew
    EXPECT_NE(container.crew, nullptr);
    EXPECT_EQ(container.passengers, nullptr);
    container.release();
}

TEST(UnitContainer, ReleaseFreesTheArraysAndEmptiesTheContainer) {
    Unit owner;
    UnitContainer container;
    container.allocate(&owner, 1, 4);
    // The counts are made nonzero by hand so that the checks below can tell whether release resets
    // them; after allocate alone they would be zero anyway.
    container.crewCount = 1;
    container.passengerCount = 2;
    container.release(); // the sanitizer build checks that every array was freed
    EXPECT_EQ(container.owner, nullptr);
    EXPECT_EQ(container.crew, nullptr);
    EXPECT_EQ(container.passengers, nullptr);
    EXPECT_EQ(container.targets, nullptr);
    EXPECT_EQ(container.animShots, nullptr);
    EXPECT_EQ(container.animDirs, nullptr);
    EXPECT_EQ(container.fireTimers, nullptr);
    EXPECT_EQ(container.crewCapacity, 0);
    EXPECT_EQ(container.crewCount, 0);
    EXPECT_EQ(container.passengerCapacity, 0);
    EXPECT_EQ(container.passengerCount, 0);
    // Works because the first release left the pointers null and the counts zero, so releasing
    // twice is allowed.
    container.release(); // a second release finds nothing to free
}

TEST(UnitContainer, FindByIdSearchesPassengersFirstThenCrewNumberedFrom100) {
    Unit owner;
    UnitContainer container;
    container.allocate(&owner, 3, 3);
    // The ids are laid out to separate the cases. Id 9 is in both lists, so it shows which is
    // searched first, and ids 11 and 13 sit in places past the counts, so they must not be found
    // although the arrays hold them.
    container.crew[0].id = 5;
    container.crew[1].id = 9;
    container.crew[2].id = 11; // beyond the crew in use
    container.crewCount = 2;
    container.passengers[0].id = 7;
    container.passengers[1].id = 9;
    container.passengers[2].id = 13; // beyond the passengers in use
    container.passengerCount = 2;
    struct Case {
        uint32_t id;
        bool found;
        int32_t index;
    };
    // Passenger places are returned as they are and crew places with 100 added. Id 9 gives 1 from
    // passengers[1], not 101 from crew[1], while id 5 is found only in crew[0] and gives 100. A
    // miss gives -1.
    const Case cases[] = {{7, true, 0},    {9, true, 1},    {5, true, 100},
                          {11, false, -1}, {13, false, -1}, {42, false, -1}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a miss has to write -1 itself and cannot pass
        // by leaving the index alone.
        int32_t index = 55;
        EXPECT_EQ(container.findById(c.id, index), c.found) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
    }
    container.release();
    int32_t index = 0;
    EXPECT_FALSE(container.findById(7, index)) << "a released container holds nobody";
}

} // namespace

namespace {

// A description with class flags of the test's choosing.
class FlaggedDesc : public UnitDesc {
  public:
    // The list holds bit positions, not masks. The shift starts from a 64-bit one, because
    // shifting a plain int would fail for the higher positions, and the bits are added to whatever
    // the base constructor set.
    FlaggedDesc(const char* name, std::initializer_list<int> bits) : UnitDesc(name) {
        for (int bit : bits)
            classFlags |= uint64_t{1} << bit;
    }
};

TEST(UnitContainer, BoardingByTheRoomEachKindNeeds) {
    const FlaggedDesc soldier{"rifleman", {UDF_WALKER, UDF_SOLDIER}};
    const FlaggedDesc crate{"crate", {UDF_CRATE}};
    const FlaggedDesc machine{"mg", {UDF_MACHINE}};
    const FlaggedDesc gun{"atgun", {UDF_VEHICLE, UDF_GUN}};
    const FlaggedDesc armour{"tank", {UDF_VEHICLE, UDF_ARMOUR}};
    const FlaggedDesc house{"house", {}};
    const FlaggedDesc carrier{"lorry", {UDF_VEHICLE, UDF_ARMOUR}};
    // One row per question: who is already aboard, how much passenger space there is, who wants to
    // board, who owns the vehicle and the expected answer.
    struct Case {
        const char* name;
        std::vector<const UnitDesc*> aboard;
        int32_t capacity;
        const UnitDesc* boarding;
        uint32_t ownerOfVehicle;
        int32_t answer;
    };
    // Boarding is possible when the space used plus the space needed is at most the capacity. A
    // soldier and a gun use 1 + 2 = 3 of 3, so one more soldier is refused. One armoured vehicle
    // uses 4 of 5, and a gun would need 2 more, so it is refused too. The rows with owner 12 test
    // a vehicle that belongs to nobody.
    const Case cases[] = {
        {"a soldier into the last place", {&soldier, &crate}, 3, &soldier, 0, ACTION_POSSIBLE},
        {"a soldier into a full vehicle", {&soldier, &gun}, 3, &soldier, 0, ACTION_IMPOSSIBLE},
        {"a crate", {}, 1, &crate, 0, ACTION_POSSIBLE},
        {"an emplacement needs two", {&soldier}, 2, &machine, 0, ACTION_IMPOSSIBLE},
        {"an emplacement into two", {&soldier}, 3, &machine, 0, ACTION_POSSIBLE},
        {"a towed gun needs two", {}, 2, &gun, 0, ACTION_POSSIBLE},
        {"armour needs four", {&soldier}, 4, &armour, 0, ACTION_IMPOSSIBLE},
        {"armour into four", {}, 4, &armour, 0, ACTION_POSSIBLE},
        {"armour counts four aboard", {&armour}, 5, &gun, 0, ACTION_IMPOSSIBLE},
        {"other kinds never board", {}, 8, &house, 0, ACTION_IMPOSSIBLE},
        {"no soldier boards a vehicle of nobody", {}, 4, &soldier, 12, ACTION_IMPOSSIBLE},
        {"a crate does", {}, 4, &crate, 12, ACTION_POSSIBLE},
    };
    for (const Case& c : cases) {
        Unit vehicle;
        vehicle.desc = &carrier;
        vehicle.owner = static_cast<uint8_t>(c.ownerOfVehicle);
        // There are no crew places, so a soldier can only go in as a passenger. That is why the
        // vehicle of nobody must refuse him here.
        vehicle.container.allocate(&vehicle, 0, c.capacity);
        // The places are filled directly instead of through board, so a row can set up any load.
        // The count has to rise with each description, since only places below it are in use.
        for (const UnitDesc* desc : c.aboard)
            vehicle.container.passengers[vehicle.container.passengerCount++].desc = desc;
        Unit boarding;
        boarding.desc = c.boarding;
        EXPECT_EQ(vehicle.container.canBoard(&boarding), c.answer) << c.name;
        // A null unit gets ACTION_POSSIBLE in each row, even where the vehicle is full, so this
        // answer alone does not prove that there is a unit to board.
        EXPECT_EQ(vehicle.container.canBoard(nullptr), ACTION_POSSIBLE) << c.name;
    }
    // A crate would fit almost anywhere, so the refusal here comes from the missing owner and not
    // from the kind of unit.
    UnitContainer ownerless;
    Unit boarding;
    boarding.desc = &crate;
    ownerless.owner = nullptr;
    EXPECT_EQ(ownerless.canBoard(&boarding), ACTION_IMPOSSIBLE);
}

TEST(UnitContainer, UsedPassengerSpaceCountsArmourFourAndGunsTwo) {
    const FlaggedDesc soldier{"rifleman", {UDF_WALKER, UDF_SOLDIER}};
    const FlaggedDesc gun{"atgun", {UDF_VEHICLE, UDF_GUN}};
    const FlaggedDesc armour{"tank", {UDF_VEHICLE, UDF_ARMOUR}};
    Unit vehicle;
    vehicle.container.allocate(&vehicle, 0, 12);
    for (const UnitDesc* desc : std::vector<const UnitDesc*>{&soldier, &gun, &armour, &soldier})
        vehicle.container.passengers[vehicle.container.passengerCount++].desc = desc;
    // The sum is 1 + 2 + 4 + 1 = 8. It counts what the four occupants take up, so it is neither
    // their number nor related to the capacity of 12.
    EXPECT_EQ(vehicle.container.usedPassengerSpace(), 8);
}

} // namespace

namespace {

// A soldier description of the test's choosing: its "canbecrew" and class flags.
class SoldierDesc : public UnitDesc {
  public:
    // The ability decides where a soldier goes when boarding: with 1 he can crew a tank, with 2
    // only an aeroplane, and with 0 he only rides. The health of 100 is the full value from which
    // the recovery limits are worked out.
    SoldierDesc(const char* name, int32_t crewAbility) : UnitDesc(name) {
        classFlags |= uint64_t{1} << UDF_STATIC | uint64_t{1} << UDF_WALKER | uint64_t{1} << UDF_SOLDIER;
        canBeCrew = crewAbility;
        health = 100;
    }
};

// A description whose units can never be made (as when the unit limit is reached).
class UnmakeableDesc : public SoldierDesc {
  public:
    UnmakeableDesc() : SoldierDesc("ghost", 0) {}
    // Returning null makes a spawn fail at its first step, which lets a test see what the
    // container does with the record when no unit comes out.
    Unit* createUnit() const override { return nullptr; }
};

// A vehicle of the test with a container of the given places.
struct Carrier {
    // The container keeps the address of the unit member as its owner, so a Carrier has to stay
    // where it was built. A copy's container would still name the first one's unit.
    Carrier(const UnitDesc& desc, int32_t crewPlaces, int32_t passengerPlaces, uint8_t owner = 0) {
        unit.desc = &desc;
        unit.owner = owner;
        unit.container.allocate(&unit, crewPlaces, passengerPlaces);
    }
    Unit unit;
    UnitContainer& container() { return unit.container; }
};

struct Walker {
    // A soldier still on foot. The health of 80 lies below the full 100, so a record that shows 80
    // after boarding must have taken it from the unit and not from the description.
    explicit Walker(const UnitDesc& desc) {
        unit.desc = &desc;
        unit.health = 80;
        unit.morale = 100;
    }
    Unit unit;
};

class UnitContainerOccupants : public ::testing::Test {
  protected:
    // Record ids, the random state and the experience cap are globals that outlive a test, so each
    // test sets them afresh and does not depend on what ran before it.
    UnitContainerOccupants() {
        resetSoldierRecordIds();
        syncRandom = 4711;
        g_experienceCap = UNIT_EXPERIENCE_CAP;
    }
    const FlaggedDesc tank_{"tank", {UDF_MOVING, UDF_VEHICLE, UDF_ARMOUR}};
    // Has all the flags of tank_ and adds only UDF_PLANE, so any difference in who may crew the
    // two comes from that one flag.
    const FlaggedDesc plane_{"plane", {UDF_MOVING, UDF_VEHICLE, UDF_ARMOUR, UDF_PLANE}};
};

TEST_F(UnitContainerOccupants, CrewAbilityOneCrewsATankThenRidesWhenTheCrewIsFull) {
    const SoldierDesc driver{"driver", 1};
    Carrier tank{tank_, 1, 4};
    Walker first{driver};
    ASSERT_EQ(tank.container().canBoard(&first.unit), ACTION_POSSIBLE);
    // The single crew place is free and the ability fits, so board chooses the crew before the
    // passenger places. The caller asks canBoard first, as board gives no answer here.
    tank.container().board(&first.unit);
    EXPECT_EQ(tank.container().crewCount, 1);
    EXPECT_EQ(tank.container().passengerCount, 0);
    EXPECT_EQ(tank.container().crew[0].desc, &driver);
    EXPECT_EQ(tank.container().crew[0].health, 80);

    Walker second{driver};
    ASSERT_EQ(tank.container().canBoard(&second.unit), ACTION_POSSIBLE);
    // With the crew at 1 of 1 the same kind of soldier is not turned away but takes a passenger
    // place, and he gets a record id of his own.
    tank.container().board(&second.unit);
    EXPECT_EQ(tank.container().crewCount, 1);
    EXPECT_EQ(tank.container().passengerCount, 1);
    EXPECT_EQ(tank.container().passengers[0].desc, &driver);
    EXPECT_NE(tank.container().passengers[0].id, tank.container().crew[0].id);
    EXPECT_EQ(tank.unit.morale, 100) << "the owner's morale is the mean of its occupants'";
}

TEST_F(UnitContainerOccupants, CrewAbilityTwoCrewsOnlyAeroplanes) {
    const SoldierDesc pilot{"pilot", 2};
    Carrier plane{plane_, 1, 4};
    Walker inPlane{pilot};
    plane.container().board(&inPlane.unit);
    EXPECT_EQ(plane.container().crewCount, 1);
    EXPECT_EQ(plane.container().passengerCount, 0);

    // The same pilot in a tank finds a free crew place that he may not take. He still gets aboard,
    // as a passenger.
    Carrier tank{tank_, 1, 4};
    Walker inTank{pilot};
    tank.container().board(&inTank.unit);
    EXPECT_EQ(tank.container().crewCount, 0);
    EXPECT_EQ(tank.container().passengerCount, 1);

    const SoldierDesc driver{"driver", 1};
    Carrier otherPlane{plane_, 1, 4};
    Walker notPilot{driver};
    otherPlane.container().board(&notPilot.unit);
    EXPECT_EQ(otherPlane.container().crewCount, 0) << "an odd ability never crews an aeroplane";
}

TEST_F(UnitContainerOccupants, AVehicleOfNobodyTakesSoldiersOnlyAsCrew) {
    const SoldierDesc driver{"driver", 1};
    const SoldierDesc rifleman{"rifleman", 0};
    Carrier abandoned{tank_, 1, 4, static_cast<uint8_t>(UNIT_OWNER_NOBODY)};
    Walker crewman{driver};
    Walker rider{rifleman};
    // Four passenger places are free, so it is not room that stops the rifleman: without an owner
    // a soldier needs a crew place, and his ability of 0 gives him none.
    EXPECT_EQ(abandoned.container().canBoard(&rider.unit), ACTION_IMPOSSIBLE);
    EXPECT_EQ(abandoned.container().canBoard(&crewman.unit), ACTION_POSSIBLE);
    abandoned.container().board(&crewman.unit);
    Walker secondCrewman{driver};
    // The second driver would have ridden as a passenger in an owned tank. That he is refused
    // shows that board fills the crew place but does not itself give the vehicle an owner.
    EXPECT_EQ(abandoned.container().canBoard(&secondCrewman.unit), ACTION_IMPOSSIBLE) << "the crew is full";
}

TEST_F(UnitContainerOccupants, APassengerSpaceOfFourHoldsOneArmourTwoGunsOrFourSoldiers) {
    const FlaggedDesc armour{"tankette", {UDF_VEHICLE, UDF_ARMOUR}};
    const FlaggedDesc gun{"atgun", {UDF_VEHICLE, UDF_GUN}};
    const SoldierDesc soldier{"rifleman", 0};
    const FlaggedDesc huge{"huge", {}};
    struct Case {
        const char* name;
        const UnitDesc* kind;
        int32_t fits;
    };
    // Each kind fills the space of four exactly: 1 x 4 for armour, 2 x 2 for guns and 4 x 1 for
    // soldiers. One more of any of them must then be refused.
    const Case cases[] = {{"armour", &armour, 1}, {"guns", &gun, 2}, {"soldiers", &soldier, 4}};
    for (const Case& c : cases) {
        Carrier carrier{huge, 0, 4};
        // One unit can stand for all the boarders, because canBoard only answers and the places
        // are filled by hand below.
        Unit boarding;
        boarding.desc = c.kind;
        for (int32_t n = 0; n < c.fits; ++n) {
            ASSERT_EQ(carrier.container().canBoard(&boarding), ACTION_POSSIBLE) << c.name << " " << n;
            carrier.container().passengers[carrier.container().passengerCount++].desc = c.kind;
        }
        EXPECT_EQ(carrier.container().usedPassengerSpace(), 4) << c.name;
        EXPECT_EQ(carrier.container().canBoard(&boarding), ACTION_IMPOSSIBLE) << c.name;
    }
}

TEST_F(UnitContainerOccupants, RemovingTheFirstOfThreePassengersMovesTheOthersAndEmptiesTheLastPlace) {
    const SoldierDesc soldier{"rifleman", 0};
    Carrier carrier{tank_, 0, 4};
    UnitContainer& container = carrier.container();
    Unit targetA, targetB, targetC;
    Unit* targets[] = {&targetA, &targetB, &targetC};
    // Each place gets different ids, health, targets, timers and directions, so the checks can
    // tell a value that moved from one that stayed.
    for (int32_t i = 0; i < 3; ++i) {
        container.passengers[i].desc = &soldier;
        container.passengers[i].id = static_cast<uint32_t>(10 + i);
        container.passengers[i].health = static_cast<uint16_t>(20 + i);
        container.targets[i] = targets[i];
        container.fireTimers[i].timer = static_cast<int16_t>(5 + i);
        container.fireTimers[i].burst = 2;
        container.animShots[i] = 3;
        container.animDirs[i] = static_cast<uint8_t>(4 + i);
    }
    container.passengerCount = 3;
    // The count is passed along with its array and comes back one lower. The ids 10, 11, 12 become
    // 11, 12 and none, and the targets move with them. The timers 5, 6, 7 become 5, 6, 0, since
    // they belong to the place and only the vacated one is cleared.
    container.removeRecord(container.passengers, container.passengerCount, 0);
    EXPECT_EQ(container.passengerCount, 2);
    EXPECT_EQ(container.passengers[0].id, 11u);
    EXPECT_EQ(container.passengers[0].health, 21);
    EXPECT_EQ(container.passengers[1].id, 12u);
    EXPECT_EQ(container.targets[0], &targetB);
    EXPECT_EQ(container.targets[1], &targetC);
    EXPECT_EQ(container.passengers[2].desc, nullptr) << "the freed place is cleared";
    EXPECT_EQ(container.passengers[2].id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(container.targets[2], nullptr);
    EXPECT_EQ(container.fireTimers[0].timer, 5) << "the fire timers keep their places";
    EXPECT_EQ(container.animDirs[1], 5);
    // The savegame stores occupied places only, so the vacated one must hold no fire state.
    EXPECT_EQ(container.fireTimers[2].timer, 0);
    EXPECT_EQ(container.fireTimers[2].burst, 0);
    EXPECT_EQ(container.animShots[2], 0);
    EXPECT_EQ(container.animDirs[2], 0);
}

TEST_F(UnitContainerOccupants, AFailedSpawnKeepsTheRecord) {
    const UnmakeableDesc ghost;
    Carrier carrier{tank_, 0, 4};
    UnitContainer& container = carrier.container();
    container.passengers[0].desc = &ghost;
    container.passengers[0].id = 7;
    container.passengerCount = 1;
    // The record may be removed only once the unit exists. If it went first, a failed spawn would
    // lose the soldier, so both ways out must return null and leave the count and the id as they
    // were.
    EXPECT_EQ(container.alightPassenger(0), nullptr);
    EXPECT_EQ(container.passengerCount, 1);
    EXPECT_EQ(container.passengers[0].id, 7u);
    EXPECT_EQ(container.alightById(7), nullptr);
    EXPECT_EQ(container.passengerCount, 1) << "the soldier waits aboard for room";
}

TEST_F(UnitContainerOccupants, ASpawnedRecordLeavesAtTheExitPlaceAndTakesOverTheOwnersMemory) {
    // Spawning enters a unit in the shared registry, so it is emptied before the test and again at
    // its end to keep that unit out of later tests.
    resetUnitRegistry();
    const SoldierDesc soldier{"rifleman", 0};
    Unit leader;
    Carrier carrier{tank_, 0, 2, 3};
    carrier.unit.aiUnit = &leader;
    carrier.unit.lastAttackerOwner = 5;
    carrier.unit.lastHitTick = 77;
    UnitContainer& container = carrier.container();
    // The two records differ in health and id, so it can be seen which one left and which one
    // stayed. Fields that are not named keep their defaults.
    container.passengers[0] = SoldierRecord{.desc = &soldier, .health = 30, .id = 1};
    container.passengers[1] = SoldierRecord{.desc = &soldier, .health = 40, .id = 2};
    container.passengerCount = 2;
    // spawnFromRecord reads the exit place from this global, so it has to be set before the call.
    // The place is in steps of 16 pixels and the unit stands in the middle of one: 3 * 16 + 8 = 56
    // across and 5 * 16 + 8 = 88 down.
    g_exitPlace = ExitPlace{.halfX = 3, .halfY = 5, .direction = 7};
    Unit* unit = container.spawnFromRecord(container.passengers, container.passengerCount, 0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->owner, 3);
    EXPECT_EQ(unit->health, 30);
    EXPECT_EQ(unit->pixelX(), 3 * 16 + 8);
    EXPECT_EQ(unit->pixelY(), 5 * 16 + 8);
    // The AI leader, the last attacker and the tick of the last hit belong to the vehicle, not to
    // the record, so the new unit can only have them from its former carrier.
    EXPECT_EQ(unit->aiUnit, &leader);
    EXPECT_EQ(unit->lastAttackerOwner, 5);
    EXPECT_EQ(unit->lastHitTick, 77u);
    EXPECT_EQ(container.passengerCount, 1);
    EXPECT_EQ(container.passengers[0].id, 2u);
    resetUnitRegistry();
}

TEST_F(UnitContainerOccupants, HealthRecoversOnlyBetweenAQuarterAndThreeQuarters) {
    const SoldierDesc soldier{"rifleman", 0}; // health 100: recovery in [25, 75)
    Carrier carrier{tank_, 4, 4};
    UnitContainer& container = carrier.container();
    // Values on both sides of each limit: the lower one is included and the upper one is not, so
    // 24 and 75 stay while 25 and 74 gain a point.
    const uint16_t before[] = {24, 25, 74, 75};
    for (int32_t i = 0; i < 4; ++i) {
        container.crew[i].desc = &soldier;
        container.crew[i].health = before[i];
        container.passengers[i].desc = &soldier;
        container.passengers[i].health = before[i];
    }
    container.crewCount = 4;
    container.passengerCount = 4;
    carrier.unit.id = 5;
    // The work is done on one tick in 64, picked by the owner's id. With id 5, tick 196 leaves a
    // remainder of 4 and changes nothing, while tick 197 leaves 5 and heals.
    g_unitTick = 64 * 3 + 4; // not the owner's officer tick
    container.tick();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(container.crew[i].health, before[i]) << i;
    g_unitTick = 64 * 3 + 5;
    container.tick();
    // One point is gained per turn, for crew and passengers alike. The 74 reaches 75 and so would
    // gain nothing on the next turn.
    const uint16_t after[] = {24, 26, 75, 75};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(container.crew[i].health, after[i]) << "crew " << i;
        EXPECT_EQ(container.passengers[i].health, after[i]) << "passenger " << i;
    }
    // The tick counter is global, so it is put back for the tests that follow.
    g_unitTick = 0;
}

// Hits on occupants with a rule under which every point of protection lets the whole shot through.
class UnitContainerHits : public UnitContainerOccupants {
  protected:
    // Sets up one hit type and a shot that uses it. The tables are initialised first and then row
    // 0 is overwritten, since that is the row of hit type 0; in the other order the initialisation
    // would undo the entries. Vehicle, soldier and open-hatch tables all let the shot through, so
    // a test only has to change the one it is about.
    UnitContainerHits() {
        miscTables.hitTypeCount = 1;
        miscTables.hitTypes[0] = HitType{"", 100, 0, HIT_AREA_ALL, 0};
        miscTables.settings.damageSlope[0] = 1.0f;
        miscTables.settings.damageIntercept[0] = 0.0f;
        miscTables.settings.shotDelta[0] = 100;
        initProtectionTable(miscTables.settings.tanksOnArmorProtection);
        initProtectionTable(vehicle_.protection);
        initProtectionTable(soldier_.armor);
        for (int32_t column = 0; column < PROTECTION_ENTRIES; ++column) {
            vehicle_.protection[0][column] = {256, 0};
            soldier_.armor[0][column] = {256, 0};
            miscTables.settings.tanksOnArmorProtection[0][column] = {256, 0};
        }
        shot_.hitType = 0;
        shot_.damage = 10;
        shot_.owner = 3;
    }
    // The rules are global, so they go back to their defaults for the other tests.
    ~UnitContainerHits() override { miscTables = MiscTables{}; }

    // Not const, unlike the descriptions in the base fixture, because the constructor and some
    // tests write into its protection table.
    FlaggedDesc vehicle_{"lorry", {UDF_VEHICLE, UDF_ARMOUR}};
    SoldierDesc soldier_{"rifleman", 0};
    Shot shot_;
};

TEST_F(UnitContainerHits, AHitGoesToCrewOrPassengersByTheLowestBitOfADraw) {
    shot_.damage = 100;
    int crewHits = 0;
    int passengerHits = 0;
    // Sixteen seeds are tried because one draw shows only one outcome. The two counters make sure
    // at the end that both the crew and the passengers were hit at least once.
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Carrier carrier{vehicle_, 1, 1, 1};
        UnitContainer& container = carrier.container();
        // The health is ten times the damage, so whoever is hit survives and his record stays in
        // place to be read afterwards.
        container.crew[0] = SoldierRecord{.desc = &soldier_, .health = 1000, .id = 1};
        container.passengers[0] = SoldierRecord{.desc = &soldier_, .health = 1000, .id = 2};
        container.crewCount = 1;
        container.passengerCount = 1;
        syncRandom = seed;
        uint32_t state = seed;
        // Repeats on a copy of the seed the draw that hitOccupants is expected to make: an odd
        // result means the crew, an even one the passengers.
        const bool crewHit = ((nextRandom(state) >> 16) & 1) != 0;
        container.hitOccupants(shot_, 0);
        const bool crewLost = container.crew[0].health < 1000;
        const bool passengerLost = container.passengers[0].health < 1000;
        // Exactly one of the two must have lost health, so a hit on both fails just as a hit on
        // nobody does.
        EXPECT_NE(crewLost, passengerLost) << seed;
        EXPECT_EQ(crewLost, crewHit) << seed;
        crewHits += crewLost;
        passengerHits += passengerLost;
        EXPECT_EQ(carrier.unit.lastAttackerOwner, 3) << seed;
    }
    EXPECT_GT(crewHits, 0);
    EXPECT_GT(passengerHits, 0);

    Carrier untouched{vehicle_, 1, 1, 1};
    untouched.container().crew[0] = SoldierRecord{.desc = &soldier_, .health = 1000, .id = 1};
    untouched.container().crewCount = 1;
    // The second argument is 1 here and 0 in the other calls. With 1 the shot that hurt someone
    // above leaves the lone crew member alone.
    untouched.container().hitOccupants(shot_, 1);
    EXPECT_EQ(untouched.container().crew[0].health, 1000) << "a skipped hit touches nobody";
}

TEST_F(UnitContainerHits, ARecordKilledByAHitIsRemovedAndTheOthersCloseTheGap) {
    Carrier carrier{vehicle_, 0, 3, 1};
    UnitContainer& container = carrier.container();
    for (int32_t i = 0; i < 3; ++i)
        container.passengers[i] =
            SoldierRecord{.desc = &soldier_, .health = 5, .id = static_cast<uint32_t>(i + 1)};
    container.passengerCount = 3;
    shot_.damage = 100;
    syncRandom = 99;
    uint32_t state = 99;
    // There is no crew, so no draw is spent on choosing a side and the first one picks the victim.
    // Its low byte modulo 3 gives a place from 0 to 2.
    const int32_t killed = static_cast<int32_t>(((nextRandom(state) >> 16) & 255) % 3);
    container.hitOccupants(shot_, 0);
    ASSERT_EQ(container.passengerCount, 2);
    std::vector<uint32_t> left;
    for (int32_t i = 0; i < 2; ++i)
        left.push_back(container.passengers[i].id);
    // The ids are the places plus one, so the record in place killed has the id killed + 1. If
    // place 1 is hit, the ids 1 and 3 must remain, in that order.
    std::vector<uint32_t> expected;
    for (uint32_t id = 1; id <= 3; ++id)
        if (id != static_cast<uint32_t>(killed + 1))
            expected.push_back(id);
    EXPECT_EQ(left, expected);
    EXPECT_EQ(container.passengers[2].id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(carrier.unit.ticksSinceHit, 0);
}

TEST_F(UnitContainerOccupants, GroupAmmoSkipsKindsWithoutAmmunitionInTheSlot) {
    SoldierDesc armed{"rifleman", 0};
    armed.ammo1 = 50;
    const SoldierDesc unarmed{"medic", 0};
    Carrier carrier{tank_, 1, 2};
    UnitContainer& container = carrier.container();
    // Only this record may count: 25 of 50 is 50 percent. The medic is in squad 2 as well, but his
    // kind holds no ammunition to take a percentage of. The full rifleman is in squad 4; counting
    // him too would give 75.
    container.crew[0] = SoldierRecord{.desc = &armed, .ammo1 = 25, .squad = 2};
    container.passengers[0] = SoldierRecord{.desc = &unarmed, .ammo1 = 3, .squad = 2};
    container.passengers[1] = SoldierRecord{.desc = &armed, .ammo1 = 50, .squad = 4};
    container.crewCount = 1;
    container.passengerCount = 2;
    int32_t count = 0;
    EXPECT_EQ(container.groupAmmoPercent(0, count, 2), 50);
    EXPECT_EQ(count, 1);
}

// A passenger gunner in a vehicle of owner 0, and an enemy of owner 1 on the same map cell, seen by
// the vehicle's side.
class UnitContainerTargets : public UnitContainerOccupants {
  protected:
    // Prepares all that the target scan reads: the map size, the sides, who is whose enemy, the
    // weapon, the enemy in its map cell and the shooter's position. The members declared below are
    // already built when this body runs.
    UnitContainerTargets() {
        resetUnitRegistry();
        savedMap_ = mapInfo;
        mapInfo.width = 64;
        mapInfo.height = 64;
        playerSideBit[0] = 1;
        playerSideBit[1] = 2;
        // Bit 1 marks owner 1 as an enemy of owner 0. Without it the scan would have no reason to
        // pick the unit.
        playerEnemyMask[0] = 1u << 1;
        gunner_.classFlags |= uint64_t{1} << UDF_GUNER;
        gunner_.soldierWeapon1 = &weapon_;
        weapon_.ammoPerShot = 1;
        weapon_.deadzone = {0, 0};
        enemy_ = createUnit(&enemyDesc_, 1);
        enemy_->cellX = 10;
        enemy_->cellY = 10;
        // Matches the side bit of owner 0, so the enemy counts as seen by the vehicle's side.
        enemy_->seenBy = 1;
        // The scan finds units through the map cells, so setting the unit's own coordinates is not
        // enough; its id has to stand in the cell as well.
        mapGrid.cellUnits[cellIndex(10, 10)] = enemy_->id;
        carrier_.unit.cellX = 10;
        carrier_.unit.cellY = 10;
        // Taken from the unit after its cell is set, because the pixel position follows from the
        // cell.
        g_fireSolution.shooterX = carrier_.unit.pixelX();
        g_fireSolution.shooterY = carrier_.unit.pixelY();
        UnitContainer& container = carrier_.container();
        container.passengers[0] = SoldierRecord{.desc = &gunner_, .ammo1 = 5, .id = 1};
        container.passengerCount = 1;
        // allocate drew a random delay of up to 31, which could put off the scan. Zero lets it run
        // on the first call.
        container.scanCountdown = 0;
    }
    ~UnitContainerTargets() override {
        mapGrid.cellUnits[cellIndex(10, 10)] = 0;
        resetUnitRegistry();
        mapInfo = savedMap_;
        playerEnemyMask[0] = 0;
    }

    MapInfo savedMap_{};
    UnitDescShot weapon_{};
    SoldierDesc gunner_{"guner", 0};
    const SoldierDesc enemyDesc_{"enemy", 0};
    Unit* enemy_ = nullptr;
    // Not armour: an armoured owner would add its extra search reach.
    const FlaggedDesc car_{"car", {UDF_MOVING, UDF_VEHICLE}};
    // Must stay below car_: members are built in the order they are declared, and this one takes
    // the address of that description.
    Carrier carrier_{car_, 0, 1};
};

TEST_F(UnitContainerTargets, AWeaponThatReachesTheEnemyChoosesIt) {
    weapon_.range = {64, 0};
    carrier_.container().choosePassengerTargets();
    EXPECT_EQ(carrier_.container().targets[0], enemy_);
    EXPECT_EQ(carrier_.unit.state & UNIT_NO_ENEMY_NEAR, 0) << "an enemy is near";
    EXPECT_GT(carrier_.container().scanCountdown, 0) << "the next scan waits";
}

// The two questions differ at a reach of zero. The enemy is in the same cell, so passengersInRange
// counts the gunner as in range, yet choosing a target gives him none.
TEST_F(UnitContainerTargets, AReachOfNothingFindsNoTarget) {
    weapon_.range = {0, 0}; // the enemy stands at distance 0, inside the window 0..0
    carrier_.container().choosePassengerTargets();
    EXPECT_EQ(carrier_.container().targets[0], nullptr);
    EXPECT_EQ(carrier_.container().passengersInRange(0, false), 1u)
        << "distance 0 is within a window of 0..0";
}

// Enemies at the four corners of a rectangle around the vehicle score alike: the scan takes the square's
// rows from the bottom, each row from the right and each cell's chain from its last unit, so the last
// unit on the lower right corner wins. Squares narrower and wider than a row's eight-cell loads, and
// corners on every lane of them.
TEST_F(UnitContainerTargets, OfEqualScoresTheLastUnitOfTheLowerRightCornerIsChosen) {
    struct Case {
        int32_t range; // pixels: the square is range / 16 + 1 cells wide
        int32_t across, down;
    };
    // Within reach of every corner (an octagonal distance of at most the range), on a map whose
    // right part holds the square's last eight-cell load.
    const Case cases[] = {{100, 1, 1}, {100, 2, 1}, {300, 1, 3},  {300, 5, 4},  {300, 8, 1}, {700, 2, 2},
                          {700, 7, 4}, {700, 9, 3}, {700, 15, 5}, {700, 19, 2}, {700, 21, 1}};
    // Leaves room for the widest offset on the map of 64 cells: 30 - 21 = 9 and 30 + 21 = 51.
    constexpr int32_t AT = 30;
    carrier_.unit.cellX = AT;
    carrier_.unit.cellY = AT;
    // The fixture worked this position out for the old cell, so it has to follow the vehicle to
    // the new one.
    g_fireSolution.shooterX = carrier_.unit.pixelX();
    g_fireSolution.shooterY = carrier_.unit.pixelY();
    for (const Case& c : cases) {
        weapon_.range = {c.range, 0};
        std::vector<Unit*> placed;
        const auto place = [&](int32_t x, int32_t y) {
            Unit* enemy = createUnit(&enemyDesc_, 1);
            enemy->cellX = static_cast<int16_t>(x);
            enemy->cellY = static_cast<int16_t>(y);
            enemy->seenBy = 1;
            // The newest at the head of the cell's chain, as units enter cells.
            uint16_t& first = mapGrid.cellUnits[cellIndex(x, y)];
            enemy->nextInCell = unitById(first);
            first = enemy->id;
            placed.push_back(enemy);
            return enemy;
        };
        place(AT + c.across, AT + c.down);
        // The second unit in this corner goes to the head of the chain, so its nextInCell is the
        // one placed just before it. That one is the last of the chain and should win.
        Unit* last = place(AT + c.across, AT + c.down)->nextInCell;
        place(AT - c.across, AT + c.down);
        place(AT + c.across, AT - c.down);
        place(AT - c.across, AT - c.down);
        UnitContainer& container = carrier_.container();
        // The container is used for all the cases, and a scan leaves a target and a new countdown
        // behind. Without the reset the next case could skip its scan and keep the old choice.
        container.targets[0] = nullptr;
        container.scanCountdown = 0;
        container.choosePassengerTargets();
        EXPECT_EQ(container.targets[0], last) << c.range << ": " << c.across << "," << c.down;
        // The cells are emptied and the units deleted after each case, since otherwise the corners
        // of one case would be candidates in the next.
        for (Unit* enemy : placed) {
            mapGrid.cellUnits[cellIndex(enemy->cellX, enemy->cellY)] = 0;
            deleteUnit(*enemy, true);
        }
    }
}

TEST_F(UnitContainerOccupants, TheMedicMarkGoesWhenATickFindsNoMedicWithSupplies) {
    SoldierDesc medic{"medic", 0};
    medic.classFlags |= uint64_t{1} << UDF_GUNER | uint64_t{1} << UDF_MEDIC;
    Carrier carrier{tank_, 0, 2};
    UnitContainer& container = carrier.container();
    Walker boarding{medic};
    // One unit of supplies is enough to count; board carries it into the record, where the test
    // later sets it to zero.
    boarding.unit.ammo2 = 1;
    container.board(&boarding.unit);
    ASSERT_EQ(container.hasMedic, 1) << "a medic aboard sets the mark";
    container.tick();
    EXPECT_EQ(container.hasMedic, 1) << "a medic with supplies keeps it";
    container.passengers[0].ammo2 = 0;
    EXPECT_EQ(container.hasMedic, 1) << "running out changes nothing until the next tick";
    // The mark is worked out again on a tick and not when supplies are used up, so between the two
    // it can still be set although nobody has supplies left.
    container.tick();
    EXPECT_EQ(container.hasMedic, 0);
}

} // namespace

// A gun vehicle whose alternative mode (the closed combat state) the test sets.
class ClosableVehicle : public Unit {
  public:
    bool altModeOn() override { return closed; }
    bool closed = false;
};

TEST_F(UnitContainerHits, TheCrewOfAGunVehicleIsExposedOnlyWhileItsAlternativeModeIsOff) {
    // The hull stops the whole shot: only an exposed crew member is hurt, through the open-hatch table.
    FlaggedDesc gunVehicle{"tank", {UDF_VEHICLE, UDF_ARMOUR, UDF_GUN_VEHICLE}};
    initProtectionTable(gunVehicle.protection);
    initProtectionTable(vehicle_.protection);
    // Only the two hull tables are closed. The soldier's armour and the open-hatch table keep the
    // entries of the fixture that let the shot through, so harm can only come by way of the hatch.
    for (int32_t column = 0; column < PROTECTION_ENTRIES; ++column) {
        gunVehicle.protection[0][column] = {0, 0};
        vehicle_.protection[0][column] = {0, 0};
    }
    const struct {
        const char* name;
        const UnitDesc* desc;
        bool closed;
        // Expected only in the first row: an open gun vehicle uses the hatch table, and the whole
        // shot passes. The other two use the hull table, which stops it, so the health stays at
        // 1000.
        bool hurt;
    } cases[] = {
        {"open gun vehicle: the crew stand in the open", &gunVehicle, false, true},
        {"closed gun vehicle: the crew sit inside", &gunVehicle, true, false},
        {"any other vehicle: the crew sit inside", &vehicle_, false, false},
    };
    for (const auto& c : cases) {
        ClosableVehicle owner;
        owner.desc = c.desc;
        owner.closed = c.closed;
        // One crew place and no passengers, so the hit can only go to the crew member whatever the
        // draw gives.
        owner.container.allocate(&owner, 1, 0);
        owner.container.crew[0] = SoldierRecord{.desc = &soldier_, .health = 1000, .id = 1};
        owner.container.crewCount = 1;
        syncRandom = 7;
        owner.container.hitOccupants(shot_, 0);
        EXPECT_EQ(owner.container.crew[0].health < 1000, c.hurt) << c.name;
    }
}
