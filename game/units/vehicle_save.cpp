// The vehicle part of a unit's savegame record and the relocation every vehicle class starts with.
#include "game/flow/savegame.h"
#include "game/units/unit_save_records.h"
#include "game/units/vehicle.h"

// The record has no field tags, so the order and width of these writes are the format.
// loadVehiclePart must read them back in the same sequence, and a change here needs the same
// change there.
void Vehicle::saveVehiclePart(SaveOut& out) const {
    out.u8(body);
    out.u8(wanted);
    out.u8(turnDelay);
    saveFootprint(footprint, out);
    plannedRoute.save(out);
    goal.save(out);
    out.i16(waypointX);
    out.i16(waypointY);
    out.u16(runOverCounter);
}

void Vehicle::loadVehiclePart(SaveIn& in) {
    body = in.u8();
    wanted = in.u8();
    turnDelay = in.u8();
    // A failed footprint is only remembered at this point: the route, goal and later fields are
    // still read, so the input stands at the end of this part for whatever follows.
    const bool footprintRead = loadFootprint(footprint, in, "a vehicle's");
    plannedRoute.load(in);
    goal.load(in);
    waypointX = in.i16();
    waypointY = in.i16();
    runOverCounter = in.u16();
    // Directions and modes index the movement's tables.
    if (!footprintRead || !in.within(body, BODY_DIRECTIONS - 1, "a vehicle's body direction") ||
        !in.within(wanted, BODY_DIRECTIONS - 1, "a vehicle's wanted direction"))
        footprint.clear();
}

void Vehicle::saveMotionTail(SaveOut& out) const {
    out.u8(disabled);
    out.u8(curvePrev);
    out.u8(curveDir);
    out.u8(curvePoint);
    out.u8(reversing);
}

void Vehicle::loadMotionTail(SaveIn& in) {
    disabled = in.u8();
    curvePrev = in.u8();
    curveDir = in.u8();
    curvePoint = in.u8();
    reversing = in.u8();
    // The two curve directions are used as a pair, so one bad value resets both to standing.
    if (!in.within(curvePrev, FOOTPRINT_STANDING, "a vehicle's movement curve") ||
        !in.within(curveDir, FOOTPRINT_STANDING, "a vehicle's movement curve"))
        curvePrev = curveDir = FOOTPRINT_STANDING;
}

// The goal is relocated only after the common part succeeded.
bool Vehicle::relocateVehiclePart() {
    if (!relocateCommon())
        return false;
    goal.relocate();
    return true;
}

// The saved references are dropped even when relocation fails.
bool Vehicle::relocate() {
    const bool relocated = relocateVehiclePart();
    savedRefs.reset();
    return relocated;
}
