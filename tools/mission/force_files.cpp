/*
 * Converts the carried forces between eight lists and one unbroken byte stream. The reader and the
 * writer of a record must keep the same field order and widths, as the stream has no tags to
 * realign on. Encoding may write a false count on request, and decoding stops at the first count
 * that cannot fit, leaving the later lists as they were passed in.
 */
#include "tools/mission/force_files.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"

#include <cstring>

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
MisForceRecord readRecord(ByteReader& in) {
    MisForceRecord record;
    char name[MIS_FORCES_NAME_SIZE + 1] = {};
    in.readBytes(name, MIS_FORCES_NAME_SIZE);
    // The bounded length keeps a 16-character name whole although the field then has no
    // terminator.
    record.name.assign(name, strnlen(name, MIS_FORCES_NAME_SIZE));
    record.health = in.readU16();
    record.ammo1 = in.readU16();
    record.ammo2 = in.readU16();
    record.experience = in.readU16();
    record.morale = static_cast<int16_t>(in.readU16());
    record.group = in.readU8();
    record.zone = in.readU8();
    record.crewCount = in.readI32();
    record.passengerCount = in.readI32();
    return record;
}
} // namespace

bool decodeMisForces(const std::vector<uint8_t>& bytes, MisForces& forces) {
    ByteReader in(bytes.data(), bytes.size());
    for (MisForceList& list : forces) {
        // Clears countWord too, so a decoded list is encoded again with its real number of
        // records.
        list = MisForceList{};
        const uint32_t count = in.readU32();
        // Dividing avoids a product that could overflow and stops a false count before any record
        // is read: with 72 bytes left, 2 passes and 3 fails.
        if (!in.ok() || count > in.remaining() / MIS_FORCES_RECORD_SIZE)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            list.records.push_back(readRecord(in));
    }
    return in.ok() && in.remaining() == 0;
}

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
