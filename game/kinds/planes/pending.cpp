// Placeholders of the plane classes' own orders (bombing, reconnaissance, drops, patrols, attacks on
// a unit), until those classes are built: each such order is finished at once by the base, so the
// plane flies on to its next order and home. None answers that it did its job.
#include "game/kinds/planes/plane_kinds.h"

int32_t AviaBomber::orderStep() {
    return Avia::orderStep();
}
int32_t AviaSpy::orderStep() {
    return Avia::orderStep();
}
int32_t AviaDropper::orderStep() {
    return Avia::orderStep();
}
int32_t AviaInterceptor::orderStep() {
    return Avia::orderStep();
}
