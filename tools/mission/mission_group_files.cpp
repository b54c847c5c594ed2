/*
 * Lays out mission groups as fixed records without a count, fills the list up to 100 and hands the
 * bytes to the exchange-file writer. A group's number is its position, so group 3 starts at byte
 * 84.
 */
#include "tools/mission/mission_group_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

namespace {
// Fields are written one by one because the struct's alignment padding must not reach the file: 4
// + 6 + 4 + 4 + 2 + 4 + 4 = 28 bytes.
void writeRecord(ByteWriter& out, const MisGroupRecord& record) {
    out.writeU32(record.modeWord);
    for (const uint8_t value :
         {record.zoneA, record.zoneB, record.leaderA, record.leaderB, record.entryPoint, record.arrivalZone})
        out.writeU8(value);
    out.writeU32(record.arrivalDelay);
    out.writeU32(record.supportInterval);
    out.writeU16(record.mannedThreshold);
    out.writeU32(record.supportIntervalAbove);
    for (const uint8_t value : {record.health, record.ammo, record.skill, record.morale})
        out.writeU8(value);
}
} // namespace

std::vector<uint8_t> encodeMisGroups(const std::vector<MisGroupRecord>& records) {
    ByteWriter out;
    const size_t count = std::max(records.size(), MIS_GROUPS_RECORDS);
    for (size_t i = 0; i < count; ++i)
        writeRecord(out, i < records.size() ? records[i] : MisGroupRecord{});
    return out.take();
}

bool writeMisGroups(const std::string& gameFolder, const std::vector<MisGroupRecord>& records,
                    ExchangeCut cut, std::string& error) {
    return writeExchangeFile(gameFolder, "mis_groups", encodeMisGroups(records), cut, error);
}
