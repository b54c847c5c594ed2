#pragma once
// The menu's film player.

// True while a film plays: the menu then presents nothing of its own.
bool videoPlaying();
