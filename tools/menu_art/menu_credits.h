#pragma once
// The credits of the menu's credits screen: "credits.seq" as plain lines, and the hidden credits of
// "main_gr.pck", scrambled as the screen unscrambles them.
#include <cstdint>
#include <string>
#include <vector>

std::string menuCreditsFile();
std::vector<uint8_t> menuHiddenCreditsFile();
