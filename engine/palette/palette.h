#pragma once
// The palette registry: every colour table of the module, rebuilt on demand.
#include <cstdint>

void setPictureColourScale(float scale);
void setPaletteColourScale(float scale);
// Applies the effects of every registered palette whose kind the groups select; false on failure.
[[nodiscard]] bool reapplyPalettes(uint8_t groups);
void freePalettes();
