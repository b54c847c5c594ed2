// The end-to-end program's own hook into the game module: before the first world tick of the demo
// mission it brings a train onto the railway and a gunboat onto the river, as the depot arrival will
// bring them, and says so in the session's log. Everything else is the game module as the host loads it.
#include "engine/frame/module_chain.h"
#include "engine/log/debug_log.h"
#include "game/kinds/trains/train_consist.h"
#include "game/session/session.h"
#include "tests/e2e/train_show/train_show.h"
#include "tools/trains/train_placer.h"

namespace {
bool g_placed = false;

uint32_t placeTrainAndShip() {
    if (g_placed || !session.startCompleted)
        return 1;
    g_placed = true;
    const TrainConsist* train =
        placeTrain({"loco", "gunwagon", "carriage"}, TRAIN_SHOW_TRAIN_OWNER, TRAIN_SHOW_TRAIN_HEAD_X,
                   TRAIN_SHOW_TRAIN_Y, TRAIN_TOWARD_INCREASING_X);
    const TrainConsist* ship = placeTrain({"gunboat"}, TRAIN_SHOW_SHIP_OWNER, TRAIN_SHOW_SHIP_X,
                                          TRAIN_SHOW_SHIP_Y, TRAIN_TOWARD_INCREASING_X);
    logf("train show: train %s, ship %s\n", train != nullptr ? "placed" : "not placed",
         ship != nullptr ? "placed" : "not placed");
    return 1;
}

// Before the session's own frame, so that the first world tick already has them.
StaticHook g_placeHook(&moduleChains.playChain, SESSION_PRIORITY - 1, placeTrainAndShip);
} // namespace
