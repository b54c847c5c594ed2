// Placeholders for description features not built yet: unit sprites, explosions and shots.
#include "game/units/anim_pool.h"
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

bool preloadUnitGraphics() {
    return true;
}
// No explosion is described yet ("explosions" make plain descriptions): nothing goes off.
void explodeDesc(const Desc*, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
// The soldier descriptions that read "canbecrew" are not built yet: the field keeps its 0 (never
// crew) until they fill it.
int32_t soldierCanBeCrew(const UnitDesc& desc) {
    return desc.canBeCrew;
}
// Shot descriptions cannot step a shot yet: a shot ends when its delay is over instead of flying for
// ever, and comes down without effect.
int32_t shotDelayStep(const Desc*, Shot&) {
    return 0;
}
int32_t shotEndDelay(const Desc*, Shot&) {
    return 0;
}
int32_t shotFlyStep(const Desc*, Shot&) {
    return 0;
}
void shotImpact(const Desc*, Shot&) {}
// Shot descriptions read no hit type yet.
void setShotHitValues(const Desc*, Shot& shot) {
    shot.hitType = SHOT_HIT_TYPE_NONE;
    shot.moraleShot = false;
}
// No animation description is marked as trampled yet.
bool animatTrampled(const Desc*) {
    return false;
}
// Shot descriptions do not aim a shot yet: a new shot keeps what the pool gave it.
void shotAimFrom(const Desc*, Shot&, Unit&, int32_t) {}
// Shot descriptions read no "checkstolb" yet: no shot asks for a free line of fire.
int32_t shotCheckStolb(const Desc*) {
    return 0;
}
// Shot descriptions are not built yet: a passenger's shot is not sent off and stays where it was made.
void shotLaunch(const Desc*, Shot&, int32_t, int32_t, int32_t, int32_t) {}
