#pragma once
// Windows-style file names on the Linux disk: backslashes are folder separators and every
// component is matched against the disk without regard to letter case. Relative names are
// relative to the game folder, the host's working directory.
#include "platform/win32/win32.h"

#include <string>

// The disk path of a Windows-style name; components not found on disk keep the case given.
std::string resolveWindowsPath(const char* name);

BOOL DeleteFileA(const char* name);
