// The carried forces' file "mis_forces" (layout in force_list.h): read from TOGAME when single play
// starts, written to FROMGAME when the session ends, freed at teardown.
//
// The file is read whole and checked before any list changes: a count beyond the records that follow
// or beyond a list's room, a record whose counts do not fit the records after it, and a name that no
// unit description has all fail the start under "FORCES". A name that fills its 16 bytes is taken as
// those 16 characters.
#include "game/flow/force_list.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "game/session/session.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

#include <array>
#include <cstring>
#include <string>

namespace {

constexpr const char* DAMAGED_TOGAME_FORCES = "damaged togame.forces: %s";
constexpr const char* UNKNOWN_FORCES_UNIT = "unknown unit %s in togame.forces";
constexpr const char* CANT_WRITE_FORCES = "can't write fromgame.forces: the carried units are lost";

using Lists = std::array<std::vector<ForceRecord>, FORCE_LIST_COUNT>;

// Why the file could not be taken, for the error box.
struct ReadFault {
    const char* format = nullptr; // DAMAGED_TOGAME_FORCES or UNKNOWN_FORCES_UNIT
    std::string detail;
};

const UnitDesc* findUnitDesc(const char (&name)[FORCE_FILE_NAME_SIZE + 1]) {
    Desc* found = nullptr;
    if (!unitsKind().find(name, &found, DescNone::REFUSED, DescMiss::QUIET))
        return nullptr;
    return static_cast<const UnitDesc*>(found);
}

// One 36-byte record; false with the fault when its name names no unit description.
bool readRecord(ByteReader& in, ForceRecord& record, ReadFault& fault) {
    char name[FORCE_FILE_NAME_SIZE + 1] = {};
    (void)in.readBytes(name, FORCE_FILE_NAME_SIZE);
    record.health = in.readU16();
    record.ammo1 = in.readU16();
    record.ammo2 = in.readU16();
    record.experience = in.readU16();
    record.morale = static_cast<int16_t>(in.readU16());
    record.group = in.readU8();
    record.zone = in.readU8();
    record.crewCount = in.readI32();
    record.passengerCount = in.readI32();
    record.desc = findUnitDesc(name);
    if (record.desc == nullptr) {
        fault = {UNKNOWN_FORCES_UNIT, name};
        return false;
    }
    return true;
}

bool readList(ByteReader& in, std::vector<ForceRecord>& list, ReadFault& fault) {
    const uint32_t count = in.readU32();
    if (!in.ok()) {
        fault = {DAMAGED_TOGAME_FORCES, "the file ends before a list's count"};
        return false;
    }
    if (count > in.remaining() / FORCE_FILE_RECORD_SIZE) {
        fault = {DAMAGED_TOGAME_FORCES, "a list counts more records than follow"};
        return false;
    }
    if (count > FORCE_LIST_ROOM) {
        fault = {DAMAGED_TOGAME_FORCES, "a list counts more records than it has room for"};
        return false;
    }
    list.resize(count);
    for (ForceRecord& record : list)
        if (!readRecord(in, record, fault))
            return false;
    if (const char* shape = ForceList::checkShape(list); shape != nullptr) {
        fault = {DAMAGED_TOGAME_FORCES, shape};
        return false;
    }
    return true;
}

bool readLists(const std::vector<uint8_t>& bytes, Lists& lists, ReadFault& fault) {
    ByteReader in(bytes.data(), bytes.size());
    for (std::vector<ForceRecord>& list : lists)
        if (!readList(in, list, fault))
            return false;
    if (in.remaining() != 0)
        logf("%s: %zu bytes after the last list of %s are ignored\n", FORCES_TAG, in.remaining(),
             TOGAME_MIS_FORCES);
    return true;
}

void writeRecord(ByteWriter& out, const ForceRecord& record) {
    char name[FORCE_FILE_NAME_SIZE] = {};
    std::strncpy(name, record.desc->name, FORCE_FILE_NAME_SIZE);
    out.writeBytes(name, FORCE_FILE_NAME_SIZE);
    for (const uint16_t value : {record.health, record.ammo1, record.ammo2, record.experience})
        out.writeU16(value);
    out.writeU16(static_cast<uint16_t>(record.morale));
    out.writeU8(record.group);
    out.writeU8(record.zone);
    out.writeI32(record.crewCount);
    out.writeI32(record.passengerCount);
}

std::vector<uint8_t> encodeLists() {
    ByteWriter out;
    for (uint32_t player = 0; player < static_cast<uint32_t>(FORCE_LIST_COUNT); ++player) {
        const size_t count = ForceList::recordCount(player);
        out.writeU32(static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i)
            writeRecord(out, ForceList::recordAt(player, i));
    }
    return out.take();
}

} // namespace

bool readCampaignForces() {
    ForceList::clearAll();
    if (session.networkGame != 0)
        return true;
    FileStream file;
    std::vector<uint8_t> bytes;
    if (!file.open(TOGAME_MIS_FORCES, OPEN_READ) || !readStreamToEnd(file, bytes)) {
        showError(FORCES_TAG, "%s", NO_TOGAME_FORCES);
        return false;
    }
    Lists lists;
    ReadFault fault;
    if (!readLists(bytes, lists, fault)) {
        showError(FORCES_TAG, fault.format, fault.detail.c_str());
        return false;
    }
    for (uint32_t player = 0; player < static_cast<uint32_t>(FORCE_LIST_COUNT); ++player)
        ForceList::assign(player, lists[player]);
    return true;
}

void writeCampaignForces() {
    FileStream file;
    if (!file.open(FROMGAME_MIS_FORCES, OPEN_CREATE | OPEN_MAKE_FOLDER)) {
        showError(FORCES_TAG, "%s", CANT_WRITE_FORCES);
        return;
    }
    // A network game carries no forces: the file stays empty.
    if (session.networkGame != 0)
        return;
    const std::vector<uint8_t> bytes = encodeLists();
    if (file.write(bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        showError(FORCES_TAG, "%s", CANT_WRITE_FORCES);
}

void freeCampaignForces() {
    ForceList::clearAll();
}
