// The bomber's set-up, its bombing run and the interface's questions about it.
#include "game/kinds/planes/avia_bomber.h"

#include "engine/random/random.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

using namespace AviaMath;

namespace {
// A sortie's bombers stand this far behind the entry point, fanned a sixth of a turn apart.
constexpr float FAN_DISTANCE = 280.0f;
constexpr float FAN_STEP = PI / 3.0f;
// The run starts within the start distance plus the bomb's lead, and the descent within this many
// times that.
constexpr float DESCENT_FACTOR = 4.0f;
// Height changes by one pixel a tick.
constexpr float CLIMB_STEP = 1.0f;
// A bomb is launched as a shot with no shooting unit, range and first step as any dropped shot.
constexpr int32_t BOMB_RANGE = 0;
constexpr int32_t BOMB_FIRST_STEP = 1;
constexpr uint8_t BOMB_DELAY = 0;

const AviaBomberDesc& bomberDesc(const Avia& plane) {
    return static_cast<const AviaBomberDesc&>(*plane.desc);
}

} // namespace

void AviaBomber::init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) {
    Avia::init(unit, id, planeOwner, formation);
    if (unit == nullptr) {
        const float angle = heading + PI + static_cast<float>(formation) * FAN_STEP;
        x += AviaMath::cos(angle) * FAN_DISTANCE;
        y += AviaMath::sin(angle) * FAN_DISTANCE;
    }
    bombsLeft = 0;
    bombReload = 0;
    runsMade = 0;
}

void AviaBomber::startNextOrder() {
    // The base gives back a held parking place and starts the orders it knows; a bombing order is ours.
    Avia::startNextOrder();
    if (headKind() != AVIA_ORDER_ACT)
        return;
    aimNearHeadPoint();
    bombsLeft = 0;
    wantedSpeed = desc->flySpeed;
}

int32_t AviaBomber::orderStep() {
    // A bomber without a bomb cannot bomb: its bombing orders are finished at once, as orders of a
    // kind the plane does not do.
    if (headKind() != AVIA_ORDER_ACT || bomberDesc(*this).bombShot == nullptr)
        return Avia::orderStep();
    return bombingStep();
}

int32_t AviaBomber::bombingStep() {
    const AviaBomberDesc& d = bomberDesc(*this);
    const float distanceSq = AviaList::targetDistanceSq;
    // The start distance is kept squared and the bomb's lead is not: the descriptions are tuned to
    // this sum.
    const float runStart = d.bombStartDistance + d.bombDistance;
    if (distanceSq >= DESCENT_FACTOR * runStart) {
        if (height < d.altitude)
            height += CLIMB_STEP;
    } else if (height > static_cast<float>(d.bombAltitude)) {
        height -= CLIMB_STEP;
    }
    if (bombsLeft == 0) {
        if (distanceSq < runStart) {
            wantedSpeed = d.bombFlySpeed;
            bombsLeft = d.bombsNumber;
            ++runsMade;
            // A run of no bombs is over as it starts.
            if (bombsLeft <= 0) {
                bombsLeft = 0;
                return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
            }
        }
        return AVIA_KEEP;
    }
    if (owner < static_cast<uint32_t>(PLAYER_COUNT))
        revealDisc(static_cast<int32_t>(x) / MAP_CELL_PIXELS, static_cast<int32_t>(y) / MAP_CELL_PIXELS,
                   d.sightRadius(cargo.bestCrewSkill()), players[owner].side);
    if (bombReload > 0) {
        --bombReload;
        return AVIA_KEEP;
    }
    // A bomb that cannot be made is not counted: the next tick tries again.
    if (!dropBomb())
        return AVIA_KEEP;
    bombReload = d.bombReloadTime;
    if (--bombsLeft > 0)
        return AVIA_KEEP;
    return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
}

bool AviaBomber::dropBomb() {
    const AviaBomberDesc& d = bomberDesc(*this);
    const ShotDesc* bomb = asShotDesc(d.bombShot);
    if (bomb == nullptr)
        return false;
    Shot* shot = bomb->create(BOMB_DELAY);
    if (shot == nullptr)
        return false;
    shot->startX = static_cast<int16_t>(static_cast<int32_t>(x));
    shot->startY = static_cast<int16_t>(static_cast<int32_t>(y));
    shot->startZ = static_cast<int16_t>(static_cast<int32_t>(height));
    shot->shooterId = SHOT_SHOOTER_NONE;
    shot->targetId = SHOT_UNIT_NONE;
    shot->owner = static_cast<uint8_t>(owner);
    shot->targetX = static_cast<int16_t>(static_cast<int32_t>(x + AviaMath::cos(heading) * d.bombDistance));
    shot->targetY = static_cast<int16_t>(static_cast<int32_t>(y + AviaMath::sin(heading) * d.bombDistance));
    shot->targetZ = 0;
    shot->damage = static_cast<uint16_t>(d.bombDamage);
    bomb->launch(*shot, d.bombSpeed, d.bombAccuracy, BOMB_RANGE, BOMB_FIRST_STEP);
    d.bombSound.playIfVisible(shot->startX, shot->startY);
    return true;
}

int32_t AviaBomber::ordersForActions(bool counted) const {
    return (counted ? countClassOrders() : 0) + runsMade;
}

void AviaBomber::digestFields(DigestSink& sink) const {
    Avia::digestFields(sink);
    sink.add(static_cast<uint32_t>(bombsLeft), 4);
    sink.add(static_cast<uint32_t>(bombReload), 4);
    sink.add(static_cast<uint32_t>(runsMade), 4);
}
