// The crew container's layout: a container, a record and a fire timer made anew are empty, whatever
// the memory under them held before.
#include "game/units/unit_container.h"

#include <gtest/gtest.h>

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

} // namespace
