/*
 * Turns a mission's support entries into the bytes of one exchange file, looking each unit name up
 * in the caller's table and writing its index. The work goes down from entry to line to crew and
 * passenger records, all appended to one writer. A failed lookup sets the error text and returns
 * false through every level, so nothing reaches the disk in that case.
 */
#include "tools/mission/support_files.h"

#include "engine/bytes/byte_writer.h"

#include <algorithm>

namespace {
constexpr uint16_t RESERVED = 0;

void addName(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// A given index is returned without a look at the table, so it may lie past the end and the name
// may be unknown.
bool indexOf(const std::vector<std::string>& names, const std::string& name, std::optional<uint16_t> given,
             uint16_t& index, std::string& error) {
    if (given.has_value()) {
        index = *given;
        return true;
    }
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) {
        error = "the unit name \"" + name + "\" is not in the name table";
        return false;
    }
    index = static_cast<uint16_t>(at - names.begin());
    return true;
}

void writeValues(ByteWriter& out, const SupportValueBytes& values, uint16_t index) {
    out.writeBytes(values.data(), values.size());
    out.writeU16(index);
    out.writeU16(RESERVED);
}

bool writeMembers(ByteWriter& out, const std::vector<SupportMemberEntry>& members,
                  const std::vector<std::string>& names, std::string& error) {
    for (const SupportMemberEntry& member : members) {
        uint16_t index = 0;
        if (!indexOf(names, member.name, member.nameIndex, index, error))
            return false;
        writeValues(out, member.values, index);
    }
    return true;
}

// The passenger count comes before the crew count, yet the crew records come before the
// passengers. With two crew and one passenger the count bytes are 1 and 2, and the line takes 12 +
// 3 * 10 = 42 bytes. A given count changes just its own byte; the records written stay the same.
bool writeLine(ByteWriter& out, const SupportLineEntry& line, const std::vector<std::string>& names,
               std::string& error) {
    uint16_t index = 0;
    if (!indexOf(names, line.name, line.nameIndex, index, error))
        return false;
    writeValues(out, line.values, index);
    out.writeU8(line.passengerCount.value_or(static_cast<uint8_t>(line.passengers.size())));
    out.writeU8(line.crewCount.value_or(static_cast<uint8_t>(line.crew.size())));
    return writeMembers(out, line.crew, names, error) && writeMembers(out, line.passengers, names, error);
}
} // namespace

std::vector<std::string> supportUnitNames(const MissionSupport& support) {
    std::vector<std::string> names;
    for (const SupportEntryRecord& entry : support.entries) {
        for (const SupportLineEntry& line : entry.lines) {
            addName(names, line.name);
            for (const SupportMemberEntry& member : line.crew)
                addName(names, member.name);
            for (const SupportMemberEntry& member : line.passengers)
                addName(names, member.name);
        }
    }
    return names;
}

bool encodeMisSupport(const MissionSupport& support, const std::vector<std::string>& names,
                      std::vector<uint8_t>& bytes, std::string& error) {
    ByteWriter out;
    // Three entries are padded to 64 with 61 zero line counts, while a list longer than 64 is
    // written in full.
    const size_t count = std::max(support.entries.size(), MIS_SUPPORT_ENTRIES);
    for (size_t i = 0; i < count; ++i) {
        const SupportEntryRecord empty{};
        const SupportEntryRecord& entry = i < support.entries.size() ? support.entries[i] : empty;
        out.writeU32(entry.lineCount.value_or(static_cast<uint32_t>(entry.lines.size())));
        for (const SupportLineEntry& line : entry.lines)
            if (!writeLine(out, line, names, error))
                return false;
    }
    // Reached just when every lookup succeeded, so bytes keeps its old content on failure.
    bytes = out.take();
    return true;
}

bool writeMisSupport(const std::string& gameFolder, const MissionSupport& support,
                     const std::vector<std::string>& names, ExchangeCut cut, std::string& error) {
    std::vector<uint8_t> bytes;
    return encodeMisSupport(support, names, bytes, error) &&
           writeExchangeFile(gameFolder, "mis_support", bytes, cut, error);
}
