#pragma once
// Test hooks of this binary's copy of the CD audio stand-in. Production code never calls them.
#include "platform/cdaudio/cdaudio.h"

#include <string>
#include <vector>

// Closes the device, forgets the commands seen, restores the folder "music", a present mixer and
// full volume on both channels of the CD line, and sends refusals nowhere.
void cdaudioTestReset();
// Every command string sent since the last reset, in order.
std::vector<std::string> cdaudioTestCommands();
// The folder that holds the tracks (a disk path) instead of the game folder's "music".
void cdaudioTestSetMusicFolder(const std::string& folder);
// Without the CD line the mixer has no line to find.
void cdaudioTestSetMixerLine(bool present);
