#pragma once
// The trains and ships of the basic descriptions ("huge"), the turrets they carry ("turret") and the
// track workers they put down to mend the line (the "art" description "trackworker"), each with its
// generated graphics and information files (tools/sprite/huge_pack_writer.h,
// tools/sprite/turret_pack_writer.h): an armoured steam engine ("loco"), a gun wagon with a field gun
// turret and an anti-aircraft turret on its roof ("gunwagon"), a passenger carriage ("carriage") and a
// river gunboat with a twin gun turret on its foredeck ("gunboat"). A huge unit does not turn, so each
// kind comes as one description per way it may face, named by the kind and the way: the kind's own
// name faces down-right on screen (toward increasing map x), "<kind>_dl" down-left (increasing y),
// "<kind>_ul" up-left and "<kind>_ur" up-right; the wagons, alike from both ends, have only the kind
// (along x) and "<kind>_y". Every one of them names all four as its arrival pictures. The guns fire
// the basic shots "shell" and "bullet"; the engine's and the gunboat's smoke is the explosion
// "enginesmoke", and a train running into something goes off as "bigboom".
#include "tools/desc/desc_writer.h"
#include "tools/sprite/huge_pack_writer.h"
#include "tools/sprite/turret_pack_writer.h"

#include <string>
#include <vector>

// A huge description: its name, its picture and, for a kind with turrets, the turret description
// on each of its rings in order.
struct TrainArtKind {
    std::string name;
    HugeArt art;
    std::vector<std::string> turrets;
};
// Every huge description of the set, in list order.
std::vector<TrainArtKind> trainArtKinds();

// A turret description and its picture.
struct TurretArtKind {
    std::string name;
    TurretArt art;
};
std::vector<TurretArtKind> turretArtKinds();

// The track worker's description name.
constexpr const char* TRAIN_TRACK_WORKER = "trackworker";
// The explosion of the engines' smoke, which the basic set writes with the other explosions.
constexpr const char* TRAIN_SMOKE_EXPLOSION = "enginesmoke";

// Writes the descriptions and their graphics files into the game folder and appends their list entries
// to `units` (the track worker and the turrets before the huge kinds that name them); false when a
// file cannot be written. The infantry's "rifleman" (their crew) must be listed before them.
bool writeTrainDescriptions(const DescWriter& writer, const std::string& folder, std::vector<DescListEntry>& units);
