#pragma once
// The menu widgets' access to the engine's input ring: look at the head event without taking it, and
// drop it once a widget has handled it.
struct InputEvent;

// The event at the read index, or null when the ring is empty; with drop the read index also advances.
InputEvent* peekInput(bool drop);
