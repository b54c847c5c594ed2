#pragma once
// What the unit core tests share: a unit class whose operations the test scripts and records, its
// description, and a fixture with an empty registry and a fresh order pool.
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the test units did, in order, as "label:event" lines.
extern std::vector<std::string> g_unitEvents;

class TestUnit : public Unit {
  public:
    explicit TestUnit(std::string unitLabel) : label(std::move(unitLabel)) {}
    ~TestUnit() override;

    void tick() override;
    void tickDead() override;
    bool startOrder() override;
    bool runOrder(UnitOrder current) override;
    void forgetUnit(Unit* unit) override;
    void revealFog() override;
    void die(uint32_t flags, uint32_t killerOwner) override;
    void onPlayerRemoved(uint32_t player) override;
    void putOnMap() override;
    void takeOffMap(bool quiet) override;
    void sayEvent(int32_t event, int32_t nation) override;
    void forgetPlane(Avia* plane) override;
    int32_t changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) override;

    std::string label;
    std::function<void(TestUnit&)> onTick;                     // the tick's work; none by default
    std::function<bool(TestUnit&)> onStart;                    // startOrder's answer; refuses by default
    std::function<bool(TestUnit&, UnitOrder)> onRun;           // runOrder's answer; finishes by default
    std::function<int32_t(TestUnit&, int32_t)> onChangeHealth; // changeHealth's answer; 0 by default
    std::function<void(TestUnit&)> onPlayerGone;               // onPlayerRemoved's work; none by default
    bool* destroyed = nullptr;                                 // set true by the destructor
};

// A unit description whose units are TestUnits labelled by the description name and a serial number.
class TestUnitDesc : public UnitDesc {
  public:
    explicit TestUnitDesc(const char* descName) : UnitDesc(descName) {}
    Unit* createUnit() const override;
    mutable int made = 0;
};

class UnitCoreTest : public ::testing::Test {
  protected:
    UnitCoreTest();
    ~UnitCoreTest() override;

    // Creates and registers a unit of the test description; asserts that it was made.
    TestUnit& make(uint32_t owner);

    TestUnitDesc desc_{"tank"};
};
