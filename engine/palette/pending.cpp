// Placeholders of the palette registry, until palettes and colour effects are built.
#include "engine/palette/palette.h"

void setPictureColourScale(float) {}
void setPaletteColourScale(float) {}
int reapplyPalettes(uint8_t) {
    return 1;
}
void freePalettes() {}
