#pragma once
// The symbols of the panel's order buttons: one small drawing per button picture of "panel.dat" (an
// arrow to move, a crosshair to attack, a stop sign to stop ...), drawn in a few flat colours that
// read at the buttons' 40 x 36 pixels.
#include "tools/sprite/sprite_picture.h"

#include <cstdint>
#include <vector>

// The colours a symbol is drawn with: its main ink, its accent (a target, an arrow, a lit floor) and
// the warning colour of the stop sign and the red cross.
struct OrderInk {
    uint32_t main;
    uint32_t accent;
    uint32_t alarm;
};

// The colours the symbols use beyond the interface's own, for the palette the pictures share.
const std::vector<uint32_t>& orderSymbolColours();
// The inks of a button frame: the raised and the pressed face draw in colour, the greyed one dim.
OrderInk orderInk(int32_t frame, uint32_t dim);
// Whether the picture that starts at this entry has a symbol of its own.
bool hasOrderSymbol(int32_t firstEntry);
// Draws the symbol of the picture that starts at `firstEntry` into a button picture, centred and moved
// by (shiftX, shiftY); nothing for an entry without a symbol.
void drawOrderSymbol(SpritePicture& picture, int32_t firstEntry, int32_t shiftX, int32_t shiftY,
                     const OrderInk& ink);
