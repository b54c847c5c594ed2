// The ring of input events between the message handler and the interface.
#include "engine/input/input.h"

namespace {

struct EventRing {
    InputEvent entries[INPUT_RING_SIZE];
    uint32_t write; // both counted modulo INPUT_RING_SIZE; equal when empty
    uint32_t read;
};

EventRing g_ring;

uint32_t following(uint32_t index) {
    return (index + 1) % INPUT_RING_SIZE;
}

bool isDead(uint32_t source) {
    return source == SOURCE_DEAD_A || source == SOURCE_DEAD_B;
}

} // namespace

namespace InputEvents {

void push(uint32_t source, uint32_t code, int32_t x, int32_t y) {
    // A full ring gives up its oldest event rather than all the unread ones.
    if (following(g_ring.write) == g_ring.read)
        g_ring.read = following(g_ring.read);
    g_ring.entries[g_ring.write] = {source, code, x, y};
    g_ring.write = following(g_ring.write);
}

uint32_t pop(InputEvent* event, uint32_t remove) {
    while (g_ring.read != g_ring.write && isDead(g_ring.entries[g_ring.read].source))
        g_ring.read = following(g_ring.read);
    if (g_ring.read == g_ring.write)
        return 0;
    *event = g_ring.entries[g_ring.read];
    if (remove != 0)
        g_ring.read = following(g_ring.read);
    return 1;
}

void clear() {
    g_ring.read = 0;
    g_ring.write = 0;
}

InputEvent* peekHead(bool drop) {
    if (g_ring.read == g_ring.write)
        return nullptr;
    InputEvent* head = &g_ring.entries[g_ring.read];
    if (drop)
        g_ring.read = following(g_ring.read);
    return head;
}

} // namespace InputEvents
