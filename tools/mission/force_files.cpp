#include "tools/mission/force_files.h"

#include "engine/bytes/byte_writer.h"

namespace {
void writeRecord(ByteWriter& out, const MisForceRecord& record) {
    writeFixedText(out, record.name, MIS_FORCES_NAME_SIZE);
    for (const uint16_t value : {record.health, record.ammo1, record.ammo2, record.experience})
        out.writeU16(value);
    out.writeU16(static_cast<uint16_t>(record.morale));
    out.writeU8(record.group);
    out.writeU8(record.zone);
    out.writeI32(record.crewCount);
    out.writeI32(record.passengerCount);
}
} // namespace

std::vector<uint8_t> encodeMisForces(const MisForces& forces) {
    ByteWriter out;
    for (const MisForceList& list : forces) {
        out.writeU32(list.countWord.value_or(static_cast<uint32_t>(list.records.size())));
        for (const MisForceRecord& record : list.records)
            writeRecord(out, record);
    }
    return out.take();
}

bool writeMisForces(const std::string& gameFolder, const MisForces& forces, ExchangeCut cut,
                    std::string& error) {
    return writeExchangeFile(gameFolder, "mis_forces", encodeMisForces(forces), cut, error);
}
