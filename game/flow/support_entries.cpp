// The support entries: the list with its users, the mission's table, and the reader of
// "XCHNG\TOGAME\mis_support".
//
// The file may come from a peer. Each of its 64 entries is a u32 line count and the lines; a line is
// 12 bytes (six value bytes, u16 name index, 2 reserved bytes, u8 passenger count p, u8 crew count c)
// followed by its c crew records and then its p passenger records, 10 bytes each (six value bytes,
// u16 name index, 2 reserved bytes). A count the file cannot hold, or a file that ends inside its
// entries, fails the load. A line or record whose name index lies past the mission's name table, whose
// name has no terminator or names no unit description is skipped (a line with its records), the same
// way on every peer, so that an entry only ever holds lines with a description.
#include "game/flow/support_entry.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream_copy.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/units/mission_unit_record.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <cstring>
#include <new>

SupportEntry* Support::table[SUPPORT_ENTRY_COUNT] = {};
std::vector<std::unique_ptr<SupportEntry>> Support::entries;
std::vector<LostSupportRecord> Support::lost[LOST_SUPPORT_LIST_COUNT];

namespace {
constexpr const char* NO_SUPPORT = "no togame.support";
constexpr const char* DAMAGED_SUPPORT = "damaged togame.support";
constexpr const char* SKIPPED_LINE = "RESERV: support entry %d: line skipped: %s\n";
constexpr uint32_t LINE_SIZE = 12;
constexpr uint32_t MEMBER_SIZE = 10;
constexpr uint32_t RESERVED_BYTES = 2;

// The mission's 16-byte name table while the file is read.
struct NameTable {
    std::vector<uint8_t> bytes;

    // The unit description a name index names; null, with the reason, when it names none.
    UnitDesc* desc(uint32_t index, const char*& reason) const {
        if (index >= bytes.size() / MISSION_UNIT_NAME_SIZE) {
            reason = "name index past the names";
            return nullptr;
        }
        const auto* name =
            reinterpret_cast<const char*>(bytes.data() + size_t{index} * MISSION_UNIT_NAME_SIZE);
        if (memchr(name, 0, MISSION_UNIT_NAME_SIZE) == nullptr) {
            reason = "name without a terminator";
            return nullptr;
        }
        Desc* found = nullptr;
        if (!unitsKind().find(name, &found, DescNone::REFUSED, DescMiss::QUIET) || found == nullptr) {
            reason = "no unit description of the name";
            return nullptr;
        }
        return static_cast<UnitDesc*>(found);
    }
};

bool readFile(const char* name, std::vector<uint8_t>& bytes) {
    FileStream file;
    return file.open(name, OPEN_READ) && readStreamToEnd(file, bytes);
}

// Six value bytes and a name index, and the reserved bytes after it.
uint32_t readValues(ByteReader& in, uint8_t (&values)[SUPPORT_VALUE_COUNT]) {
    (void)in.readBytes(values, SUPPORT_VALUE_COUNT);
    const uint32_t index = in.readU16();
    (void)in.skip(RESERVED_BYTES);
    return index;
}

// count crew or passenger records, those with a description kept.
void readMembers(ByteReader& in, uint32_t count, const NameTable& names, int32_t number,
                 std::vector<SupportMember>& members) {
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        SupportMember member;
        const uint32_t index = readValues(in, member.values);
        const char* reason = nullptr;
        member.desc = names.desc(index, reason);
        if (!in.ok())
            return;
        if (member.desc == nullptr)
            logf(SKIPPED_LINE, number, reason);
        else
            members.push_back(member);
    }
}

// One entry; false when the file cannot hold what it announces.
bool readEntry(ByteReader& in, const NameTable& names, int32_t number, SupportEntry& entry) {
    const uint32_t count = in.readU32();
    // An entry's lines are counted in 16 bits wherever it is saved.
    if (!in.ok() || count > in.remaining() / LINE_SIZE || count > SUPPORT_LINES_MOST)
        return false;
    for (uint32_t n = 0; n < count; ++n) {
        SupportUnitLine line;
        const uint32_t index = readValues(in, line.values);
        const uint8_t passengers = in.readU8();
        const uint8_t crew = in.readU8();
        if (!in.ok() || uint32_t{crew} + passengers > in.remaining() / MEMBER_SIZE)
            return false;
        const char* reason = nullptr;
        line.desc = names.desc(index, reason);
        readMembers(in, crew, names, number, line.crew);
        readMembers(in, passengers, names, number, line.passengers);
        if (!in.ok())
            return false;
        if (line.desc == nullptr)
            logf(SKIPPED_LINE, number, reason);
        else
            entry.lines.push_back(std::move(line));
    }
    return true;
}

bool readEntries(ByteReader& in, const NameTable& names) {
    for (int32_t number = 0; number < SUPPORT_ENTRY_COUNT; ++number) {
        SupportEntry* entry = Support::newEntry();
        if (entry == nullptr)
            return false;
        Support::table[number] = entry;
        if (!readEntry(in, names, number, *entry))
            return false;
    }
    return true;
}

bool visitMembers(const std::vector<SupportMember>& members, bool (*visit)(UnitDesc& desc)) {
    for (const SupportMember& member : members)
        if (member.desc != nullptr && !visit(*member.desc))
            return false;
    return true;
}
} // namespace

SupportEntry* Support::newEntry() {
    auto* entry = new (std::nothrow) SupportEntry();
    if (entry == nullptr)
        return nullptr;
    entries.insert(entries.begin(), std::unique_ptr<SupportEntry>(entry));
    return entry;
}

void Support::release(SupportEntry* entry) {
    if (entry == nullptr || --entry->useCount > 0)
        return;
    const auto at =
        std::find_if(entries.begin(), entries.end(),
                     [entry](const std::unique_ptr<SupportEntry>& e) { return e.get() == entry; });
    if (at != entries.end())
        entries.erase(at);
}

uint32_t Support::entryKey(const SupportEntry* entry) {
    for (size_t i = 0; entry != nullptr && i < entries.size(); ++i)
        if (entries[i].get() == entry)
            return static_cast<uint32_t>(i + 1);
    return 0;
}

void Support::clearAll() {
    clearArrivals();
    std::fill(std::begin(table), std::end(table), nullptr);
    entries.clear();
    for (std::vector<LostSupportRecord>& list : lost)
        list.clear();
}

bool isReturningKind(const UnitDesc& desc) {
    return desc.hasFlag(UDF_VEHICLE) || desc.hasFlag(UDF_WALKER) || desc.hasFlag(UDF_PLANE);
}

bool loadSupport() {
    Support::clearAll();
    NameTable names;
    std::vector<uint8_t> bytes;
    if (!readFile(TOGAME_MIS_UNITNAMES, names.bytes) || !readFile(TOGAME_MIS_SUPPORT, bytes)) {
        showError(SUPPORT_LOAD_TAG, "%s", NO_SUPPORT);
        return false;
    }
    ByteReader in(bytes.data(), bytes.size());
    if (!readEntries(in, names)) {
        Support::clearAll();
        showError(SUPPORT_LOAD_TAG, "%s", DAMAGED_SUPPORT);
        return false;
    }
    return true;
}

void freeSupport() {
    Support::clearAll();
}

bool visitSupportUnitDescs(bool (*visit)(UnitDesc& desc)) {
    for (const std::unique_ptr<SupportEntry>& entry : Support::entries)
        for (const SupportUnitLine& line : entry->lines)
            if ((line.desc != nullptr && !visit(*line.desc)) || !visitMembers(line.crew, visit) ||
                !visitMembers(line.passengers, visit))
                return false;
    return true;
}
