#pragma once
// The map's exchange files, as the system opens them, and the texts of their reports: TOGAME holds the
// mission's map as the front end unpacked it, FROMGAME the map state written back at session end. The
// files are raw little-endian data without headers; per-cell files hold one record per cell, row by
// row (row 0 first), each row exactly `width` cells long.
#include <cstdint>

constexpr const char* TOGAME_MAP_INFO = "XCHNG\\TOGAME\\map_info";
constexpr const char* TOGAME_MAP_RHOMBS = "XCHNG\\TOGAME\\map_rhombs";
constexpr const char* TOGAME_MAP_FLAGS = "XCHNG\\TOGAME\\map_flags";
constexpr const char* TOGAME_MAP_FLAGS2 = "XCHNG\\TOGAME\\map_flags2";
constexpr const char* TOGAME_MAP_OBSTACLES = "XCHNG\\TOGAME\\map_obstacles";
constexpr const char* TOGAME_MAP_LANDNAMES = "XCHNG\\TOGAME\\map_landnames";
constexpr const char* TOGAME_MAP_OBJECTS = "XCHNG\\TOGAME\\map_objects";
constexpr const char* TOGAME_MIS_ZONES = "XCHNG\\TOGAME\\mis_zones";
constexpr const char* TOGAME_MAP_MINES = "XCHNG\\TOGAME\\map_mines";
constexpr const char* TOGAME_MAP_MINI = "XCHNG\\TOGAME\\map_mini";
// The mission's overview picture, which the view reads; a mission may come without one.
constexpr const char* TOGAME_MIS_MINI1024 = "XCHNG\\TOGAME\\mis_mini1024";

constexpr const char* FROMGAME_MAP_INFO = "XCHNG\\FROMGAME\\map_info";
constexpr const char* FROMGAME_MAP_FLAGS = "XCHNG\\FROMGAME\\map_flags";
constexpr const char* FROMGAME_MAP_LANDNAMES = "XCHNG\\FROMGAME\\map_landnames";
constexpr const char* FROMGAME_MAP_OBJECTS = "XCHNG\\FROMGAME\\map_objects";
constexpr const char* FROMGAME_MAP_MINES = "XCHNG\\FROMGAME\\map_mines";

// map_info: map number, origin x, origin y, width, height, weather kind (32-bit each).
constexpr uint32_t MAP_INFO_SIZE = 24;
// map_landnames: the file's land type numbers 0..31, a 16-byte name each.
constexpr int32_t MAP_FILE_LAND_TYPES = 32;

// Report tags and texts; "%s" is a file's name after its folder.
constexpr char MAP_LOAD_TAG[] = "MAP_LOAD";
constexpr char MAP_SAVE_TAG[] = "MAP_SAVE";
constexpr char MAP_INFO_MISSING[] = "can't open togame.map_info";
constexpr char MAP_INFO_SHORT[] = "togame.map_info too short (%d of %u bytes)";
constexpr char MAP_INFO_BAD_SIZE[] = "togame.map_info: map size %d x %d outside %d..%d";
constexpr char MAP_FILE_MISSING[] = "MAP_LOAD: can't open togame.%s, cleared values kept\n";
constexpr char MAP_FILE_SHORT[] = "MAP_LOAD: togame.%s too short (%u of %u bytes), cleared values kept\n";
constexpr char MAP_SAVE_FAILED[] = "can't write fromgame.%s";

// The name of an exchange file after its folder ("map_info" of "XCHNG\TOGAME\map_info").
inline const char* exchangeFileName(const char* path) {
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c)
        if (*c == '\\')
            name = c + 1;
    return name;
}
