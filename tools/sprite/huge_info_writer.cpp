/*
 * Turns the layout of a huge unit into the bytes of its two information files, and a barrel count
 * into those of a turret's. The ".hot" bytes carry no counts of their own, so the counts must come
 * from the same HugeHotFile that writeHugeHot writes, or a reader can't tell where one section
 * ends and the next begins.
 */
#include "tools/sprite/huge_info_writer.h"

#include "engine/bytes/byte_writer.h"

namespace {
constexpr int32_t UNUSED_INF_BYTES = 12;
constexpr int32_t UNUSED_HOT_BYTES = 4;

void writeUnused(ByteWriter& out, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        out.writeU8(0);
}

void writePoint(ByteWriter& out, const UnitPoint& point) {
    out.writeI32(point.x);
    out.writeI32(point.y);
}

void writeRecords(ByteWriter& out, const std::vector<HugeRecordPoints>& records) {
    for (const HugeRecordPoints& record : records) {
        writePoint(out, record.at);
        writePoint(out, record.arcFrom);
        writePoint(out, record.arcTo);
    }
}
} // namespace

HugeInfCounts hugeInfCountsOf(const HugeHotFile& hot, int32_t crewPlaces) {
    HugeInfCounts counts;
    counts.crewPlaces = crewPlaces;
    // Crew places stand first and the rest are riders': 3 places with crewPlaces 1 leave 2.
    // crewPlaces must not exceed the number of places, or this count turns negative.
    counts.riderPlaces = static_cast<int32_t>(hot.places.size()) - crewPlaces;
    counts.turrets = static_cast<int32_t>(hot.turrets.size());
    for (size_t i = 0; i < HUGE_INFO_POINT_LISTS; ++i)
        counts.lists[i] = static_cast<int32_t>(hot.lists[i].size());
    return counts;
}

std::vector<uint8_t> writeHugeInf(const HugeInfCounts& counts) {
    ByteWriter out;
    writeUnused(out, UNUSED_INF_BYTES);
    out.writeI32(counts.crewPlaces);
    out.writeI32(counts.riderPlaces);
    out.writeI32(counts.turrets);
    for (int32_t count : counts.lists)
        out.writeI32(count);
    return out.take();
}

std::vector<uint8_t> writeHugeHot(const HugeHotFile& hot) {
    ByteWriter out;
    writeUnused(out, UNUSED_HOT_BYTES);
    out.writeI32(hot.hotValue);
    out.writeI32(hot.boxA);
    out.writeI32(hot.boxB);
    out.writeI32(hot.boxC);
    out.writeI32(hot.boxD);
    writePoint(out, hot.front);
    writePoint(out, hot.rear);
    // The fields above fill 40 bytes and a record takes 24, so after 3 places the turrets start at
    // byte 112.
    writeRecords(out, hot.places);
    writeRecords(out, hot.turrets);
    for (const std::vector<UnitPoint>& list : hot.lists)
        for (const UnitPoint& point : list)
            writePoint(out, point);
    return out.take();
}

std::vector<uint8_t> writeTurretInf(uint32_t barrelCount) {
    ByteWriter out;
    writeUnused(out, UNUSED_INF_BYTES);
    out.writeU32(barrelCount);
    return out.take();
}
