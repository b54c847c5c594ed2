#pragma once
// What the kinds' record tests share: a record written into memory, a unit
// made for a record as the units section makes one, a record read into it, and the relocators filled
// as the description references and units sections fill them.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "engine/random/random.h"
#include "game/flow/savegame.h"
#include "game/units/digest_sink.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "tests/engine/file/file_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace record_round_trip {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t SAVE_VERSION = 0x208;
constexpr uint32_t COMMON_BLOCK = 101;
constexpr uint32_t EMPTY_CONTAINER = 23;
constexpr uint32_t CREW_RECORD = 21;
constexpr uint32_t PASSENGER_ENTRY = 30;
constexpr char REFUSED_IN_UNITS[] = "SAVER: savegame refused in section units: ";

// What a writer wrote; the test fails when the writer does.
template <class Write> Bytes written(Write write) {
    MemoryStream stream;
    SaveOut out(stream);
    EXPECT_TRUE(write(out));
    EXPECT_TRUE(out.ok());
    return stream.take();
}

// The length of a container's record by its counts.
inline uint32_t containerBytes(const UnitContainer& container) {
    return EMPTY_CONTAINER + static_cast<uint32_t>(container.crewCount) * CREW_RECORD +
           static_cast<uint32_t>(container.passengerCount) * PASSENGER_ENTRY;
}

// Every description of the kind list under its savegame key, as the description references section
// enters them.
inline void enterDescs(Relocator& relocator, const DescKind& kind) {
    int32_t count = 0;
    for (const Desc* d = kind.head; d != nullptr; d = d->next)
        ++count;
    ASSERT_TRUE(relocator.init(count));
    int32_t i = 0;
    for (Desc* d = kind.head; d != nullptr; d = d->next, ++i)
        relocator.set(i, descSaveKey(d), d);
}

// Every registered unit but `missing` under its own key, as the units section enters each unit it
// loaded into its saved slot; `extra` pairs of (key, unit) go in too.
inline void enterUnits(const Unit* missing = nullptr,
                       const std::vector<std::pair<uint32_t, Unit*>>& extra = {}) {
    int32_t count = static_cast<int32_t>(extra.size());
    for (const Unit* u = unitList; u != nullptr; u = u->nextUnit)
        ++count;
    ASSERT_TRUE(saveRelocators().units.init(count));
    int32_t i = 0;
    for (const auto& [key, unit] : extra)
        saveRelocators().units.set(i++, key, unit);
    for (Unit* u = unitList; u != nullptr; u = u->nextUnit, ++i)
        if (u != missing)
            saveRelocators().units.set(i, unitSaveKey(u), u);
}

// A unit made for a record as the units section makes it: of the description's class, not
// registered, marked as being loaded and set up from the neutral record.
inline std::unique_ptr<Unit> unitForRecord(const UnitDesc& unitDesc) {
    std::unique_ptr<Unit> unit(unitDesc.createUnit());
    unit->desc = &unitDesc;
    unit->owner = 255;
    unit->initFromRecord(UnitInitRecord{.health = 100, .experience = 100, .ammo1 = 100, .ammo2 = 100});
    return unit;
}

// Reads a record into a unit made for it; whether it took the record, which it then read to its end.
inline bool readInto(Unit& unit, const Bytes& bytes) {
    MemoryStream stream(bytes);
    SaveIn in(stream, SAVE_VERSION);
    in.section("units");
    const bool loaded = unit.load(in);
    if (loaded) {
        EXPECT_EQ(stream.tell(), static_cast<int32_t>(bytes.size())) << "read to its end";
    }
    return loaded;
}

// A damage done to a good record: cut short after `cut` bytes, or (cut 0) the u32 at `at` overwritten
// with `value`; and the reason the load then gives.
struct RecordDamage {
    const char* name;
    size_t cut;
    size_t at;
    uint32_t value;
    const char* fault;
};

inline Bytes damaged(const Bytes& good, const RecordDamage& damage) {
    Bytes bytes = good;
    if (damage.cut != 0)
        bytes.resize(damage.cut);
    else
        storeU32LE(&bytes[damage.at], damage.value);
    return bytes;
}

// A damaged record read into a unit made for it is refused, and the log gives its fault alone.
inline void expectRecordRefused(const UnitDesc& unitDesc, const Bytes& bytes, const char* fault,
                                MemoryLog& log) {
    log.clear();
    std::unique_ptr<Unit> unit = unitForRecord(unitDesc);
    EXPECT_FALSE(readInto(*unit, bytes));
    EXPECT_EQ(log.linesStartingWith(REFUSED_IN_UNITS),
              std::vector<std::string>{std::string(REFUSED_IN_UNITS) + fault + "\n"});
}

// Reads each record back into the unit it was written from, as the units section reads every unit
// into its saved slot under its saved handle, then relocates them all; the relocators must hold what
// the records name. The game generator is put back afterwards, as a load puts the saved one back at
// its end. Whether every record was read and every relocation held.
inline bool reloadInPlace(const std::vector<std::pair<Unit*, Bytes>>& records) {
    const uint32_t generator = syncRandom;
    bool ok = true;
    for (const auto& [unit, bytes] : records)
        ok = readInto(*unit, bytes) && ok;
    for (const auto& [unit, bytes] : records)
        ok = unit->relocate() && ok;
    syncRandom = generator;
    return ok;
}

// The fields an object hands to the world digest, as bytes: two objects with the same digest bytes
// hold the same battle state.
class BytesSink final : public DigestSink {
  public:
    void add(uint64_t value, int bytes) override {
        for (int i = 0; i < bytes; ++i)
            taken.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    Bytes taken;
};
template <class Object> Bytes digestOf(const Object& object) {
    BytesSink sink;
    object.digestFields(sink);
    return sink.taken;
}

} // namespace record_round_trip
