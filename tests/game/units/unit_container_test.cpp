// The crew container's layout: a container, a record and a fire timer made anew are empty, whatever
// the memory under them held before.
#include "game/units/unit_container.h"

#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <cstring>
#include <new>

namespace {

constexpr unsigned char GARBAGE = 0xA5;

// Makes a T in memory that was filled with garbage, so that a field without its initialiser shows.
template <typename T> struct OnGarbage {
    OnGarbage() {
        std::memset(storage, GARBAGE, sizeof storage);
        object = new (storage) T;
    }
    ~OnGarbage() { object->~T(); }

    alignas(T) unsigned char storage[sizeof(T)];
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
    EXPECT_EQ(*record.object, SoldierRecord{});
    EXPECT_EQ(record.object->desc, nullptr);
    EXPECT_EQ(record.object->id, SOLDIER_RECORD_ID_NONE);
    EXPECT_EQ(record.object->morale, 0);

    OnGarbage<FireTimer> timer;
    EXPECT_EQ(timer.object->timer, 0);
    EXPECT_EQ(timer.object->burst, 0);
}

std::string tagOf(const void* block) {
    return std::string(KZ_mem_tag(block), MEM_TAG_SIZE);
}

std::string paddedTag(const char* tag) {
    std::string text(tag);
    text.resize(MEM_TAG_SIZE, ' ');
    return text;
}

TEST(UnitContainer, AllocateMakesZeroedTaggedArraysForItsCapacitiesAndDrawsAScanDelay) {
    Unit owner;
    UnitContainer container;
    syncRandom = 12345;
    uint32_t expectedState = 12345;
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
    EXPECT_EQ(tagOf(container.crew), paddedTag(CONTAINER_CREW_TAG));
    EXPECT_EQ(tagOf(container.passengers), paddedTag(CONTAINER_PASSENGERS_TAG));
    EXPECT_EQ(tagOf(container.targets), paddedTag(CONTAINER_TARGETS_TAG));
    EXPECT_EQ(tagOf(container.animShots), paddedTag(CONTAINER_ANIM_SHOTS_TAG));
    EXPECT_EQ(tagOf(container.animDirs), paddedTag(CONTAINER_ANIM_DIRS_TAG));
    EXPECT_EQ(tagOf(container.fireTimers), paddedTag(CONTAINER_FIRE_TIMERS_TAG));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(container.crew[i], SoldierRecord{}) << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(container.passengers[i], SoldierRecord{}) << i;
        EXPECT_EQ(container.targets[i], nullptr) << i;
        EXPECT_EQ(container.animShots[i], 0) << i;
        EXPECT_EQ(container.animDirs[i], 0) << i;
        EXPECT_EQ(container.fireTimers[i], FireTimer{}) << i;
    }
    container.release();
}

TEST(UnitContainer, AllocateMakesNoArraysForNoPlaces) {
    Unit owner;
    UnitContainer container;
    container.allocate(&owner, 0, 0);
    EXPECT_EQ(container.owner, &owner);
    EXPECT_EQ(container.crew, nullptr);
    EXPECT_EQ(container.passengers, nullptr);
    EXPECT_EQ(container.targets, nullptr);
    EXPECT_EQ(container.animShots, nullptr);
    EXPECT_EQ(container.animDirs, nullptr);
    EXPECT_EQ(container.fireTimers, nullptr);
    container.allocate(&owner, 1, 0); // a container without passenger places still gets its crew
    EXPECT_NE(container.crew, nullptr);
    EXPECT_EQ(container.passengers, nullptr);
    container.release();
}

TEST(UnitContainer, ReleaseFreesTheArraysAndEmptiesTheContainer) {
    Unit owner;
    UnitContainer container;
    container.allocate(&owner, 1, 4);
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
    container.release(); // a second release finds nothing to free
}

TEST(UnitContainer, FindByIdSearchesPassengersFirstThenCrewNumberedFrom100) {
    Unit owner;
    UnitContainer container;
    container.allocate(&owner, 3, 3);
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
    const Case cases[] = {{7, true, 0},    {9, true, 1},    {5, true, 100},
                          {11, false, -1}, {13, false, -1}, {42, false, -1}};
    for (const Case& c : cases) {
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
    struct Case {
        const char* name;
        std::vector<const UnitDesc*> aboard;
        int32_t capacity;
        const UnitDesc* boarding;
        uint32_t ownerOfVehicle;
        int32_t answer;
    };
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
        vehicle.container.allocate(&vehicle, 0, c.capacity);
        for (const UnitDesc* desc : c.aboard)
            vehicle.container.passengers[vehicle.container.passengerCount++].desc = desc;
        Unit boarding;
        boarding.desc = c.boarding;
        EXPECT_EQ(vehicle.container.canBoard(&boarding), c.answer) << c.name;
        EXPECT_EQ(vehicle.container.canBoard(nullptr), ACTION_POSSIBLE) << c.name;
    }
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
    EXPECT_EQ(vehicle.container.usedPassengerSpace(), 8);
}

} // namespace
