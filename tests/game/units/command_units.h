#pragma once
// What the group and aircraft command tests share: a unit whose answers to the commands' questions
// the test sets and whose questions it records, its descriptions, a scripted flying plane, and a
// fixture with an open map, three players and empty registries.
#include "game/kinds/avia.h"
#include "game/units/unit.h"
#include "game/units/unit_group.h"
#include "game/world/desc/unit_desc.h"

#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// One question a unit was asked.
struct AskedAction {
    int32_t action;
    int32_t x;
    int32_t y;
    ActionTarget target;
};

class CommandUnit : public Unit {
  public:
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override;
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t classifyTarget(const TargetQuery& query) override;
    int32_t performOnTarget(const TargetQuery& query, int32_t action) override;
    void approachCell(int32_t x, int32_t y, int32_t kind, int32_t& cx, int32_t& cy) override;
    void setAltMode(bool on) override;
    const SoundRef* orderAckSound(int32_t skill, UnitOrder ackOrder) override;

    std::map<int32_t, int32_t> can;     // action -> canDoAction's answer; 0 for others
    std::map<int32_t, int32_t> costs;   // action -> actionCost's answer; ACTION_COST_NO_COMMANDS for others
    std::map<Unit*, int32_t> hitchCost; // actionCost of action 7 per gun, before costs
    int32_t meaning = 0;                // classifyTarget's answer
    bool performs = true;               // performOnTarget's answer
    int32_t approachX = 0, approachY = 0;
    int32_t altMode = -1; // last setAltMode, -1 none
    std::vector<AskedAction> asked;
    std::vector<UnitOrder> ackAsked; // orders whose acknowledgement the unit was asked for
    std::vector<int32_t> performedAs;
};

class CommandDesc : public UnitDesc {
  public:
    CommandDesc(const char* descName, std::initializer_list<int> flagBits);
    Unit* createUnit() const override;
};

// A flying plane whose answers the test sets and whose operations it records, in order.
class FakePlane : public Avia {
  public:
    void clearOrders() override;
    void queueReturn() override;
    void pushOrder(uint32_t kind, int32_t x, int32_t y, Unit* target) override;
    void dropLastOrder() override;
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override;
    int32_t defaultAction(int32_t x, int32_t y, Unit* target, uint32_t flags) override;

    struct Order {
        uint32_t kind;
        int32_t x;
        int32_t y;
        Unit* target;
        bool operator==(const Order&) const = default;
    };
    std::vector<Order> orders; // the plane's queue; a return order is kind 1
    std::map<int32_t, int32_t> can;
    int32_t meaning = 0; // defaultAction's answer
    std::vector<std::string> calls;
};

// A queued order of a unit.
struct QueuedOrder {
    UnitOrder order;
    uint32_t argument1;
    uint32_t argument2;
    bool operator==(const QueuedOrder&) const = default;
};
std::vector<QueuedOrder> queuedOrders(const Unit& unit);
void PrintTo(const QueuedOrder& order, std::ostream* os);

class CommandTest : public ::testing::Test {
  protected:
    CommandTest();
    ~CommandTest() override;

    // Empties the units, planes, march groups, orders and airfields and sets up the players again:
    // each case of a table starts from here.
    void reset();

    // A unit of the description for the owner in the cell of the text map, command-selected unless
    // said otherwise.
    CommandUnit& make(const CommandDesc& desc, uint32_t owner, MapCell cell, bool selected = true);
    // A plane of the owner in the plane list.
    FakePlane& plane(uint32_t owner, bool selected = true, int32_t health = 100);

    TextMap map_;
    CommandDesc soldier_{"rifleman", {UDF_WALKER, UDF_SOLDIER}};
    CommandDesc tank_{"tank", {UDF_MOVING, UDF_VEHICLE, UDF_ARMOUR, UDF_TANK}};
    CommandDesc gun_{"atg", {UDF_MOVING, UDF_VEHICLE, UDF_GUN, UDF_ATG}};
    std::vector<std::unique_ptr<FakePlane>> planes_;
};

// Owners of the fixture: 0 the local player, 1 its ally, 2 its enemy.
constexpr uint32_t OWNER_LOCAL = 0;
constexpr uint32_t OWNER_ALLY = 1;
constexpr uint32_t OWNER_ENEMY = 2;
