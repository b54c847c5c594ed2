#pragma once
// Writes a mission's description text, "mis_desc", into an exchange folder: plain text as the menu
// phase leaves it (a first line starting with '$' is a heading the battle does not show, '#' starts
// notes that are never shown, '~' marks are dropped).
#include "tools/mission/exchange_file.h"

#include <string>

constexpr const char* MISSION_DESCRIPTION_NAME = "mis_desc";

// False, with a reason, when the file cannot be written.
[[nodiscard]] bool writeMissionDescription(const std::string& gameFolder, const std::string& text,
                                           ExchangeCut cut, std::string& error);
