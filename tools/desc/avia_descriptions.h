#pragma once
// The aircraft of the basic description set: one description of each class ("spyplane" "scout",
// "bomber" "bomber", "transport" "paradrop", "boxer" "supplydrop", "interceptor" "fighter"), each drawn
// by tools/sprite/plane_drawing.h from a plan of its own (the transport and the supply plane share the
// cargo plane's), with the explosions of their engines' exhaust, of a falling plane's fire and of a
// crash, and the demo's drone and falling whine. They name the basic set's shots and the animations
// "flash" and (the fighter's muzzle flash) "wingflash", so those are written first. Only the
// reconnaissance plane names a unit description: it lands as the basic set's aeroplane on the ground
// ("airplane", tools/desc/transport_descriptions.h), whose flying form it is; the others name none
// ("para" neither), since users of the set replace its units list with their own. Each has the enemy's
// twin ("ru_scout" ..., tools/desc/enemy_kinds.h): the same plane in the enemy's paint, landing as the
// enemy's aeroplane "ru_airplane".
#include "tools/desc/desc_writer.h"
#include "tools/sprite/avia_graphics_writer.h"

#include <string>
#include <vector>

// The explosions the aircraft name.
constexpr const char* AVIA_FLY_SMOKE = "planeexhaust";
constexpr const char* AVIA_FALL_SMOKE = "planefire";
constexpr const char* AVIA_CRASH_EXPLOSION = "planecrash";
// How far the side doors of the planes that carry people lie from the axis and behind the middle, in map
// pixels: far enough that the ground beside them is off the cells a parked plane stands on.
constexpr double PLANE_DOOR_ACROSS = 28.0;

// One generated aircraft: its type word, name, graphics file and lines.
struct AviaKind {
    std::string type;
    std::string name;
    std::string file;
    std::vector<std::string> lines;
};

const std::vector<AviaKind>& aviaKinds();
// The plan a graphics file the kinds name is drawn from ("scout", "bomber", "fighter", "cargo").
const PlaneShape& planeShapeOf(const std::string& file);
// The ".hot" of a graphics file the kinds name.
AviaHotFile aviaHotOf(const std::string& file);

// Writes the aircraft's explosion descriptions and appends their list entries.
bool writeAviaExplosions(const DescWriter& writer, std::vector<DescListEntry>& explosions);
// Writes the list file "avia\avia", the descriptions and their graphics files into the game data
// folder; false when a file cannot be written.
bool writeAviaDescriptions(const DescWriter& writer, const std::string& folder);
