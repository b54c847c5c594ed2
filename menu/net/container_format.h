#pragma once
// Mission containers (".ksm" single missions, ".kmm" multiplayer map packs, ".ksc" campaign missions and
// states): an 8-byte header, then named chunks back to back to the end of the file, with no count,
// index, padding or end marker. Every field is little-endian.
//
//   header  u32 magic, u32 version (CONTAINER_VERSION)
//   chunk   char[12] name padded with blanks (no terminator), u32 data size, then the data
//
// The readers here decode fixed-size records only; how far a chunk's size is trusted is the business
// of ChunkFile, which checks it against the file.
#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>

// A four-character constant in source order: the first character is the most significant byte, so
// that the bytes on disk (little-endian) are the characters in reverse order.
constexpr uint32_t containerMagic(const char (&text)[5]) {
    return uint32_t{static_cast<uint8_t>(text[0])} << 24 | uint32_t{static_cast<uint8_t>(text[1])} << 16 |
           uint32_t{static_cast<uint8_t>(text[2])} << 8 | uint32_t{static_cast<uint8_t>(text[3])};
}

constexpr uint32_t CONTAINER_MAGIC_SINGLE = containerMagic("Q7SM");
constexpr uint32_t CONTAINER_MAGIC_MULTI = containerMagic("Q7MM");
constexpr uint32_t CONTAINER_MAGIC_CAMPAIGN = containerMagic("QQ7I");
constexpr uint32_t CONTAINER_MAGIC_STATE = containerMagic("QQ7P");
// The one version every reader accepts; the module reports the same number as its own version.
constexpr uint32_t CONTAINER_VERSION = 535;

constexpr size_t CONTAINER_HEADER_BYTES = 8;
// Where the first chunk header lies.
constexpr uint32_t CONTAINER_CHUNK_BASE = 8;
constexpr size_t CHUNK_NAME_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 16;

using ChunkName = std::array<char, CHUNK_NAME_BYTES>;

// The container's first eight bytes.
struct ContainerHeader {
    uint32_t magic = 0;
    uint32_t version = 0;
};

// The head of one chunk; its data follows.
struct ChunkHeader {
    ChunkName name{};
    uint32_t size = 0;
};

ContainerHeader readContainerHeader(ByteReader& in);
void writeContainerHeader(ByteWriter& out, const ContainerHeader& header);
ChunkHeader readChunkHeader(ByteReader& in);
void writeChunkHeader(ByteWriter& out, const ChunkHeader& header);

// The stored form of a name: its characters padded with blanks to 12. False for a name longer than 12
// characters, which no chunk can carry.
[[nodiscard]] bool makeChunkName(const char* text, ChunkName& name);

// One chunk name the system uses and the file of "XCHNG\TOGAME" it becomes (null: the chunk is read
// by the menu itself, only into the campaign state, or not at all).
struct ContainerChunkKind {
    const char* name;
    const char* exchangeFile;
};

constexpr ContainerChunkKind CONTAINER_CHUNKS[] = {
    {"P-INFO", "map_info"},
    {"P-LNAMES", "map_landnames"},
    {"P-RHOMBS", "map_rhombs"},
    {"P-FLAGS", "map_flags"},
    {"P-MINI1", nullptr},
    {"P-MINI2", nullptr},
    {"P-MINI3", nullptr},
    {"P-MINI4", nullptr},
    {"P-MINI", "map_mini"},
    {"P-OBJECTS", "map_objects"},
    {"P-FLAGS2", "map_flags2"},
    {"P-OBSTACLES", "map_obstacles"},
    {"P-AIRFIELDS", "map_airfields"},
    {"I-CINFO", "map_info"},
    {"I-GUID", nullptr},
    {"I-DESC", "mis_desc"},
    {"I-UNAMES", "mis_unitnames"},
    {"I-GROUPS", "mis_groups"},
    {"I-UNITS", "mis_mapunits"},
    {"I-PLAYERS", "mis_players"},
    {"I-ZONES", "mis_zones"},
    {"I-WOOFERS", "mis_woofers"},
    {"I-SCRIPTS", "mis_scripts"},
    {"I-MINES", "map_mines"},
    {"I-FLAGS", "mis_flags"},
    {"I-SUPPORT", "mis_support"},
    {"I-PHRASES", nullptr},
    {"I-OBJECTS", "mis_objects"},
    {"I-LIMITS", nullptr},
    {"I-MINIFLG", nullptr},
    {"I-MIS1024", "mis_mini1024"},
    {"I-PHRASE2", "mis_phrases2"},
    {"I-MISXINF", nullptr},
    {"I-BRF1DAT", "part0.dat"},
    {"I-BRF2DAT", "part1.dat"},
    {"I-BRF3DAT", "part2.dat"},
    {"I-BRF4DAT", "part3.dat"},
    {"I-BRF1OFF", "part0.off"},
    {"I-BRF2OFF", "part1.off"},
    {"I-BRF3OFF", "part2.off"},
    {"I-BRF4OFF", "part3.off"},
    {"I-BRF-SND", "briefing.apm"},
    {"I-BRF1SND", "part0.apm"},
    {"I-BRF2SND", "part1.apm"},
    {"I-BRF3SND", "part2.apm"},
    {"I-BRF4SND", "part3.apm"},
    {"I-JPG1024", "mis_mini1024"},
};
