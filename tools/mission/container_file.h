#pragma once
// Writes mission containers (".ksm", ".kmm", ".ksc"): any of the four magics, plain or gzip, with
// chunks from the exchange-file writers of this folder, and the damaged forms the readers must
// refuse or survive (a last header cut short, duplicate names, names padded with zeros, another
// version, a size that runs past the end of the file).
#include "menu/net/container_format.h"
#include "tools/mission/map_files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One chunk as it is written.
struct ContainerChunk {
    enum class Padding : uint8_t { BLANKS, ZEROS };

    std::string name; // at most 12 characters
    std::vector<uint8_t> data;
    Padding padding = Padding::BLANKS;
    // A size written in place of the data's (a size past the end of the file when larger).
    std::optional<uint32_t> sizeOverride;
    // Only the first bytes (less than 16) of the header are written, and nothing after them: the file
    // ends inside this chunk's header. Chunks after it are not written.
    std::optional<size_t> headerCut;
};

struct ContainerFile {
    uint32_t magic = CONTAINER_MAGIC_SINGLE;
    uint32_t version = CONTAINER_VERSION;
    std::vector<ContainerChunk> chunks;
};

enum class ContainerCompression : uint8_t { PLAIN, GZIP };

// A chunk of the given name and data, padded with blanks.
ContainerChunk makeContainerChunk(const std::string& name, std::vector<uint8_t> data);
// The container's bytes as they lie in a plain file.
std::vector<uint8_t> encodeContainer(const ContainerFile& file);
// Writes the container to path, plain or gzip-compressed; false, with a reason, on failure (a name
// longer than 12 characters among them).
[[nodiscard]] bool writeContainer(const std::string& path, const ContainerFile& file,
                                  ContainerCompression compression, std::string& error);

// "P-INFO" and the chunks of every map layer, from the map writer's encoders ("P-RHOMBS", ...,
// "I-ZONES", "I-MINES", "I-PHRASE2", "I-OBJECTS", "I-WOOFERS").
std::vector<ContainerChunk> mapChunks(const MapFiles& map);
// The chunk of every file present in gameFolder's TOGAME folder that a chunk becomes, in the order of
// the container's chunk table; "map_info", which the loaders compose from "P-INFO" and the region,
// is left to the caller.
std::vector<ContainerChunk> exchangeFolderChunks(const std::string& gameFolder);
