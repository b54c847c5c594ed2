// The lorry's body: set-up, the tick, its work sound, its switch, its departure and death, the targets
// it drops, and the small measures its orders share.
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/transport_draw.h"
#include "game/units/fire_solution.h"
#include "game/units/unit_registry.h"
#include "game/view/sound_ref.h"
#include "game/world/desc/transport_desc.h"

namespace {
constexpr int32_t QUARTER_TURN = 8;
constexpr int32_t HALF_TURN = 16;
constexpr int32_t WORK_TICK = 256; // the work timer counts 1/256 ticks
} // namespace

void GruzUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
    static_cast<void>(randomScanDelay(rescanCountdown));
    workTimer = 0;
    target = nullptr;
    for (GruzWorker& worker : workers)
        worker = GruzWorker{};
    screenRecord = GruzScreenRecord{};
    waitService = 0;
    waitToZone = 0;
    waitRandomMove = 0;
    craterTimer = 0;
    noAutoCrater = 1;
}

void GruzUnit::tick() {
    Vehicle::tick();
    stepMovement();
    if (rescanCountdown > 0)
        --rescanCountdown;
    if (workTimer > 0)
        workTimer -= WORK_TICK;
    // The work of this tick shows the workers again.
    for (GruzWorker& worker : workers)
        worker.animation = GRUZ_WORKER_NOT_SHOWN;
    processOrders();
}

const SoundRef* GruzUnit::loopSound() {
    const bool working =
        workers[0].animation != GRUZ_WORKER_NOT_SHOWN || workers[1].animation != GRUZ_WORKER_NOT_SHOWN;
    if (!working)
        return Vehicle::loopSound();
    const GruzDesc& d = gruzDesc();
    const SoundRef* sound = nullptr;
    switch (order) {
    case ORDER_RELOAD:
        sound = &d.reloadSound;
        break;
    case ORDER_FIXMOST:
        sound = &d.fixBridgeSound;
        break;
    case ORDER_BUILD1:
    case ORDER_BUILD2:
        sound = &d.buildObstacleSound;
        break;
    case ORDER_BUILD3:
        sound = &d.buildPontoonSound;
        break;
    default:
        // The idle service and the crater work show the workers without a sound of their own.
        return Vehicle::loopSound();
    }
    return sound->scheme != nullptr ? sound : Vehicle::loopSound();
}

void GruzUnit::setAltMode(bool on) {
    noAutoCrater = on ? 1 : 0;
}

void GruzUnit::takeOffMap(bool quiet) {
    hideGruzFromScreen(*this);
    Vehicle::takeOffMap(quiet);
}

void GruzUnit::die(uint32_t flags, uint32_t killerOwner) {
    for (GruzWorker& worker : workers)
        worker.animation = GRUZ_WORKER_NOT_SHOWN;
    Vehicle::die(flags, killerOwner);
}

void GruzUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    if (unit != nullptr && unit == target) {
        target = nullptr;
        rescanCountdown = 0;
    }
    Vehicle::onUnitChangedSides(unit, newOwner, newId);
}

void GruzUnit::forgetUnit(Unit* unit) {
    if (unit != nullptr && unit == target) {
        target = nullptr;
        rescanCountdown = 0;
    }
    Vehicle::forgetUnit(unit);
}

int32_t GruzUnit::idle() {
    // Vehicle::idle makes the current cell the order point: the home the idle lorry comes back to.
    return Vehicle::idle();
}

int32_t GruzUnit::broadsideFor(int32_t direction) const {
    const int32_t turn = (direction - body) & (BODY_DIRECTIONS - 1);
    const int32_t wantedDirection = turn < HALF_TURN ? direction - QUARTER_TURN : direction + QUARTER_TURN;
    return wantedDirection & (BODY_DIRECTIONS - 1);
}

int32_t GruzUnit::buildTime(int32_t kind) const {
    const GruzDesc& d = gruzDesc();
    const ValuePair& time = kind == 0 ? d.ez1BuildTime : kind == 1 ? d.ez2BuildTime : d.pontBuildTime;
    return skillValue(time.base, time.spread) * WORK_TICK;
}
