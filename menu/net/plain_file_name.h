#pragma once
// Names that come out of containers and exchange records are opened only as plain file names inside
// the folder they belong to: never a path, never a way out of that folder.
#include <string_view>

// True for 1 or more characters with no "..", no '/', '\\' or ':', and no control characters.
bool isPlainFileName(std::string_view name);
