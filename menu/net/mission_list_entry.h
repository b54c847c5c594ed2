#pragma once
// The header readers of the list screens: a mission's or map pack's number, size, title, description
// and minimap, read from a few chunks without building an index, and the checks that a file is a
// container of the expected kind.
#include "engine/file/stream.h"
#include "menu/net/chunk_file.h"
#include "menu/net/header_chunks.h"

#include <cstdint>
#include <string>
#include <vector>

// A mission or map as the lists show it.
struct MissionListEntry {
    uint32_t mapNumber = 0;
    uint32_t mapWidth = 0;
    uint32_t mapHeight = 0;
    std::string title;             // empty: none
    std::string description;       // empty: none
    std::vector<uint16_t> miniMap; // "P-MINI" pixels; an odd last byte of the chunk is dropped
};

// The map chooser's entry: a list entry with the pack's identity and its player limits.
struct MapListEntry : MissionListEntry {
    MapPackIdentity identity{};
    PlayerLimits limits;
};

// Seeks to 0 and reads the 8-byte header: true when both the magic and the version match.
[[nodiscard]] bool checkContainerHeader(Stream& stream, uint32_t magic, uint32_t version);
// Whether the name, through the data search path, is a single mission container of this version.
[[nodiscard]] bool isSingleMissionFile(const char* name);
// Whether the name, read through gzip (a plain file reads as it stands), is a map pack of this version.
[[nodiscard]] bool isMultiplayerPack(const char* name);

// Fills the entry from an open container of the given kind: 1, or 0 when its header does not match.
// The description comes from the mission's language file ("%s_DESC" of the text key) when it has one
// that loads and holds that name, otherwise from "I-DESC".
int readMissionHeader(MissionListEntry& entry, ChunkFile& file, uint32_t magic, uint32_t version);
// The entry of a single mission read through the data search path: 1, or 0 (entry cleared).
int readSingleMissionHeader(const char* name, MissionListEntry& entry);
// The entry of a map pack read through gzip, with its identity and limits: 1, or 0 (entry cleared).
int readMapPackHeader(const char* name, MapListEntry& entry);
