#pragma once
// Writes record packs (rs2): the u32 record count c, the c + 1 u32 file offsets of the records and
// of the end of the last one, then the records one after the other. An empty record has two equal
// offsets.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> writeRecordPack(const std::vector<std::vector<uint8_t>>& records);
// False when the file cannot be written.
bool writeRecordPackFile(const std::string& path, const std::vector<std::vector<uint8_t>>& records);
