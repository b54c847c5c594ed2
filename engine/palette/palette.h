#pragma once
// The palette registry: every colour table of the module, rebuilt on demand.
#include <cstdint>

// The effect kind of the minimap picture: reloaded from the map and scaled with the grey rule.
constexpr uint32_t PALETTE_KIND_MINIMAP = 9;

void setPictureColourScale(float scale);
void setPaletteColourScale(float scale);
// Records a colour table to fill: the effect kind, the palette data's name (empty for the minimap) and
// the caller's buffer, which is also the key of the entry. While effects are off (until the first
// reapplyPalettes) only the entry is recorded; false when applying it at once fails.
[[nodiscard]] bool registerPalette(uint32_t kind, const char* name, void* target);
// Applies the effects of every registered palette whose kind the groups select; false on failure.
[[nodiscard]] bool reapplyPalettes(uint8_t groups);
void freePalettes();
