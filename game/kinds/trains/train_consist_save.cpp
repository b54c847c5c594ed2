// The train consists in a savegame: written in list order, made anew in the same order.
#include "engine/log/debug_log.h"
#include "game/flow/depot_arrival.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/kinds/kinds.h"
#include "game/kinds/kinds_save.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/units/unit_registry.h"

namespace {

uint32_t countConsists() {
    uint32_t count = 0;
    for (const TrainConsist* consist = trainConsists; consist != nullptr; consist = consist->next)
        ++count;
    return count;
}

// The wagon a saved key names; null when the key names nothing, a unit that is no wagon, or a wagon
// whose own record does not put it in this consist (freeing it would then leave the consist pointing
// at it).
HugeUnit* relocatedWagon(uint32_t key, const TrainConsist* consist) {
    auto* wagon = dynamic_cast<HugeUnit*>(relocatedUnit(key));
    return wagon != nullptr && wagon->consist == consist ? wagon : nullptr;
}

// After a refused relocation no wagon and no consist point at each other any more, so that freeing
// either never reaches into the other (a consist whose head is unknown would be freed by its first
// wagon to go while the others still point at it).
void detachAllWagons() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (auto* wagon = dynamic_cast<HugeUnit*>(unit)) {
            wagon->consist = nullptr;
            wagon->ahead = nullptr;
            wagon->behind = nullptr;
        }
    }
    for (TrainConsist* consist = trainConsists; consist != nullptr; consist = consist->next)
        consist->head = consist->tail = nullptr;
}

} // namespace

bool saveTrainConsists(SaveOut& out) {
    out.u32(countConsists());
    uint32_t key = 1;
    for (const TrainConsist* consist = trainConsists; consist != nullptr; consist = consist->next, ++key) {
        out.u32(key);
        out.u32(depotArrivalSaveKey(consist->arrival));
        out.u32(unitSaveKey(consist->head));
        out.u32(unitSaveKey(consist->tail));
        out.u32(consist->direction);
        out.u32(consist->stopPoint());
        out.i32(consist->speed);
        out.i32(consist->maxSpeed);
        out.i32(consist->acceleration);
    }
    return out.ok();
}

bool loadTrainConsists(SaveIn& in) {
    freeTrainConsists();
    const uint32_t count = in.u32();
    // Every consist has a wagon of its own, and every wagon is a unit read before.
    if (!in.within(count, static_cast<uint32_t>(saveRelocators().units.count()), "train consist count"))
        return false;
    if (!saveRelocators().consists.init(static_cast<int32_t>(count)))
        return in.refuse("no memory for the train consists");
    // Each new consist goes behind the last one, so the list comes back in the saved order.
    TrainConsist** tail = &trainConsists;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = in.u32();
        TrainConsist* consist = TrainConsist::create(*tail, TRAIN_TOWARD_INCREASING_X);
        if (consist == nullptr)
            return in.refuse("no memory for the train consists");
        tail = &consist->next;
        consist->savedArrival = in.u32();
        consist->savedHead = in.u32();
        consist->savedTail = in.u32();
        const uint32_t direction = in.u32();
        const uint32_t stopPoint = in.u32();
        consist->speed = in.i32();
        consist->maxSpeed = in.i32();
        consist->acceleration = in.i32();
        if (!in.within(direction, TRAIN_AXIS_MASK, "train direction"))
            return false;
        consist->direction = direction;
        consist->stopX = static_cast<uint16_t>(stopPoint);
        consist->stopY = static_cast<uint16_t>(stopPoint >> 16);
        saveRelocators().consists.set(static_cast<int32_t>(i), key, consist);
    }
    return in.ok();
}

bool relocateTrainConsists() {
    bool ok = true;
    for (TrainConsist* consist = trainConsists; consist != nullptr; consist = consist->next) {
        consist->arrival = relocatedDepotArrival(consist->savedArrival);
        consist->head = relocatedWagon(consist->savedHead, consist);
        consist->tail = relocatedWagon(consist->savedTail, consist);
        ok = ok && consist->head != nullptr && consist->tail != nullptr;
        consist->savedArrival = consist->savedHead = consist->savedTail = 0;
    }
    if (!ok) {
        logf("%s: savegame refused: a train consist names no wagon of its own\n", SaveGame::SAVER_TAG);
        detachAllWagons();
    }
    return ok;
}
