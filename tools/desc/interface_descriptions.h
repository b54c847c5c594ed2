#pragma once
// The battle interface's files in a game data folder: "panel.dat", "icon.res", "icon.pl", "msgb.dat",
// "txtzl.pck", "misc\interface" (sounds, marker animations, under-attack interval, marker layers),
// "misc\mouse" (the 31 cursors) and the animation descriptions and files they name. The basic
// description set writes them, so that every folder a session starts on has them.
#include "tools/desc/desc_writer.h"

#include <string>
#include <vector>

// The animation descriptions of the cursors and markers, as entries of the "animat" list.
std::vector<DescListEntry> interfaceAnimationEntries();
// "misc\interface" and "misc\mouse", one statement a line.
std::vector<std::string> interfaceScriptLines();
std::vector<std::string> mouseScriptLines();

// Writes every file above into the folder, except the "animat" list itself (its owner adds
// interfaceAnimationEntries to it); false, with a reason, when a file cannot be written.
bool writeInterfaceFiles(const std::string& folder, std::string& error);
