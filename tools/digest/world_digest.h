#pragma once
// The world digest: one value over everything the battle shares, so that a test can run the same
// mission and commands twice, or on two peers in lockstep, or replay a recording, and compare the
// worlds after every tick. A test tool, not part of the game.
//
// In, in this order:
//   - the synchronised generator;
//   - every unit in list order, through its class's digestFields (game/units/digest_sink.h): the
//     common record, orders and order queue, crew and passengers, and each class's own fields (the
//     one-cell units' and vehicles' footprints, goals and routes, the armour's targets, fire timers,
//     scan countdown, turret, hatches and flashes);
//   - the world tick and the session's count of world ticks, and the session's pause word;
//   - the flying planes, the march groups, the shot pool's lists, the timed mines;
//   - the changeable map layers within the map's size: cell flags (mines and the sides that know
//     them among them), marks (craters), rhombs, occupancy, unit chains, visibility per side (the
//     fog) with whether it stands still, building ids, reservations, huge-unit cover, path obstacles;
//   - the land objects of every cell with their sides byte (each side's memory of them), the houses
//     and bridges;
//   - the players table with its sides and derived masks, the game mode's kills, losses and score,
//     the zones' census counters and the airfields' parking places;
//   - the mission's entry points and marked points (mission objects), the ring of dead units' images
//     with its cursor, the turn length, the experience cap, and every handle slot's generation (those
//     of the free slots become the handles of units made later);
//   - the mission logic: the scripts still running with the script state (follow-up mission,
//     countdown, timers, variables, plane route), the 100 mission groups with their census, and the
//     owners' census; with the groups, the support they call (the players' lost-support lists, the
//     support entries and the arrivals on their way);
//   - the forces each player carries to the next mission (nothing while there are none, so that the
//     trails recorded before forces were kept still hold).
//
// Out, as only the local machine decides them and they may differ between peers and runs: the tick
// time (the single player's speed setting), the selection and its state bits, the highlight, the
// drawing mark, the key groups (of units and of stored soldiers), the camera and everything else of
// the view, each unit's drawing records (colours last drawn, the vehicle's view words, the figures on
// an armoured hull, its hull places and passenger marks), the stage a building was last drawn at, the
// players' colour variants, the local player's end code, the effects generator, the animation pool
// with the cells' animation heads (it holds the local-only effects too), the alert timers (stamped by
// the local clock) and the minimap.
#include <cstdint>
#include <string>
#include <vector>

// The digest of the world as it stands.
uint64_t worldDigest();

// The same content as text, for the message of a failing comparison: the generator's line, one line
// of field values per unit (its id first, then its owner), then one line per section with the
// section's own digest ("cellVisibility 0123456789abcdef"), so that a difference names its unit or
// section.
std::vector<std::string> worldDigestLines();

// One part of the world digest hashed alone: the generator ("syncRandom"), every unit together
// ("units"), or one section by its name in worldDigestLines.
struct DigestPart {
    const char* name;
    uint64_t value;
};

// The digest's parts in digest order, each hashed alone: for a record of many worlds that must name
// the part that differs without the cost of the text lines.
std::vector<DigestPart> worldDigestParts();
