/*
 * Writes and reads savegame fields in little-endian order, and turns object pointers into saved
 * keys and back. The typed calls of SaveOut and SaveIn go through their bytes method, which does
 * the stream transfer and keeps ok_. Once ok_ is false, writes do nothing and typed reads give 0,
 * so a caller can handle a run of fields and check once at the end. The relocators and the saved
 * tick are shared state for the whole load, and a key maps back to an object only after its
 * relocator has been filled.
 */
#include "engine/bytes/little_endian.h"
#include "engine/file/stream.h"
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"

#include <bit>
#include <cstring>

namespace {

SaveRelocators g_saveRelocators;
uint32_t g_savedNetTick = 0;

} // namespace

void SaveOut::u8(uint8_t value) {
    bytes(&value, 1);
}

void SaveOut::u16(uint16_t value) {
    uint8_t field[2];
    storeU16LE(field, value);
    bytes(field, sizeof field);
}

void SaveOut::u32(uint32_t value) {
    uint8_t field[4];
    storeU32LE(field, value);
    bytes(field, sizeof field);
}

void SaveOut::f64(double value) {
    // The low half goes first: 1.0 has the bits 0x3FF0000000000000 and is written as 0, then
    // 0x3FF00000.
    const auto bits = std::bit_cast<uint64_t>(value);
    u32(static_cast<uint32_t>(bits));
    u32(static_cast<uint32_t>(bits >> 32));
}

void SaveOut::bytes(const void* data, size_t count) {
    if (!ok_ || count == 0)
        return;
    // The limit is tested on the full size_t, before the casts could cut it. A short write counts
    // as a failure.
    if (count > STREAM_MAX_TRANSFER ||
        stream_.write(data, static_cast<uint32_t>(count)) != static_cast<int32_t>(count))
        ok_ = false;
}

void SaveOut::zeros(size_t count) {
    static constexpr uint8_t ZEROS[256] = {};
    // 600 zeros go out as 256, 256 and 88; a failed write ends the loop.
    while (count > 0 && ok_) {
        const size_t piece = count < sizeof ZEROS ? count : sizeof ZEROS;
        bytes(ZEROS, piece);
        count -= piece;
    }
}

uint8_t SaveIn::u8() {
    uint8_t field[1] = {};
    // A read that stops partway may leave some bytes in the field, so the result is 0 unless all
    // arrived.
    return bytes(field, sizeof field) ? field[0] : 0;
}

uint16_t SaveIn::u16() {
    uint8_t field[2] = {};
    return bytes(field, sizeof field) ? loadU16LE(field) : 0;
}

uint32_t SaveIn::u32() {
    uint8_t field[4] = {};
    return bytes(field, sizeof field) ? loadU32LE(field) : 0;
}

double SaveIn::f64() {
    // Separate statements fix the order of the two reads; inside one expression the compiler could
    // swap them.
    const uint64_t low = u32();
    const uint64_t high = u32();
    return std::bit_cast<double>(low | high << 32);
}

bool SaveIn::bytes(void* destination, size_t count) {
    if (!ok_)
        return false;
    if (count == 0)
        return true;
    if (count > STREAM_MAX_TRANSFER ||
        stream_.read(destination, static_cast<uint32_t>(count)) != static_cast<int32_t>(count))
        return refuse("the file ends early");
    return true;
}

bool SaveIn::within(uint32_t value, uint32_t most, const char* what) {
    // A failed read hands over 0, which would pass the limit, so the earlier failure is tested
    // first.
    if (!ok_)
        return false;
    return value <= most || refuse(what);
}

bool SaveIn::refuse(const char* what) {
    // Only the first refusal is logged, as later ones merely follow from it.
    if (ok_)
        logf("%s: savegame refused in section %s: %s\n", SaveGame::SAVER_TAG, section_, what);
    ok_ = false;
    return false;
}

// A relocator is freed here only if it is in this list, so a new one has to be added.
void SaveRelocators::freeAll() {
    for (Relocator* relocator : {&units, &planes, &unitDescs, &aviaDescs, &shotDescs, &animatDescs, &consists,
                                 &arrivals, &supportEntries})
        relocator->free();
}

SaveRelocators& saveRelocators() {
    return g_saveRelocators;
}

uint32_t descSaveKey(const Desc* desc) {
    if (desc == nullptr || desc->kind == nullptr)
        return 0;
    // Keys are positions in the kind's list counted from 1, so the third descriptor gets 3. 0
    // means none, which map turns back into null.
    uint32_t key = 1;
    for (const Desc* listed = desc->kind->head; listed != nullptr; listed = listed->next, ++key)
        if (listed == desc)
            return key;
    return 0;
}

// The cast from void* is unchecked: the relocator passed in must have been filled with Desc
// pointers.
Desc* relocatedDesc(const Relocator& relocator, uint32_t key) {
    return static_cast<Desc*>(relocator.map(key));
}

uint32_t unitSaveKey(const Unit* unit) {
    return unitHandle(unit).value;
}

Unit* relocatedUnit(uint32_t key) {
    return static_cast<Unit*>(g_saveRelocators.units.map(key));
}

uint32_t savedNetTick() {
    return g_savedNetTick;
}

void setSavedNetTick(uint32_t tick) {
    g_savedNetTick = tick;
}
