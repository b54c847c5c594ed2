#pragma once
// PlayerProfile: the texts the game room shows about a player (realname, clan, web address, info
// line), kept in the file "info" of the profile's folder: the 123 bytes of a LobbyPlayer, gzip-packed.
// A profile name that may not become a folder (isSafeProfileName) reaches no file.
#include "menu/profiles/lobby_player.h"

namespace PlayerProfile {
// The profile's record; a cleared record when the profile has no info file (or a damaged one). A file
// shorter than the record fills what it holds and leaves the rest zero.
void readInfo(const char* name, LobbyPlayer& record);
// Creates the profile's info file with the record; false when it cannot be written whole.
[[nodiscard]] bool writeInfo(const char* name, const LobbyPlayer& record);
} // namespace PlayerProfile
