/*
 * Turns one map description into the bytes of fourteen exchange files. A table pairs each file
 * name with its encoder, and the list of names, the lookup by name and the folder writer all go
 * through it, so a new file needs one entry there and its place sets the writing order. Encoders
 * receive the whole map, fill in an empty per-cell layer with zeros and pass on a layer of the
 * wrong size unchanged.
 */
#include "tools/mission/map_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>
#include <iterator>

namespace {
// A zero or negative side gives no cells; unchecked, a negative one would become a huge size_t.
// Both sides are widened before they are multiplied.
size_t cellCount(const MapFiles& map) {
    return map.width > 0 && map.height > 0 ? static_cast<size_t>(map.width) * static_cast<size_t>(map.height)
                                           : 0;
}

// Only emptiness is tested: on a 4 by 3 map an empty layer becomes 12 zeros, while a layer of 5
// values stays at 5.
template <typename T> std::vector<T> cellsOrZeros(const MapFiles& map, const std::vector<T>& layer) {
    return layer.empty() ? std::vector<T>(cellCount(map), 0) : layer;
}

// Six 32-bit words make 24 bytes, the exact size the mission packer demands. It reads the last
// word, the weather here, as the season.
std::vector<uint8_t> encodeInfo(const MapFiles& map) {
    ByteWriter out;
    out.writeU32(map.mapNumber);
    out.writeI32(map.originX);
    out.writeI32(map.originY);
    out.writeI32(map.width);
    out.writeI32(map.height);
    out.writeU32(map.weather);
    return out.take();
}

// Each code XOR the low 16 bits of its column plus row, as the game stores them.
std::vector<uint8_t> encodeObstacles(const MapFiles& map) {
    ByteWriter out;
    const std::vector<uint16_t> codes = cellsOrZeros(map, map.obstacles);
    // The 1 keeps the division below defined when the map has no width but the layer still holds
    // values.
    const size_t width = map.width > 0 ? static_cast<size_t>(map.width) : 1;
    for (size_t i = 0; i < codes.size(); ++i) {
        const size_t x = i % width;
        const size_t y = i / width;
        // With a width of 4, index 6 is column 2, row 1, so code 0x0010 is stored as 0x0013. Zero
        // codes therefore do not give zero bytes, except where column plus row has no low bits
        // set.
        out.writeU16(static_cast<uint16_t>(codes[i] ^ ((x + y) & 0xFFFF)));
    }
    return out.take();
}

std::vector<uint8_t> encodeLandNames(const MapFiles& map) {
    // The size is fixed at 512 bytes, and zeros stay wherever a name is short or absent. Names
    // after the 32nd are dropped.
    std::vector<uint8_t> bytes(MAP_FILE_LAND_NAMES * MAP_FILE_NAME_FIELD, 0);
    for (size_t number = 0; number < std::min(map.landNames.size(), MAP_FILE_LAND_NAMES); ++number) {
        const std::string& name = map.landNames[number];
        std::copy_n(name.begin(), std::min(name.size(), MAP_FILE_NAME_FIELD),
                    bytes.begin() + static_cast<std::ptrdiff_t>(number * MAP_FILE_NAME_FIELD));
    }
    return bytes;
}

// No count is written, so a map without objects gives an empty file.
std::vector<uint8_t> encodeObjects(const MapFiles& map) {
    ByteWriter out;
    for (const LandObjectRecord& record : map.objects)
        writeLandObjectRecord(out, record);
    return out.take();
}

std::vector<uint8_t> encodeMiniMap(const MapFiles& map) {
    ByteWriter out;
    // The default picture has a fixed size, 32768 bytes, whatever the map's width and height are.
    const std::vector<uint16_t> pixels =
        map.miniMap.empty() ? std::vector<uint16_t>(MAP_FILE_MINI_PIXELS, 0) : map.miniMap;
    for (uint16_t pixel : pixels)
        out.writeU16(pixel);
    return out.take();
}

std::vector<uint8_t> encodeRhombs(const MapFiles& map) {
    return encodeWords(cellsOrZeros(map, map.rhombs));
}

std::vector<uint8_t> encodeFlags(const MapFiles& map) {
    return encodeWords(cellsOrZeros(map, map.flags));
}

std::vector<uint8_t> encodeFlags2(const MapFiles& map) {
    return cellsOrZeros(map, map.flags2);
}

std::vector<uint8_t> encodeZones(const MapFiles& map) {
    return cellsOrZeros(map, map.zones);
}

std::vector<uint8_t> encodeMines(const MapFiles& map) {
    return cellsOrZeros(map, map.mines);
}

std::vector<uint8_t> encodeAirfields(const MapFiles& map) {
    // The default is 3456 zero bytes; bytes that are present go out without a check of their
    // length.
    return map.airfields.empty() ? std::vector<uint8_t>(MAP_FILE_AIRFIELDS * MAP_FILE_AIRFIELD_SIZE, 0)
                                 : map.airfields;
}

std::vector<uint8_t> encodePhrases(const MapFiles& map) {
    return encodeMisPhrases(map.phrases);
}

std::vector<uint8_t> encodePoints(const MapFiles& map) {
    return encodeMisObjects(map.misObjects);
}

std::vector<uint8_t> encodeWoofers(const MapFiles& map) {
    return encodeMisWoofers(map.woofers);
}

struct MapFileEncoder {
    const char* name;
    std::vector<uint8_t> (*encode)(const MapFiles&);
};

constexpr MapFileEncoder MAP_FILE_ENCODERS[] = {
    {"map_info", encodeInfo},           {"map_rhombs", encodeRhombs},
    {"map_flags", encodeFlags},         {"map_flags2", encodeFlags2},
    {"map_obstacles", encodeObstacles}, {"map_landnames", encodeLandNames},
    {"map_objects", encodeObjects},     {"mis_zones", encodeZones},
    {"map_mines", encodeMines},         {"map_airfields", encodeAirfields},
    {"map_mini", encodeMiniMap},        {"mis_phrases2", encodePhrases},
    {"mis_objects", encodePoints},      {"mis_woofers", encodeWoofers},
};

const MapFileEncoder* findEncoder(const std::string& name) {
    // Compares the text, not the pointers, and the match must be exact.
    for (const MapFileEncoder& encoder : MAP_FILE_ENCODERS)
        if (name == encoder.name)
            return &encoder;
    return nullptr;
}
} // namespace

MapFiles MapFiles::blank(int32_t width, int32_t height) {
    MapFiles map;
    map.width = width;
    map.height = height;
    // The sides are set before this because the count is taken from them. Names, objects, the
    // minimap and the mission records stay empty, and their encoders supply what an empty one
    // means.
    const size_t cells = cellCount(map);
    map.rhombs.assign(cells, 0);
    map.flags.assign(cells, 0);
    map.flags2.assign(cells, 0);
    map.obstacles.assign(cells, 0);
    map.zones.assign(cells, 0);
    map.mines.assign(cells, 0);
    return map;
}

std::vector<std::string> mapFileNames() {
    std::vector<std::string> names;
    for (const MapFileEncoder& encoder : MAP_FILE_ENCODERS)
        names.emplace_back(encoder.name);
    return names;
}

std::vector<uint8_t> encodeMapFile(const MapFiles& map, const std::string& name) {
    const MapFileEncoder* encoder = findEncoder(name);
    // An empty result does not by itself mean an unknown name: "map_objects" is also empty when
    // the map has no objects.
    return encoder != nullptr ? encoder->encode(map) : std::vector<uint8_t>{};
}

bool writeMapFiles(const std::string& gameFolder, const MapFiles& map, const MapFileCuts& cuts,
                   std::string& error) {
    // All names are checked before the first file is written. A mistyped one would otherwise match
    // nothing, and the file it meant would be written whole.
    for (const auto& [name, cut] : cuts) {
        if (findEncoder(name) == nullptr) {
            error = "no map file is named " + name;
            return false;
        }
    }
    for (const MapFileEncoder& encoder : MAP_FILE_ENCODERS) {
        const auto cut = cuts.find(encoder.name);
        // The first failure ends the loop, and files written before it stay in the folder.
        if (!writeExchangeFile(gameFolder, encoder.name, encoder.encode(map),
                               cut != cuts.end() ? cut->second : ExchangeCut::whole(), error))
            return false;
    }
    return true;
}
