#pragma once
// Names that come from outside (containers, exchange records, a peer's save command) are opened only as
// plain file names inside the folder they belong to: never a path, never a way out of that folder.
#include <cstddef>
#include <string_view>

// No limit on a plain name's length beyond the rules on its characters.
constexpr size_t PLAIN_NAME_ANY_LENGTH = static_cast<size_t>(-1);

// True for 1 to maxLength characters with no "..", no '/', '\\' or ':', and no control characters
// (an embedded zero is one).
bool isPlainFileName(std::string_view name, size_t maxLength = PLAIN_NAME_ANY_LENGTH);
