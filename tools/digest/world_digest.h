#pragma once
// The world digest: one value over everything the world tick decides, so that a test can run the same
// mission and commands twice (and later on two peers) and compare the worlds after every tick. It
// reads the units in list order: id, owner, cell, sub-position, health, morale, state, current order
// with its point and target, and every queued order. A test tool, not part of the game.
#include <cstdint>
#include <string>
#include <vector>

// The digest of the world as it stands.
uint64_t worldDigest();

// The same content, one line per unit, for the message of a failing comparison.
std::vector<std::string> worldDigestLines();
