#pragma once
// What the computer player's two troop and gun carriers, the armoured carrier and the van, share in
// their think: where they unload, putting a towed gun down when fired upon, the escort of a leader in
// the transport mode, and the van's plain move orders. Each kind keeps its own modes and fields; these
// blocks act only by queuing orders and draw only from the synchronised generator. The tow search is
// tow_search.h.
#include "game/ai/ai_blocks.h"

#include <cstdint>

class Unit;
struct MissionGroup;

constexpr int32_t TRANSPORT_PHASE_UNLOAD = 5;        // unloading in the target zone
constexpr int32_t TRANSPORT_PHASE_TOW_SEARCH = 8;    // the look for a gun to tow
constexpr int32_t TRANSPORT_UNLOAD_SCATTER = 3;      // radius of an unloading cell around the transport
constexpr uint8_t TRANSPORT_HIT_MEMORY = 64;         // ticks a hit counts as recent
constexpr int32_t TRANSPORT_FERRY_LOAD_PERCENT = 70; // share of the room a ferrying van fills before leaving

// The kind's side of the escort: its move order and the test that lets it give one.
struct TransportEscortKind {
    UnitOrder moveOrder;    // ORDER_MOVE_FORMATION (carrier) or ORDER_MOVE (van)
    bool (*mayMove)(Unit&); // the carrier needs to be able to attack, the van to move
};

// The transport's countdowns that the escort runs.
struct TransportWaits {
    uint8_t& toZone;
    uint16_t& randomMove;
};

// The transport has a remembered attacker younger than TRANSPORT_HIT_MEMORY ticks.
bool transportHitRecently(const Unit& transport);

// The cell a transport unloads at: the towed gun's cell when there is a gun standing inside the map's
// margin, else the transport's own cell (scatter false) or a random cell within
// TRANSPORT_UNLOAD_SCATTER of it (scatter true, one randomCellNear). The towed gun may be null.
void transportUnloadCell(const Unit& transport, const Unit* towedGun, bool scatter, int32_t& x, int32_t& y);
// Queues ORDER_UNLOAD at a cell (without clearing).
void transportQueueUnload(Unit& transport, int32_t cellX, int32_t cellY);
// Clears the orders and unloads the passengers at a random cell within TRANSPORT_UNLOAD_SCATTER.
void transportUnloadNearby(Unit& transport);
// Whether an ORDER_UNLOAD is the current order or waits in the queue.
bool transportUnloadPending(const Unit& transport);

// A towing transport fired upon puts the gun down with its crew at once: its orders are cleared and it
// unloads at the gun's cell (or its own). Nothing when it was not hit recently.
void transportPutDownUnderFire(Unit& transport, const Unit& towedGun);

// The leader choice of the transports: a towed gun of the leader groups first, else any unit of them.
void transportChooseLeader(Unit& transport, const uint8_t (&leaderGroups)[2]);
// The escort of the transport mode while the transport keeps a leader: a random move around a fresh
// leader when near (phase 7), the return to it when far (phase 6). False, with nothing done, when the
// transport has no leader (any more): its zone block is the caller's.
bool transportFollowLeader(Unit& transport, const MissionGroup& group, const TransportEscortKind& kind,
                           const TransportWaits& waits, int32_t phase);
