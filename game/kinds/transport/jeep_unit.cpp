// The jeep: set-up, its seats, leaving the map and the tick with the unloading of an immobile jeep and
// the slow decay of a badly damaged one.
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/transport_draw.h"

#include "engine/random/random.h"
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/units/route.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"

#include <cstdint>

namespace {

constexpr int32_t RANDOM_SHIFT = 16;
constexpr int32_t AI_WAIT_DIVISOR = 4;
constexpr uint32_t UNLOAD_DIRECTION_MASK = 7; // bits 16..18: one of the eight neighbour directions
constexpr int32_t UNLOAD_DISTANCE = 2;        // cells from the jeep
constexpr int32_t UNLOAD_TRIES = 12;

uint16_t pixelOfCell(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

} // namespace

void JeepUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    // Passengers beyond the seats of the table sit nowhere that can be drawn.
    if (value < 0 || value >= JEEP_SEATS) {
        dx = JEEP_NO_SEAT;
        dy = JEEP_NO_SEAT;
        return;
    }
    const UnitHotPoint& seat = jeepDesc().riderPoints[value][body & (BODY_DIRECTIONS - 1)];
    dx = seat.x;
    dy = seat.y;
}

void JeepUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
    aiFlags = static_cast<uint8_t>(aiFlags & ~AI_ATTACK_MOVING);
    aiWaitAttack = static_cast<uint8_t>(aiDrawWait(AI_TANK_WAIT_START_ATTACK));
    aiWaitZoneMove = static_cast<uint8_t>(aiDrawWait(AI_TANK_WAIT_TO_ZONE_MOVE) / AI_WAIT_DIVISOR);
    aiWaitRandomMove = static_cast<uint16_t>(aiDrawWait(AI_TANK_WAIT_RND_MOVE) / AI_WAIT_DIVISOR);
    firedOutOfRange = JEEP_ALL_SEATS;
    firedNoSolution = JEEP_ALL_SEATS;
    screenRecord = JeepScreenRecord{};
}

void JeepUnit::takeOffMap(bool quiet) {
    hideJeepFromScreen(*this);
    Vehicle::takeOffMap(quiet);
}

// The jeep has no weapon of its own: every shot that names it as the shooter is a passenger's, launched
// already when it was fired, and only has to go on flying once its delay is over.
int32_t JeepUnit::launchShot(Shot&) {
    return 1;
}

void JeepUnit::tick() {
    Vehicle::tick();
    // A jeep that cannot drive any more puts its passengers out two cells away, or where it stands
    // when no such cell lies inside the map.
    if (disabled != 0 && container.passengerCount > 0 && order != ORDER_UNLOAD) {
        int32_t x = cellX;
        int32_t y = cellY;
        for (int32_t attempt = 0; attempt < UNLOAD_TRIES; ++attempt) {
            const uint32_t direction = (nextRandom(syncRandom) >> RANDOM_SHIFT) & UNLOAD_DIRECTION_MASK;
            const int32_t tryX = cellX + UNLOAD_DISTANCE * DIRECTION_DX[direction];
            const int32_t tryY = cellY + UNLOAD_DISTANCE * DIRECTION_DY[direction];
            if (isInsideMargin(tryX, tryY)) {
                x = tryX;
                y = tryY;
                break;
            }
        }
        clearOrders();
        queueOrderAt(ORDER_UNLOAD, pixelOfCell(x), pixelOfCell(y), nullptr);
    }
    stepMovement();
    processOrders();
    vehicleDecayStep(*this);
}
