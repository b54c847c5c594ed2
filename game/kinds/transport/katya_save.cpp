// The rocket lorry's savegame record, after the vehicle part:
//
//   3   the salvo's fire timer      u8 the launcher's deployment (0 folded .. 255 raised)
//   u8  where it moves: 1 raising, 255 folding, 0 at rest
//   u16 the computer player's salvo wait, u8 its wait to move to the zones, u16 its random-move wait
//   u8  the launch flash countdown
//   u8  the raised flag, which holds the lorry in place and changes only past the fold and raise marks,
//       so a half-deployed lorry cannot tell it from its deployment
#include "game/flow/savegame.h"
#include "game/kinds/transport/katya_unit.h"

namespace {

constexpr uint8_t DEPLOY_AT_REST = 0;
constexpr uint8_t DEPLOY_RAISING = 1;
constexpr uint8_t DEPLOY_FOLDING = 255;

uint8_t deployStepOf(uint8_t progress, uint8_t target) {
    if (progress == target)
        return DEPLOY_AT_REST;
    return progress < target ? DEPLOY_RAISING : DEPLOY_FOLDING;
}

} // namespace

bool KatyaUnit::save(SaveOut& out) {
    if (!saveCommon(out))
        return false;
    saveVehiclePart(out);
    saveMotionTail(out);
    fireTimer.save(out);
    out.u8(deployProgress);
    out.u8(deployStepOf(deployProgress, deployTarget));
    out.u16(aiWaitFire);
    out.u8(aiWaitZoneMove);
    out.u16(aiWaitRandomMove);
    out.u8(flashCountdown);
    out.u8(deployed);
    return out.ok();
}

bool KatyaUnit::load(SaveIn& in) {
    if (!loadCommon(in))
        return false;
    loadVehiclePart(in);
    loadMotionTail(in);
    fireTimer.load(in);
    deployProgress = in.u8();
    const uint8_t step = in.u8();
    aiWaitFire = in.u16();
    aiWaitZoneMove = in.u8();
    aiWaitRandomMove = in.u16();
    flashCountdown = in.u8();
    deployed = in.u8();
    switch (step) {
    case DEPLOY_AT_REST:
        deployTarget = deployProgress;
        break;
    case DEPLOY_RAISING:
        deployTarget = KATYA_DEPLOYED_FULLY;
        break;
    case DEPLOY_FOLDING:
        deployTarget = KATYA_FOLDED;
        break;
    default:
        return in.refuse("a rocket lorry's deployment step");
    }
    return in.within(deployed, 1, "a rocket lorry's raised flag") && in.ok();
}
