#pragma once
// DigestSink: where a unit (or a flying plane) hands its shared fields when a test tool takes a digest
// of the world. Each class's digestFields passes the fields that every peer computes alike, in a fixed
// order, each as a value of a stated width; what only the local machine decides (selection, key group,
// drawing records, effects drawn from the local generator) stays out. Unit references go in as their
// handle values and descriptions as their names, never as addresses, so the values are the same in
// every run and on every peer.
#include "game/units/fire_solution.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class DigestSink {
  public:
    virtual ~DigestSink() = default;
    // One field: the low `bytes` bytes of the value, little-endian.
    virtual void add(uint64_t value, int bytes) = 0;
    // A block of memory as it lies (a map layer, a table of plain counters); a sink may take it in
    // larger steps than bytes.
    virtual void addRaw(const void* data, size_t bytes) {
        const auto* in = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < bytes; ++i)
            add(in[i], 1);
    }

    // A unit reference: its handle value, 0 for none.
    void addUnit(const Unit* unit) { add(unit == nullptr ? 0 : unitHandle(unit).value, 4); }
    // A plane reference: its place in the plane list from the head, 1 for the head; 0 for none or a
    // plane not listed. The same on every peer, unlike its address.
    void addPlane(const Avia* plane) {
        uint32_t position = 0;
        uint32_t at = 1;
        for (const Avia* p = AviaList::first(); p != nullptr && position == 0; p = AviaList::next(*p), ++at)
            if (p == plane)
                position = at;
        add(plane == nullptr ? 0 : position, 4);
    }
    // A description reference: the characters of its name up to the terminator, then the length;
    // length 0 for none.
    void addDesc(const Desc* desc) {
        int length = 0;
        while (desc != nullptr && length < DESC_NAME_SIZE && desc->name[length] != '\0')
            add(static_cast<uint8_t>(desc->name[length++]), 1);
        add(static_cast<uint64_t>(length), 1);
    }
    // A floating-point value by its bit pattern.
    void addFloat(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits, 4);
    }
    void addDouble(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits, 8);
    }
    // A byte array, byte by byte.
    void addBytes(const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            add(bytes[i], 1);
    }
};

struct FireTimer;
struct SoldierRecord;
// The fields of a weapon's fire timer, and of a stored soldier without its key group (the local
// player's).
void digestFireTimer(const FireTimer& timer, DigestSink& sink);
void digestSoldierRecord(const SoldierRecord& record, DigestSink& sink);
