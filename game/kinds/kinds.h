#pragma once
// Unit kinds: the flying planes and their global list.

namespace AviaList {
[[nodiscard]] bool init(); // empties the list; true
void update();             // one tick of every flying plane
void clear();              // deletes every flying plane
} // namespace AviaList
