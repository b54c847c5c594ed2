#pragma once
// The demo battle with every kind in action at once, for the whole-game savegame test and the
// savegame fuzz seeds: the demo mission, with a train on the railway and a gunboat on the river placed
// before the first tick as the depot arrival will bring them, and the local player's orders given as
// the interface gives them (the selection and the command queue), so that at one moment
//   - a plane of the player's reconnaissance group is in the air on its sortie,
//   - the van has the north anti-tank gun hitched and tows it,
//   - the player's soldiers storm a farmhouse that the enemy holds,
//   - the train runs along its railway.
//
// The enemy never goes into a house by itself (its computer player does not garrison), and single
// play commands only the local player's units, so the mission of this battle lets the squad of the
// north bank's first farmhouse go over to the enemy: a script of its own, added to the demo's, gives
// that squad's group to the enemy once the player has sent it into the farmhouse. The garrison, the
// house with it, is the enemy's from then on; the player's carrier then unloads its riflemen into the
// house, and they storm it. That squad has fired its last rounds (its units file says so): a garrison
// that shoots kills the stormers before they reach the door.
#include <climits>
#include <cstdint>
#include <string>

class HostedSession;

// The demo folder with this battle's mission: the demo's, the farmhouse squad without ammunition and
// the defection script added to the scripts. False, with a reason, when a file cannot be written.
[[nodiscard]] bool writeDemoActionFolder(const std::string& folder, std::string& error);

// What of the battle's action is under way now.
struct DemoActionState {
    bool planeFlying = false;  // a plane of the local player is in the air
    bool gunTowed = false;     // the van has the anti-tank gun hitched and is moving
    bool houseStormed = false; // the local player's soldiers storm the farmhouse the enemy holds
    bool trainMoving = false;  // the train runs

    bool all() const { return planeFlying && gunTowed && houseStormed && trainMoving; }
    // The names of what is not under way, for a failure message; empty when all is.
    std::string missing() const;
};

// The state of the running session's battle.
DemoActionState demoActionState();

// The local player's part of the battle: the train and the gunboat placed once the session has
// started, and the orders given before each tick as their moment comes.
class DemoActionOrders {
  public:
    // Places the train and the gunboat; call once the session has started, before its first tick.
    // False, with a reason, when they cannot be placed.
    [[nodiscard]] bool begin(std::string& error);
    // Gives the orders that are due; call before each tick. False, with a reason, once an order
    // cannot be given (a unit the orders need is missing, the queue refused it).
    [[nodiscard]] bool beforeTick(std::string& error);

  private:
    int32_t tick_ = 0;
    bool ordersGiven_ = false;
    bool stormSent_ = false;
    int32_t trainLeg_ = 0;
    int32_t vanLeg_ = 0;
    int32_t trainOrderTick_ = INT32_MIN / 2;
    int32_t vanOrderTick_ = INT32_MIN / 2;
};

// The ticks within which everything is under way, from the session's start.
constexpr int32_t DEMO_ACTION_TICK_LIMIT = 2000;

// Plays the started session's battle until everything is under way, at most DEMO_ACTION_TICK_LIMIT
// ticks, giving the orders before each tick. False, with a reason, when an order fails or something is
// still not under way at the limit.
[[nodiscard]] bool playDemoActionUntilUnderWay(HostedSession& host, DemoActionOrders& orders,
                                               std::string& error);
