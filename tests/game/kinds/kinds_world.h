#pragma once
// What every unit-kind test battlefield does around its own descriptions: writes the circle and curve
// files into the game folder, mounts it, reads and links every description kind and loads the units'
// graphics as the session does, and starts the unit core's services with the first two players
// enemies (the fixture seeds the game generator after it); and, at the end, the reverse. A failed step is a
// fatal test failure (check HasFatalFailure after opening).
#include <string>

namespace kinds_world {
// The folder holds the descriptions already; it is mounted as the game folder.
void open(const std::string& folder);
void close();
} // namespace kinds_world
