#pragma once
// The twelve land types by index and name. The index is what a LandObject's type byte and a written
// map_objects record hold; the names are what map_landnames and the shot descriptions give.
#include <cstddef>
#include <cstdint>

constexpr int32_t LAND_TYPE_COUNT = 12;
constexpr int32_t LAND_TYPE_NONE = -1; // a name that no land type bears
// The width of a land type name field in the exchange files; a full field has no terminator.
constexpr size_t LAND_NAME_FIELD_SIZE = 16;

// Land type indexes, in the order of LAND_TYPE_NAMES.
enum LandTypeIndex : int32_t {
    LAND_UNIT = 0, // images of dead units
    LAND_FRE = 1,
    LAND_TROP = 2,
    LAND_TREE = 3,
    LAND_STAND = 4,
    LAND_VOR = 5, // craters
    LAND_CLIFF = 6,
    LAND_DOM = 7,  // houses
    LAND_MOST = 8, // bridges
    LAND_LAY = 9,
    LAND_ZABOR = 10, // fences
    LAND_PONTON = 11,
};

inline constexpr const char* LAND_TYPE_NAMES[LAND_TYPE_COUNT] = {
    "unit", "fre", "trop", "tree", "stand", "vor", "cliff", "dom", "most", "lay", "zabor", "ponton"};

// The index 0..11 of the land type whose name equals the text exactly (case-sensitive), or
// LAND_TYPE_NONE. The text ends at its first zero byte or after fieldSize bytes, whichever comes first,
// so a name field without a terminator is never read past its end.
int32_t landTypeIndexByName(const char* name, size_t fieldSize);
