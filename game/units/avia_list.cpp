// The list of flying planes: an intrusive chain through each plane's next pointer.
#include "game/units/avia_list.h"

#include "game/kinds/avia.h"

namespace {
// The chain itself runs through the planes, so linking and unlinking allocate nothing.
Avia* g_aviaHead = nullptr;
} // namespace

float AviaList::targetDistanceSq = 0.0f;
uint32_t AviaList::nextId = 0;

Avia::~Avia() {
    // Unlinks before the memory goes, or the chain would keep a dangling pointer; a plane already
    // removed passes through unharmed.
    AviaList::remove(*this);
    cargo.release();
}

void AviaList::add(Avia& plane) {
    if (plane.linked)
        return;
    plane.next = g_aviaHead;
    plane.linked = true;
    g_aviaHead = &plane;
}

void AviaList::remove(Avia& plane) {
    if (!plane.linked)
        return;
    // `link` points at the pointer that leads to the plane, so the head and a later plane are cut
    // out alike.
    for (Avia** link = &g_aviaHead; *link != nullptr; link = &(*link)->next) {
        if (*link == &plane) {
            *link = plane.next;
            break;
        }
    }
    // A walk that removes planes must fetch the successor first, as it is cleared here.
    plane.next = nullptr;
    plane.linked = false;
}

void AviaList::unlinkAll() {
    while (g_aviaHead != nullptr)
        remove(*g_aviaHead);
}

Avia* AviaList::first() {
    return g_aviaHead;
}

Avia* AviaList::next(const Avia& plane) {
    return plane.next;
}

int32_t AviaList::hitPoints(const Avia& plane) {
    return plane.health;
}

uint32_t AviaList::owner(const Avia& plane) {
    return plane.owner;
}

double AviaList::x(const Avia& plane) {
    return plane.x;
}

double AviaList::y(const Avia& plane) {
    return plane.y;
}
