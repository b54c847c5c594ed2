#pragma once
// Clearing the exchange folder: the menu empties it when the program first starts and when the menu
// module ends for any reason other than starting a game, so no stale file of an earlier game reaches
// the next one.

// Deletes every file the menu and the game module leave in "XCHNG\STATE", "XCHNG\TOGAME" and
// "XCHNG\FROMGAME", and "XCHNG\menu.sav" and "XCHNG\game.sav". A file that is missing or cannot be
// deleted is passed over.
void clearExchangeFiles();
