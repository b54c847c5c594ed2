// Placeholders of the palette registry, until palettes and colour effects are built.
#include "engine/palette/palette.h"

void setPictureColourScale(float) {}
void setPaletteColourScale(float) {}
// Effects are off until the session's first reapply, and then registering only records the entry;
// with no registry yet there is nothing to record.
bool registerPalette(uint32_t, const char*, void*) {
    return true;
}
bool reapplyPalettes(uint8_t) {
    return true;
}
void freePalettes() {}
