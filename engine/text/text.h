#pragma once
// Language texts and the key map.

// Loads "game.lng", the game texts and "key.map"; 0 on failure.
int loadLanguageTexts();
void freeLanguageTexts();
