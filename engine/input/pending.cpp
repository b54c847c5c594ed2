// Placeholders of the input events, until the event ring and hot regions are built.
#include "engine/input/input.h"

void InputEvents::setMouseMode(uint32_t) {}
