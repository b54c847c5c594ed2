#pragma once
// The clipped-land file: map_objects records that a land type refused while the map was loaded (outside
// the map or the margin its type needs, or no free entry), set aside unchanged so that the map state
// written back at session end still holds them.
#include "game/world/land/land_object_record.h"

// The scratch file of the set-aside records; the session deletes it at its end.
constexpr const char* CLIPPED_LAND_FILE = "xchng\\tmpgame\\clipedland";

// Creates the file empty (making its folder when missing) and keeps it open for writing while the map's
// records are placed; false, with a log line, when it cannot be created.
[[nodiscard]] bool createClippedLandFile();
// Closes the file; a log line counts the records that could not be set aside since it was created.
void closeClippedLandFile();
// Appends the record unchanged; false when it could not be written (counted, and lost).
bool writeClippedRecord(const LandObjectRecord& record);
