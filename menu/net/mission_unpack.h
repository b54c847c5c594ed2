#pragma once
// What the loaders of the exchange folder share: chunks copied to the files the container's chunk
// table names, and the map header the game starts from.
#include "menu/net/chunk_file.h"
#include "menu/net/header_chunks.h"
#include "menu/net/mission_extra_info.h"

#include <cstdint>
#include <vector>

// "XCHNG\TOGAME\map_info" (six u32): map number, origin x, origin y, width, height, season.
struct MapInfoRecord {
    uint32_t mapNumber = 0;
    uint32_t originX = 0;
    uint32_t originY = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t season = 0;
};
constexpr uint32_t MAP_INFO_RECORD_BYTES = 24;

std::vector<uint8_t> encodeMapInfoRecord(const MapInfoRecord& info);
[[nodiscard]] bool writeMapInfoRecord(const MapInfoRecord& info);

// Makes "XCHNG" and its "TOGAME" and "STATE" folders where they are missing.
void makeExchangeFolders();
// The "XCHNG\TOGAME" file a chunk becomes, or null.
const char* togameFileOfChunk(const char* chunk);
// Copies the whole chunk into its "XCHNG\TOGAME" file: what ChunkFile::readToFile answers. A missing
// chunk leaves the file as it was.
int32_t copyChunkToTogame(ChunkFile& file, const char* chunk);
// "P-INFO" and "I-MISXINF" read into zeroed records of their full size: a missing or short chunk
// reads as zeros.
PlanInfo readPlanChunk(ChunkFile& file);
MissionExtraInfo readExtraInfoChunk(ChunkFile& file);
// The thirteen briefing chunks.
void copyBriefingChunks(ChunkFile& file);
