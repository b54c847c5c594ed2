/*
 * Writes small groups of unit fields to a savegame and reads them back as bare values, with no tag
 * or length between them. Each load must therefore read the same widths in the same order as its
 * save, or whatever follows is read from the wrong place. Only the footprint load checks its
 * values and can fail.
 */
#include "game/units/unit_save_records.h"

#include "game/flow/savegame.h"
#include "game/units/fire_solution.h"
#include "game/units/occupancy.h"

#include <string>

void TurretAim::save(SaveOut& out) const {
    out.u8(recoil);
    out.u8(direction);
    out.u8(wanted);
    out.u8(turnDelay);
}

void TurretAim::load(SaveIn& in) {
    recoil = in.u8();
    direction = in.u8();
    wanted = in.u8();
    turnDelay = in.u8();
}

void ScanCountdown::save(SaveOut& out) const {
    out.u16(ticks);
}

void ScanCountdown::load(SaveIn& in) {
    ticks = in.u16();
}

void BytePair::save(SaveOut& out) const {
    out.u8(first);
    out.u8(second);
}

void BytePair::load(SaveIn& in) {
    first = in.u8();
    second = in.u8();
}

void FireTimer::save(SaveOut& out) const {
    out.i16(timer);
    out.u8(burst);
}

void FireTimer::load(SaveIn& in) {
    timer = in.i16();
    burst = in.u8();
}

void saveFootprint(const VehicleFootprint& footprint, SaveOut& out) {
    out.i16(footprint.x);
    out.i16(footprint.y);
    out.u8(footprint.direction);
    out.u8(footprint.mode);
}

bool loadFootprint(VehicleFootprint& footprint, SaveIn& in, const char* whose) {
    footprint.x = in.i16();
    footprint.y = in.i16();
    footprint.direction = in.u8();
    footprint.mode = in.u8();
    // The direction and the mode index the grid's tables.
    const std::string direction = std::string(whose) + " footprint direction";
    const std::string mode = std::string(whose) + " footprint mode";
    // The mode is checked only once the direction has passed, so a record with both out of range
    // is refused for its direction.
    if (in.within(footprint.direction, FOOTPRINT_STANDING, direction.c_str()) &&
        in.within(footprint.mode, FOOTPRINT_WHOLE_FRONT, mode.c_str()))
        return true;
    // The refused values already sit in the caller's footprint, so it is cleared before the
    // failure is returned.
    footprint.clear();
    return false;
}
