/*
 * Encodes marked points as pairs of 16-bit values, numbered by their position in the file, and
 * sends them through the exchange-file writer.
 */
#include "tools/mission/mission_object_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

std::vector<uint8_t> encodeMisObjects(const std::vector<MisObjectRecord>& points) {
    ByteWriter out;
    const size_t count = std::max(points.size(), MIS_OBJECTS_RECORDS);
    for (size_t i = 0; i < count; ++i) {
        const MisObjectRecord point = i < points.size() ? points[i] : MisObjectRecord{};
        // The cast keeps the bit pattern, so -1 goes out as 0xFFFF.
        out.writeU16(static_cast<uint16_t>(point.x));
        out.writeU16(static_cast<uint16_t>(point.y));
    }
    return out.take();
}

bool writeMisObjects(const std::string& gameFolder, const std::vector<MisObjectRecord>& points,
                     ExchangeCut cut, std::string& error) {
    return writeExchangeFile(gameFolder, "mis_objects", encodeMisObjects(points), cut, error);
}
