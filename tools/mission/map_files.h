#pragma once
// A small description of a mission's map and the writer of its TOGAME files, whole or with any file cut
// short or left out, for the map loader's tests and the demo.
#include "game/world/land/land_object_record.h"
#include "tools/mission/exchange_file.h"
#include "tools/mission/mission_object_files.h"
#include "tools/mission/phrase_files.h"
#include "tools/mission/woofer_files.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr size_t MAP_FILE_LAND_NAMES = 32; // land type numbers a map may name
constexpr size_t MAP_FILE_NAME_FIELD = 16; // bytes of each name; a full one has no terminator
constexpr size_t MAP_FILE_AIRFIELDS = 16;  // airfield records
constexpr size_t MAP_FILE_AIRFIELD_SIZE = 216;
constexpr size_t MAP_FILE_MINI_PIXELS = 128 * 128; // the largest minimap picture

// One map. Per-cell layers hold width * height values, row by row; an empty layer is written as
// zeros, a layer of another size is written as it is (a damaged file).
struct MapFiles {
    uint32_t mapNumber = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t weather = 0;

    std::vector<uint32_t> rhombs;    // tile number, corner brightness << 16
    std::vector<uint32_t> flags;     // cell flag bits
    std::vector<uint8_t> flags2;     // bit 0: landing ground
    std::vector<uint16_t> obstacles; // plain obstacle codes: the writer scrambles them as stored
    std::vector<uint8_t> zones;      // zone number in the low 6 bits
    std::vector<uint8_t> mines;      // bit 0 mine, bits 1-4 known to sides 0-3, bits 5-6 mine kind

    // Name of each land type number from 0 (at most 32); each written into its 16-byte field, cut to
    // 16 bytes, so that a name of 16 characters has no terminator.
    std::vector<std::string> landNames;
    std::vector<LandObjectRecord> objects; // type byte: the map's land type number
    std::vector<uint8_t> airfields;        // raw records; 16 zero records when empty
    std::vector<uint16_t> miniMap;         // pixels row by row; a zero 128 by 128 picture when empty
    // The mission's phrases ("mis_phrases2", none when empty) and marked points ("mis_objects", all
    // unset when empty), which the map loader reads with the map.
    PhraseFile phrases;
    std::vector<MisObjectRecord> misObjects;
    // The mission's ambient sound sources ("mis_woofers", a count of 0 when empty): every session
    // start needs the file.
    WooferFile woofers;

    // A map of that size with every per-cell layer present and zero.
    static MapFiles blank(int32_t width, int32_t height);
    size_t cell(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width + x; }
};

// How to damage each file, by name; files not named are written whole.
using MapFileCuts = std::map<std::string, ExchangeCut>;

// The names of the map files in the TOGAME folder, in the order they are written.
std::vector<std::string> mapFileNames();
// The bytes of one map file as the game reads it; empty for an unknown name.
std::vector<uint8_t> encodeMapFile(const MapFiles& map, const std::string& name);

// Writes every map file into gameFolder's TOGAME folder, cut as asked. False, with a reason, when a
// cut names no map file or a file cannot be written.
[[nodiscard]] bool writeMapFiles(const std::string& gameFolder, const MapFiles& map, const MapFileCuts& cuts,
                                 std::string& error);
