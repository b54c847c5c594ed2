// The plane list's life in a battle: emptied at the start, every plane's tick once per world tick
// with what becomes of a plane that is done, and emptied at the end.
//
// (A file of its own: programs that stand in for these three operations must not get them twice.)
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"

#include "game/flow/command_queue.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "game/view/sound/sound_system.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/mission/players.h"

namespace {
// Everything that may still hold the plane lets it go, then the plane leaves the list and is freed.
void removePlane(Avia& plane) {
    broadcastPlaneRemoved(&plane);
    SoundSystem::detachPlane(&plane);
    CommandQueue::forgetPlane(static_cast<uint16_t>(plane.planeId));
    for (Avia* other = AviaList::first(); other != nullptr; other = AviaList::next(*other))
        other->forgetPlane(&plane);
    plane.leaveAirfield();
    AviaList::remove(plane);
    plane.cargo.release();
    delete &plane;
}

// A plane back from its sortie joins its group's planes, ready after the group's turnaround.
void returnToGroup(const Avia& plane) {
    if (plane.owner >= PLAYER_COUNT || plane.desc == nullptr || plane.desc->typeCode < 0 ||
        plane.desc->typeCode >= PLANE_GROUP_COUNT)
        return;
    PlayerPlaneGroup& group = players[plane.owner].planeGroups[plane.desc->typeCode];
    // Without memory for the node the plane is lost to the group, as if shot down.
    (void)group.addPlane(static_cast<uint16_t>(group.time));
}

// The turnaround of the planes waiting at their bases.
void countDownGroups() {
    for (Player& player : players)
        for (PlayerPlaneGroup& group : player.planeGroups)
            for (PlayerPlane* node = group.planes; node != nullptr; node = node->next)
                if (node->state != PLANE_READY)
                    --node->state;
}
} // namespace

bool AviaList::init() {
    clear();
    nextId = 0;
    targetDistanceSq = 0.0f;
    return true;
}

void AviaList::update() {
    for (Avia* plane = first(); plane != nullptr;) {
        Avia* following = next(*plane);
        switch (plane->tick()) {
        case AVIA_TOUCHDOWN:
            if (plane->touchDown())
                removePlane(*plane);
            break;
        case AVIA_TO_GROUP:
            returnToGroup(*plane);
            removePlane(*plane);
            break;
        case AVIA_REMOVE:
            removePlane(*plane);
            break;
        default:
            break;
        }
        plane = following;
    }
    countDownGroups();
}

void AviaList::clear() {
    while (Avia* plane = first()) {
        remove(*plane);
        plane->cargo.release();
        delete plane;
    }
}
