#pragma once
// The savegame's field streams and relocation tables, shared by every section and every unit record.
//
// A savegame is put together in memory and written to its file in one go, and read back whole before
// its sections are parsed (engine/file/memory_stream.h); sections and records write and read their
// fields through SaveOut and SaveIn, each field with its width, little-endian.
//
// References between objects are saved as 32-bit keys, never as addresses: a unit by its handle, a
// description, march group or consist by its position in its list + 1, a land object or a shot by a
// fixed base + index x record size. While a section is read, each object made again enters (key, new
// object) into the relocator of its kind; once every section is read, the relocate pass maps each
// stored key through it. A key of 0 is none; a key that no table holds maps to none.
#include "game/flow/relocator.h"

#include <cstddef>
#include <cstdint>

class Desc;
class Stream;
class Unit;

// Writes the fields of a section. The first write that the stream takes short marks the writer
// failed; the writes after it are skipped, so a section is written whole and checked once.
class SaveOut {
  public:
    explicit SaveOut(Stream& stream) : stream_(stream) {}

    void u8(uint8_t value);
    void u16(uint16_t value);
    void u32(uint32_t value);
    void i8(int8_t value) { u8(static_cast<uint8_t>(value)); }
    void i16(int16_t value) { u16(static_cast<uint16_t>(value)); }
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void f64(double value); // its IEEE bits
    void bytes(const void* data, size_t count);
    void zeros(size_t count);
    [[nodiscard]] bool ok() const { return ok_; }
    // For helpers that write through the stream themselves; fail() records that one failed.
    Stream& stream() { return stream_; }
    void fail() { ok_ = false; }
    // The writer's progress bar, which long sections advance between their parts (0..100); a writer
    // without one ignores the marks.
    using ProgressHook = void (*)(int32_t percent);
    void setProgressHook(ProgressHook hook) { progress_ = hook; }
    void progress(int32_t percent) const {
        if (progress_ != nullptr)
            progress_(percent);
    }

  private:
    Stream& stream_;
    bool ok_ = true;
    ProgressHook progress_ = nullptr;
};

// Reads the fields of a section. Overflow policy: a read past the end gives 0 (a byte read copies
// nothing) and refuses the load; the refusal sticks, so a record is read to its end harmlessly and
// checked once. The first refusal is logged under "SAVER" with the section it was met in and what was
// being read; every later one is not.
class SaveIn {
  public:
    SaveIn(Stream& stream, uint32_t version) : stream_(stream), version_(version) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    double f64();
    [[nodiscard]] bool bytes(void* destination, size_t count);
    // A count, length or index from the file checked against the most the reader can take: false, and
    // the load refused, when it is above.
    [[nodiscard]] bool within(uint32_t value, uint32_t most, const char* what);
    // Refuses the load, logging what was wrong (the first refusal only); always false.
    bool refuse(const char* what);
    // Names the section being read, for the log of a refusal.
    void section(const char* name) { section_ = name; }
    const char* sectionName() const { return section_; }
    [[nodiscard]] bool ok() const { return ok_; }
    // The savegame's version: 0 for the old form without magic.
    uint32_t version() const { return version_; }
    // For helpers that read through the stream themselves; refuse() records that one failed.
    Stream& stream() { return stream_; }

  private:
    Stream& stream_;
    uint32_t version_;
    const char* section_ = "";
    bool ok_ = true;
};

// The relocators of one load, by kind of referenced object; emptied when a load starts and ends.
struct SaveRelocators {
    Relocator units;       // unit handle -> Unit*
    Relocator planes;      // planeId + 1 -> Avia*
    Relocator unitDescs;   // list position + 1 -> Desc* (unit descriptions)
    Relocator aviaDescs;   // list position + 1 -> Desc* (plane descriptions)
    Relocator shotDescs;   // list position + 1 -> Desc* (shot descriptions)
    Relocator animatDescs; // list position + 1 -> Desc* (animation descriptions)
    Relocator consists;    // list position + 1 -> TrainConsist*
    Relocator arrivals;    // list position + 1 -> arrival
    Relocator supportEntries;

    void freeAll();
};
SaveRelocators& saveRelocators();

// The key of a description: its position in its kind's list + 1; 0 for none (and for a description
// that is in no list).
uint32_t descSaveKey(const Desc* desc);
// The description a saved key names through a description relocator; null for 0 and unknown keys.
Desc* relocatedDesc(const Relocator& relocator, uint32_t key);
// The key of a unit: its handle's value; 0 for none and for an unregistered unit.
uint32_t unitSaveKey(const Unit* unit);
// The unit a saved key names through the units relocator; null for 0 and unknown keys.
Unit* relocatedUnit(uint32_t key);
