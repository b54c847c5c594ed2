#pragma once
// Unit kinds: the flying planes and their global list.

namespace AviaList {
int init();    // empties the list; 1
void update(); // one tick of every flying plane
void clear();  // deletes every flying plane
} // namespace AviaList
