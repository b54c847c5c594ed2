/*
 * Joins records into one pack: a table built from their sizes, then their bytes back to back in
 * the order given.
 */
#include "tools/pack/record_pack_writer.h"

#include "engine/bytes/byte_writer.h"
#include "engine/data/record_pack.h"

#include <fstream>

std::vector<uint8_t> writeRecordPack(const std::vector<std::vector<uint8_t>>& records) {
    ByteWriter out;
    std::vector<uint32_t> sizes;
    sizes.reserve(records.size());
    for (const auto& record : records)
        sizes.push_back(static_cast<uint32_t>(record.size()));
    // The table precedes the data, so the sizes are gathered in a first pass over the records.
    writeRecordPackTable(out, sizes);
    for (const auto& record : records)
        out.writeBytes(record.data(), record.size());
    return out.take();
}

bool writeRecordPackFile(const std::string& path, const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> bytes = writeRecordPack(records);
    // If the open fails the stream stays in a failed state and the write does nothing, so good()
    // reports that as well.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}
