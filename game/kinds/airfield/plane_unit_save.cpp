// The plane unit's savegame record, after the vehicle part: u32 ground speed, i32 airfield (-1 none),
// i32 parking place (-1 none), u32 runway hold, u32 turnaround, u32 taxi phase, 25 x u32 the masks the
// footprint put on the occupancy grid, u8 the computer player's wait, then the blocked flag of the
// last standing test, which other units read until the plane's next tick clears it.
#include "game/flow/savegame.h"
#include "game/kinds/airfield/plane_unit.h"
#include "game/world/map/airfields.h"

bool PlaneUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveVehiclePart(out);
    saveMotionTail(out);
    out.u32(groundSpeed);
    out.i32(airfield);
    out.i32(parking);
    out.u32(runwayHold);
    out.u32(turnaround);
    out.u32(taxiPhase);
    for (const uint32_t mask : footprintMasks)
        out.u32(mask);
    out.u8(aiZoneMoveWait);
    out.u8(wayBlocked ? 1 : 0);
    return out.ok();
}

bool PlaneUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadVehiclePart(in);
    loadMotionTail(in);
    groundSpeed = in.u32();
    airfield = in.i32();
    parking = in.i32();
    runwayHold = in.u32();
    turnaround = in.u32();
    taxiPhase = in.u32();
    for (uint32_t& mask : footprintMasks)
        mask = in.u32();
    aiZoneMoveWait = in.u8();
    const uint8_t blocked = in.u8();
    wayBlocked = blocked != 0;
    // The airfield and its parking place index the airfields' tables (-1: none).
    if (!in.within(static_cast<uint32_t>(airfield) + 1u, AIRFIELD_COUNT, "a plane unit's airfield") ||
        !in.within(static_cast<uint32_t>(parking) + 1u, AIRFIELD_PARKING_PLACES,
                   "a plane unit's parking place") ||
        !in.within(runwayHold, PLANE_RUNWAY_TAKE_OFF, "a plane unit's runway hold") ||
        !in.within(blocked, 1, "a plane unit's blocked flag"))
        return false;
    return in.ok();
}
