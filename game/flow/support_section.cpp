// Section 12 of a savegame: the support machinery and the carried forces.
//
//   12 lost-support lists:   u32 second word (written 0, ignored), u32 k,
//                            k x {u32 description key, u8 group, u8 support number, u32 tick}
//   support table:           64 x u32 entry key (0 none)
//   entry list:              u32 head key, u32 s, s x {u32 key, entry}
//     entry:                 u32 next key, u16 L, L x line, u32 users
//     line:                  u32 description key, 6 value bytes, u8 C, u8 P,
//                            C + P x {u32 description key, 6 value bytes}
//   arrival list:            u32 head key, u32 a, a x {u32 key, u32 kind word, arrival}
//     reinforcement (kind 1): u32 next key, u16 countdown, u8 entry point, u32 entry key,
//                            u32 n, n arrived bytes, u8 owner, u32 z, z x u32 zone
//     depot (kind 0):        u32 1, the same, u32 last wagon's unit key
//   the force lists (saveForceLists)
//
// Entries and arrivals are keyed by their position in their list + 1 and come back in the saved
// order. Every count is bounded before it is used; a count, key or kind word that cannot be right
// refuses the load.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "game/units/digest_sink.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"

#include <algorithm>
#include <new>

namespace {
// The most the reader takes of each count: far above what a battle makes, low enough that a damaged
// count cannot make the reader work for long.
constexpr uint32_t LOST_MOST = 65536;
constexpr uint32_t ENTRIES_MOST = 4096;
constexpr uint32_t ARRIVALS_MOST = 4096;
constexpr uint32_t UNUSED_WORD = 0;

UnitDesc* unitDescOf(uint32_t key) {
    return static_cast<UnitDesc*>(relocatedDesc(saveRelocators().unitDescs, key));
}

void saveValues(SaveOut& out, const UnitDesc* desc, const uint8_t (&values)[SUPPORT_VALUE_COUNT]) {
    out.u32(descSaveKey(desc));
    out.bytes(values, SUPPORT_VALUE_COUNT);
}

bool loadValues(SaveIn& in, UnitDesc*& desc, uint8_t (&values)[SUPPORT_VALUE_COUNT]) {
    desc = unitDescOf(in.u32());
    if (!in.bytes(values, SUPPORT_VALUE_COUNT))
        return false;
    return desc != nullptr || in.refuse("a support line without its unit description");
}

void saveLostLists(SaveOut& out) {
    for (const std::vector<LostSupportRecord>& list : Support::lost) {
        out.u32(UNUSED_WORD);
        out.u32(static_cast<uint32_t>(list.size()));
        for (const LostSupportRecord& record : list) {
            out.u32(descSaveKey(record.desc));
            out.u8(record.group);
            out.u8(record.supportNumber);
            out.u32(record.tick);
        }
    }
}

bool loadLostLists(SaveIn& in) {
    for (std::vector<LostSupportRecord>& list : Support::lost) {
        (void)in.u32();
        const uint32_t count = in.u32();
        if (!in.within(count, LOST_MOST, "lost support units"))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            LostSupportRecord record;
            record.desc = unitDescOf(in.u32());
            record.group = in.u8();
            record.supportNumber = in.u8();
            record.tick = in.u32();
            if (!in.ok())
                return false;
            if (record.desc == nullptr)
                return in.refuse("a lost support unit without its unit description");
            list.push_back(record);
        }
    }
    return in.ok();
}

void saveMembers(SaveOut& out, const std::vector<SupportMember>& members) {
    for (const SupportMember& member : members)
        saveValues(out, member.desc, member.values);
}

bool loadMembers(SaveIn& in, uint32_t count, std::vector<SupportMember>& members) {
    members.resize(count);
    for (SupportMember& member : members)
        if (!loadValues(in, member.desc, member.values))
            return false;
    return true;
}

void saveEntry(SaveOut& out, size_t position) {
    const SupportEntry& entry = *Support::entries[position];
    const bool last = position + 1 == Support::entries.size();
    out.u32(last ? 0 : static_cast<uint32_t>(position + 2));
    out.u16(static_cast<uint16_t>(entry.lines.size()));
    for (const SupportUnitLine& line : entry.lines) {
        saveValues(out, line.desc, line.values);
        out.u8(static_cast<uint8_t>(line.crew.size()));
        out.u8(static_cast<uint8_t>(line.passengers.size()));
        saveMembers(out, line.crew);
        saveMembers(out, line.passengers);
    }
    out.u32(entry.useCount);
}

bool loadEntry(SaveIn& in, uint32_t count, SupportEntry& entry) {
    const uint32_t next = in.u32();
    if (!in.within(next, count, "a support entry's successor"))
        return false;
    const uint32_t lines = in.u16();
    if (!in.within(lines, SUPPORT_LINES_MOST, "support lines"))
        return false;
    entry.lines.resize(lines);
    for (SupportUnitLine& line : entry.lines) {
        if (!loadValues(in, line.desc, line.values))
            return false;
        const uint32_t crew = in.u8();
        const uint32_t passengers = in.u8();
        if (!loadMembers(in, crew, line.crew) || !loadMembers(in, passengers, line.passengers))
            return false;
    }
    entry.useCount = in.u32();
    return in.ok() && (entry.useCount > 0 || in.refuse("a support entry without users"));
}

// The support table's saved keys, mapped once the entries are read.
bool loadEntries(SaveIn& in) {
    uint32_t tableKeys[SUPPORT_ENTRY_COUNT] = {};
    for (uint32_t& key : tableKeys)
        key = in.u32();
    const uint32_t head = in.u32();
    const uint32_t count = in.u32();
    if (!in.within(count, ENTRIES_MOST, "support entries") ||
        !in.within(head, count, "the first support entry"))
        return false;
    Relocator& relocator = saveRelocators().supportEntries;
    if (!relocator.init(static_cast<int32_t>(count)))
        return in.refuse("no memory for the support entries");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = in.u32();
        auto* entry = new (std::nothrow) SupportEntry();
        if (entry == nullptr)
            return in.refuse("no memory for a support entry");
        Support::entries.emplace_back(entry);
        relocator.set(static_cast<int32_t>(i), key, entry);
        if (!loadEntry(in, count, *entry))
            return false;
    }
    for (int32_t number = 0; number < SUPPORT_ENTRY_COUNT; ++number) {
        Support::table[number] = static_cast<SupportEntry*>(relocator.map(tableKeys[number]));
        if (tableKeys[number] != 0 && Support::table[number] == nullptr)
            return in.refuse("a support number naming no entry");
    }
    return in.ok();
}

bool loadArrivalList(SaveIn& in) {
    const uint32_t head = in.u32();
    const uint32_t count = in.u32();
    if (!in.within(count, ARRIVALS_MOST, "arrivals") || !in.within(head, count, "the first arrival"))
        return false;
    Relocator& relocator = saveRelocators().arrivals;
    if (!relocator.init(static_cast<int32_t>(count)))
        return in.refuse("no memory for the arrivals");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = in.u32();
        const uint32_t kind = in.u32();
        std::unique_ptr<Arrival> arrival;
        if (kind == ARRIVAL_KIND_DEPOT)
            arrival.reset(new (std::nothrow) DepotArrival());
        else if (kind == ARRIVAL_KIND_REINFOR)
            arrival.reset(new (std::nothrow) ReinforArrival());
        else
            return in.refuse("an arrival of an unknown kind");
        if (arrival == nullptr)
            return in.refuse("no memory for an arrival");
        if (!arrival->load(in))
            return false;
        relocator.set(static_cast<int32_t>(i), key, arrival.get());
        Arrivals::list.push_back(std::move(arrival));
    }
    return in.ok();
}
} // namespace

void Arrival::save(SaveOut& out) const {
    const uint32_t position = Arrivals::key(this);
    out.u32(position < Arrivals::list.size() ? position + 1 : 0);
    out.u16(countdown);
    out.u8(entryPoint);
    out.u32(Support::entryKey(entry));
    out.u32(static_cast<uint32_t>(arrived.size()));
    out.bytes(arrived.data(), arrived.size());
    out.u8(owner);
    out.u32(static_cast<uint32_t>(zones.size()));
    for (const uint32_t zone : zones)
        out.u32(zone);
}

bool Arrival::load(SaveIn& in) {
    (void)in.u32(); // the next arrival: the list keeps the saved order
    countdown = in.u16();
    entryPoint = in.u8();
    entry = static_cast<SupportEntry*>(saveRelocators().supportEntries.map(in.u32()));
    const uint32_t lines = in.u32();
    if (!in.ok())
        return false;
    if (entry == nullptr)
        return in.refuse("an arrival without its support entry");
    if (!in.within(entryPoint, ENTRY_POINT_COUNT - 1, "an arrival's entry point"))
        return false;
    if (lines != entry->lines.size())
        return in.refuse("an arrival's lines differ from its entry's");
    arrived.resize(lines);
    if (!in.bytes(arrived.data(), arrived.size()))
        return false;
    owner = in.u8();
    const uint32_t zoneCount = in.u32();
    const uint32_t expected = kindWord() == ARRIVAL_KIND_DEPOT ? DEPOT_ZONE_COUNT : REINFOR_ZONE_COUNT;
    if (!in.within(owner, LOST_SUPPORT_LIST_COUNT - 1, "an arrival's owner"))
        return false;
    if (zoneCount != expected)
        return in.refuse("an arrival's zones");
    zones.resize(zoneCount);
    for (uint32_t& zone : zones)
        zone = in.u32();
    return in.ok();
}

bool Arrival::relocate() {
    return true;
}

void Arrival::digest(DigestSink& sink) const {
    sink.add(kindWord(), 4);
    sink.add(countdown, 2);
    sink.add(entryPoint, 1);
    sink.add(Support::entryKey(entry), 4);
    sink.add(arrived.size(), 4);
    sink.addBytes(arrived.data(), arrived.size());
    sink.add(owner, 1);
    sink.add(zones.size(), 4);
    for (const uint32_t zone : zones)
        sink.add(zone, 4);
}

bool saveArrivals(SaveOut& out) {
    saveLostLists(out);
    for (const SupportEntry* entry : Support::table)
        out.u32(Support::entryKey(entry));
    out.u32(Support::entries.empty() ? 0 : 1);
    out.u32(static_cast<uint32_t>(Support::entries.size()));
    for (size_t i = 0; i < Support::entries.size(); ++i) {
        out.u32(static_cast<uint32_t>(i + 1));
        saveEntry(out, i);
    }
    out.u32(Arrivals::list.empty() ? 0 : 1);
    out.u32(static_cast<uint32_t>(Arrivals::list.size()));
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list) {
        out.u32(Arrivals::key(arrival.get()));
        out.u32(arrival->kindWord());
        arrival->save(out);
    }
    return out.ok() && saveForceLists(out);
}

bool loadArrivals(SaveIn& in) {
    in.section("arrivals");
    Support::clearAll();
    if (!loadLostLists(in) || !loadEntries(in) || !loadArrivalList(in)) {
        Support::clearAll();
        return false;
    }
    return loadForceLists(in);
}

bool relocateArrivals() {
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        if (!arrival->relocate())
            return false;
    return true;
}

namespace {
// Whether any support can still change the battle: a lost unit, an entry with lines, an arrival.
bool anySupport() {
    const auto lostAny = [](const std::vector<LostSupportRecord>& list) { return !list.empty(); };
    const auto linesAny = [](const std::unique_ptr<SupportEntry>& entry) { return !entry->lines.empty(); };
    return std::any_of(std::begin(Support::lost), std::end(Support::lost), lostAny) ||
           std::any_of(Support::entries.begin(), Support::entries.end(), linesAny) || !Arrivals::list.empty();
}
} // namespace

void digestSupport(DigestSink& sink) {
    // A battle without support adds nothing, so that its digests stay those of a world without any.
    if (!anySupport())
        return;
    for (const std::vector<LostSupportRecord>& list : Support::lost) {
        sink.add(list.size(), 4);
        for (const LostSupportRecord& record : list) {
            sink.addDesc(record.desc);
            sink.add(record.group, 1);
            sink.add(record.supportNumber, 1);
            sink.add(record.tick, 4);
        }
    }
    for (const SupportEntry* entry : Support::table)
        sink.add(Support::entryKey(entry), 4);
    sink.add(Support::entries.size(), 4);
    const auto digestMember = [&sink](const UnitDesc* desc, const uint8_t(&values)[SUPPORT_VALUE_COUNT]) {
        sink.addDesc(desc);
        sink.addBytes(values, SUPPORT_VALUE_COUNT);
    };
    for (const std::unique_ptr<SupportEntry>& entry : Support::entries) {
        sink.add(entry->lines.size(), 4);
        for (const SupportUnitLine& line : entry->lines) {
            digestMember(line.desc, line.values);
            sink.add(line.crew.size(), 1);
            sink.add(line.passengers.size(), 1);
            for (const SupportMember& member : line.crew)
                digestMember(member.desc, member.values);
            for (const SupportMember& member : line.passengers)
                digestMember(member.desc, member.values);
        }
        sink.add(entry->useCount, 4);
    }
    sink.add(Arrivals::list.size(), 4);
    for (const std::unique_ptr<Arrival>& arrival : Arrivals::list)
        arrival->digest(sink);
}
