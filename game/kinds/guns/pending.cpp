// Placeholders of the towed guns, one section per part still being built. Each does the harmless
// least: the vehicle's answer where there is one, nothing or failure otherwise.
#include "game/kinds/guns/gun_kinds.h"
#include "game/world/desc/gun_desc.h"

// ---- section: set-up, tick, moving, towing ----

// ---- section: crew, damage, death ----

// ---- section: kinds and fire ----

// ---- section: drawing ----
