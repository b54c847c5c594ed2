#pragma once
// The occupant strips of the zipline windows: one strip per occupant of the lead unit, rebuilt when
// the occupants or their places change.

// Builds the strips anew from the interface's occupant list.
void createZiplines();
