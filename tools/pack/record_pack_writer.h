#pragma once
// Writes record packs (rs2; the layout is in engine/data/record_pack.h).
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> writeRecordPack(const std::vector<std::vector<uint8_t>>& records);
// False when the file cannot be written.
[[nodiscard]] bool writeRecordPackFile(const std::string& path,
                                       const std::vector<std::vector<uint8_t>>& records);
