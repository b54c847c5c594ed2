#pragma once
// The aircraft of the basic description set: one description of each class ("spyplane" "scout",
// "bomber" "bomber", "transport" "paradrop", "boxer" "supplydrop", "interceptor" "fighter") with
// small generated graphics that load as they are. They name the basic set's shots, explosions and the
// animation "flash", so those are written first; they name no unit description (no "unitform", no
// "para"), since users of the set replace its units list with their own.
#include "tools/desc/desc_writer.h"
#include "tools/sprite/avia_graphics_writer.h"

#include <string>
#include <vector>

// One generated aircraft: its type word, name, graphics file and lines.
struct AviaKind {
    std::string type;
    std::string name;
    std::string file;
    std::vector<std::string> lines;
};

const std::vector<AviaKind>& aviaKinds();
// The ".hot" of a graphics file the kinds name ("scout", "warplane", "cargo").
AviaHotFile aviaHotOf(const std::string& file);

// Writes the list file "avia\avia", the descriptions and their graphics files into the game data
// folder; false when a file cannot be written.
bool writeAviaDescriptions(const DescWriter& writer, const std::string& folder);
