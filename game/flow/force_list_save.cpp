// The force lists' part of the support section, the last of it: for players 0..7 a u32 count r, then
// r records of 24 bytes in list order:
//   u32 unit description key; u16 health, ammo1, ammo2, experience; i16 morale; u8 group; u8 zone;
//   i32 crew count; i32 passenger count.
// A description key is mapped at once through the unit descriptions' relocator. A count beyond the
// list's room, a key that names no description, and counts that do not fit the records after them
// refuse the load.
#include "game/flow/force_list.h"

#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "game/world/desc/unit_desc.h"

#include <vector>

namespace {

void saveRecord(SaveOut& out, const ForceRecord& record) {
    out.u32(descSaveKey(record.desc));
    for (const uint16_t value : {record.health, record.ammo1, record.ammo2, record.experience})
        out.u16(value);
    out.i16(record.morale);
    out.u8(record.group);
    out.u8(record.zone);
    out.i32(record.crewCount);
    out.i32(record.passengerCount);
}

bool loadRecord(SaveIn& in, ForceRecord& record) {
    const uint32_t key = in.u32();
    record.health = in.u16();
    record.ammo1 = in.u16();
    record.ammo2 = in.u16();
    record.experience = in.u16();
    record.morale = in.i16();
    record.group = in.u8();
    record.zone = in.u8();
    record.crewCount = in.i32();
    record.passengerCount = in.i32();
    if (!in.ok())
        return false;
    record.desc = static_cast<const UnitDesc*>(relocatedDesc(saveRelocators().unitDescs, key));
    return record.desc != nullptr || in.refuse("a carried unit names no unit description");
}

bool loadList(SaveIn& in, uint32_t player) {
    const uint32_t count = in.u32();
    if (!in.ok() || !in.within(count, FORCE_LIST_ROOM, "carried units of a player"))
        return false;
    std::vector<ForceRecord> records;
    // Grown as records come, so that a count the file cannot hold costs no more than the file.
    for (uint32_t i = 0; i < count; ++i) {
        ForceRecord record;
        if (!loadRecord(in, record))
            return false;
        records.push_back(record);
    }
    if (const char* shape = ForceList::checkShape(records); shape != nullptr)
        return in.refuse(shape);
    ForceList::assign(player, records);
    return true;
}

} // namespace

bool saveForceLists(SaveOut& out) {
    for (uint32_t player = 0; player < static_cast<uint32_t>(FORCE_LIST_COUNT); ++player) {
        const size_t count = ForceList::recordCount(player);
        out.u32(static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i)
            saveRecord(out, ForceList::recordAt(player, i));
    }
    return out.ok();
}

bool loadForceLists(SaveIn& in) {
    ForceList::clearAll();
    for (uint32_t player = 0; player < static_cast<uint32_t>(FORCE_LIST_COUNT); ++player)
        if (!loadList(in, player))
            return false;
    return in.ok();
}
