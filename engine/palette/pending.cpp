// Placeholders of the palette registry, until palettes and colour effects are built.
#include "engine/palette/palette.h"

void setPictureColourScale(float) {}
void setPaletteColourScale(float) {}
bool reapplyPalettes(uint8_t) {
    return true;
}
void freePalettes() {}
