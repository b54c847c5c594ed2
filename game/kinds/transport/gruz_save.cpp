// The lorry's savegame record, after the vehicle part:
//
//   u32 the served unit's key      u16 its rescan countdown     i32 the work timer
//   4 x i16 the two workers' offsets (x, y of the first, x, y of the second)
//   u8, u8 the workers' facings     2 x (u8 animation (255 hidden), u8 progress) of the workers
//   u8, u8, u16 the computer player's service, return and random-move waits
//   u8 the crater switch (1: no search)
//   i32 the crater countdown, which a crater's filling counts down over ticks
#include "game/flow/savegame.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/unit_save_records.h"

namespace {

// Where the served unit's key waits in the unit's saved references until relocation.
constexpr int TARGET_REF = 0;

} // namespace

bool GruzUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveVehiclePart(out);
    saveMotionTail(out);
    out.u32(unitSaveKey(target));
    ScanCountdown{rescanCountdown}.save(out);
    out.i32(workTimer);
    for (const GruzWorker& worker : workers) {
        out.i16(worker.x);
        out.i16(worker.y);
    }
    for (const GruzWorker& worker : workers)
        out.u8(worker.sector);
    for (const GruzWorker& worker : workers)
        BytePair{worker.animation, worker.progress}.save(out);
    out.u8(waitService);
    out.u8(waitToZone);
    out.u16(waitRandomMove);
    out.u8(noAutoCrater);
    out.i32(craterTimer);
    return out.ok();
}

bool GruzUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadVehiclePart(in);
    loadMotionTail(in);
    target = nullptr;
    savedRefs->kindRefs[TARGET_REF] = in.u32();
    ScanCountdown scan;
    scan.load(in);
    rescanCountdown = scan.ticks;
    workTimer = in.i32();
    for (GruzWorker& worker : workers) {
        worker.x = in.i16();
        worker.y = in.i16();
    }
    for (GruzWorker& worker : workers)
        worker.sector = in.u8();
    for (GruzWorker& worker : workers) {
        BytePair pair;
        pair.load(in);
        worker.animation = pair.first;
        worker.progress = pair.second;
    }
    waitService = in.u8();
    waitToZone = in.u8();
    waitRandomMove = in.u16();
    noAutoCrater = in.u8();
    craterTimer = in.i32();
    return in.ok();
}

bool GruzUnit::relocate() {
    const bool relocated = relocateVehiclePart();
    if (relocated && savedRefs != nullptr)
        target = relocatedUnit(savedRefs->kindRefs[TARGET_REF]);
    savedRefs.reset();
    return relocated;
}
