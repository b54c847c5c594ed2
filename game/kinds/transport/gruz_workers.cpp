// Where the lorry's two workers stand while it works, which way they face and how far their animation
// has come. The places are part of the battle's state, so the angles come from a fixed table rather
// than from the maths library.
#include "game/kinds/transport/gruz_unit.h"
#include "game/world/desc/transport_desc.h"

#include <cstdint>

namespace {

// cos(k x pi / 16) for k = 0..8; the other directions follow by symmetry.
constexpr double COS_FIRST_QUARTER[9] = {1.0,
                                         0.98078528040323043,
                                         0.92387953251128674,
                                         0.83146961230254524,
                                         0.70710678118654752,
                                         0.55557023301960218,
                                         0.38268343236508977,
                                         0.19509032201612826,
                                         0.0};
// A full turn is 32 directions of 11.25 degrees; the count must stay a power of two, because the
// angles are wrapped with a bit mask.
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t QUARTER = 8;
constexpr int32_t SECTORS = 8;
constexpr int32_t STEPS_PER_SECTOR = 4;

// Folds any direction, negative ones included, into the nine table entries: -4 wraps to 28 and
// reads entry 4 (0.707), while 12 reads the same entry negated.
double cos32(int32_t direction) {
    const int32_t d = direction & (DIRECTIONS - 1);
    if (d <= QUARTER)
        return COS_FIRST_QUARTER[d];
    if (d <= 2 * QUARTER)
        return -COS_FIRST_QUARTER[2 * QUARTER - d];
    if (d <= 3 * QUARTER)
        return -COS_FIRST_QUARTER[d - 2 * QUARTER];
    return COS_FIRST_QUARTER[DIRECTIONS - d];
}

double sin32(int32_t direction) {
    // A sine is the cosine a quarter turn earlier; cos32 wraps the result when it drops below
    // zero.
    return cos32(direction - QUARTER);
}

// Four neighbouring directions share a facing, rounded down: 0 to 3 give 0, and 31 gives 7.
uint8_t sectorOf(int32_t direction) {
    return static_cast<uint8_t>(((direction & (DIRECTIONS - 1)) / STEPS_PER_SECTOR) % SECTORS);
}

// Each coordinate truncated toward zero on its own.
int16_t truncated(double value) {
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

// Leaves progress alone, so an animation runs on while its worker is placed afresh each tick.
void place(GruzWorker& worker, double x, double y, int32_t facing, uint8_t animation) {
    worker.x = truncated(x);
    worker.y = truncated(y);
    worker.sector = sectorOf(facing);
    worker.animation = animation;
}

} // namespace

void GruzUnit::placeSupplyWorkers(int32_t pointX, int32_t pointY, int32_t pointKind) {
    const GruzDesc& d = gruzDesc();
    const int32_t dx = pointX - pixelX();
    const int32_t dy = pointY - pixelY();
    const int32_t direction = direction32(dx, dy);
    const double h = octagonalDistance(dx, dy) / 2;
    const double c = cos32(direction);
    const double s = sin32(direction);
    constexpr double SIDE = 10.0;
    constexpr double ALONG = 2.0;
    // One worker stands halfway to the point here; the second keeps the hidden state that tick()
    // set before the orders ran.
    if (pointKind == SERVICE_POINT_CELL_UNIT) {
        place(workers[0], h * c, h * s, direction + 2, d.workerAnimation[0][GRUZ_RELOAD]);
        return;
    }
    // The two stand on opposite sides of the line to the point, slightly staggered. With c = 1, s
    // = 0 and h = 20 they get (22, -10) and (18, 10).
    place(workers[0], (h + ALONG) * c + SIDE * s, (h + ALONG) * s - SIDE * c, direction + 4,
          d.workerAnimation[0][GRUZ_RELOAD]);
    place(workers[1], (h - ALONG) * c - SIDE * s, (h - ALONG) * s + SIDE * c, direction - 4,
          d.workerAnimation[1][GRUZ_RELOAD]);
}

void GruzUnit::placePointWorkers(int32_t pointX, int32_t pointY, int32_t action) {
    const GruzDesc& d = gruzDesc();
    const double qx = pointX - pixelX();
    const double qy = pointY - pixelY();
    // Measured from the point back to the lorry, so the workers take the lorry's side of it, 45
    // degrees either way, and the half turn makes them face the point.
    const int32_t toLorry = direction32(pixelX() - pointX, pixelY() - pointY);
    constexpr double REACH_1 = 11.0;
    constexpr double REACH_2 = 13.0;
    constexpr int32_t HALF_TURN = 16;
    place(workers[0], qx + REACH_1 * cos32(toLorry + 4), qy + REACH_1 * sin32(toLorry + 4),
          toLorry + 4 + HALF_TURN, d.workerAnimation[0][action]);
    place(workers[1], qx + REACH_2 * cos32(toLorry - 4), qy + REACH_2 * sin32(toLorry - 4),
          toLorry - 4 + HALF_TURN, d.workerAnimation[1][action]);
    advanceWorkers(action);
}

// Needs no work point, only an angle: at 0 the workers stand at (18, -10) and (14, 10), facing 1
// and 7.
void GruzUnit::placeSideWorkers(int32_t angle, int32_t action) {
    const GruzDesc& d = gruzDesc();
    const double c = cos32(angle);
    const double s = sin32(angle);
    place(workers[0], 18.0 * c + 10.0 * s, 18.0 * s - 10.0 * c, angle + 4, d.workerAnimation[0][action]);
    place(workers[1], 14.0 * c - 10.0 * s, 14.0 * s + 10.0 * c, angle - 4, d.workerAnimation[1][action]);
    advanceWorkers(action);
}

// Must follow the placing, since a worker still hidden is skipped and keeps its progress. The sum
// wraps at 256: 250 plus a delay of 10 gives 4.
void GruzUnit::advanceWorkers(int32_t action) {
    const GruzDesc& d = gruzDesc();
    for (int32_t w = 0; w < GRUZ_WORKERS; ++w)
        if (workers[w].animation != GRUZ_WORKER_NOT_SHOWN)
            workers[w].progress = static_cast<uint8_t>(workers[w].progress + d.workerDelay[w][action]);
}
