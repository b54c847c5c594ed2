#pragma once
// The registry's entries, for the registry itself and its tests.
#include "engine/palette/palette.h"

#include <cstdint>

// One registered colour table, from the tagged heap (tag "pal:" + name).
struct PaletteEntry {
    PaletteEntry* next; // newer entries come first
    uint32_t kind;
    char name[PALETTE_NAME_MAX + 1]; // a data file, the pack form "!loader!record!file", or empty
    void* target;                    // the caller's buffer; also the entry's key
};

// The newest entry, null when none is registered.
const PaletteEntry* paletteEntries();
// Builds the entry's colours into its target: false when its data is missing or does not fit (the
// target is then left as it was); true for a kind without effects.
[[nodiscard]] bool applyPaletteEffect(const PaletteEntry& entry);
