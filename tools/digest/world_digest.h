#pragma once
// The world digest: one value over everything the world tick decides, so that a test can run the same
// mission and commands twice, or on two peers in lockstep, and compare the worlds after every tick. It
// covers only state that every peer shares: the synchronised generator, then the units in list order
// (id, owner, cell, sub-position, health, morale, the shared state bits, current order with its point
// and target, and every queued order). What only the local machine sees (selection, drawing,
// highlight, the key group) is left out, as it may differ between peers. A test tool, not part of the
// game.
#include <cstdint>
#include <string>
#include <vector>

// The digest of the world as it stands.
uint64_t worldDigest();

// The same content as text: the generator's line first, then one line per unit, for the message of a
// failing comparison.
std::vector<std::string> worldDigestLines();
