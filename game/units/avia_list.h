#pragma once
// The list of flying planes as the unit core keeps it: a head and each plane's next pointer, newest
// first. The list links planes and never owns them: whoever creates a plane adds it, and removes it
// (or deletes it, which removes it) when it is gone.
#include <cstdint>

class Avia;
struct Shot;

namespace AviaList {
// Links a plane at the head of the list; a plane already in the list stays where it is.
void add(Avia& plane);
// Unlinks a plane; nothing for a plane that is not in the list.
void remove(Avia& plane);
// Unlinks every plane (they stay alive; their owners free them).
void unlinkAll();

// The flying planes in list order: the first, then each one's successor; null ends the list.
Avia* first();
Avia* next(const Avia& plane);
int32_t hitPoints(const Avia& plane);
uint32_t owner(const Avia& plane);
double x(const Avia& plane);
double y(const Avia& plane);
} // namespace AviaList
