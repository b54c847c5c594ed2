#pragma once
// What the colour effects of the palettes read of the game: the weather's tint, the soldier colours
// of "misc\misc", the players' colours and the minimap picture.

// Installs the game's sources with the palette system; before the first rebuild of the palettes.
void installPaletteSources();
