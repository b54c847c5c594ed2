#include "tools/pack/record_pack_writer.h"

#include "engine/bytes/byte_writer.h"

#include <fstream>

std::vector<uint8_t> writeRecordPack(const std::vector<std::vector<uint8_t>>& records) {
    ByteWriter out;
    const uint32_t count = static_cast<uint32_t>(records.size());
    out.writeU32(count);
    uint32_t offset = 4 * count + 8;
    for (const auto& record : records) {
        out.writeU32(offset);
        offset += static_cast<uint32_t>(record.size());
    }
    out.writeU32(offset);
    for (const auto& record : records)
        out.writeBytes(record.data(), record.size());
    return out.take();
}

bool writeRecordPackFile(const std::string& path, const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> bytes = writeRecordPack(records);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}
