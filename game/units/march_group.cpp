#include "game/units/march_group.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/stream.h"
#include "game/flow/relocator.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <new>
#include <unordered_map>

namespace {
MarchGroup* g_marchGroups = nullptr;
Relocator g_marchGroupTable; // saved identity -> group, from a load until the relocation
} // namespace

MarchGroup* MarchGroup::create() {
    auto* group = new (std::nothrow) MarchGroup();
    if (group == nullptr)
        return nullptr;
    group->next = g_marchGroups;
    g_marchGroups = group;
    return group;
}

void MarchGroup::release() {
    --references;
    if (references > 0) {
        updateSpeed();
        return;
    }
    // Exactly this record leaves the list: another group may also be without members right now (one
    // just formed, before its members are counted in).
    for (MarchGroup** link = &g_marchGroups; *link != nullptr; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    delete this;
}

void MarchGroup::updateSpeed() {
    int32_t slowestVehicle = MARCH_SPEED_NONE;
    int32_t fastestOther = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->marchGroup != this)
            continue;
        const int32_t v = unit->marchSpeed();
        if (unit->desc->hasFlag(UDF_VEHICLE))
            slowestVehicle = std::min(slowestVehicle, v);
        else
            fastestOther = std::max(fastestOther, v);
    }
    speed = fastestOther >= 1 && fastestOther < slowestVehicle ? fastestOther : slowestVehicle;
}

MarchGroup* marchGroupList() {
    return g_marchGroups;
}

void freeMarchGroups() {
    g_marchGroupTable.free();
    while (g_marchGroups != nullptr) {
        MarchGroup* next = g_marchGroups->next;
        delete g_marchGroups;
        g_marchGroups = next;
    }
}

namespace {
constexpr uint32_t SAVED_GROUP_BYTES = 12;

bool readU32(Stream& stream, uint32_t& value) {
    uint8_t bytes[4];
    if (stream.read(bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes))
        return false;
    ByteReader reader(bytes, sizeof bytes);
    value = reader.readU32();
    return true;
}
// A group holds a member from the moment it is formed until its last member leaves, and its speed is
// one of its members' speeds, the speed of a group without members at most.
bool savedGroupFits(const MarchGroup& group) {
    return group.references >= 1 && group.speed >= 0 && group.speed <= MARCH_SPEED_NONE;
}
} // namespace

uint32_t marchGroupSaveId(const MarchGroup* group) {
    uint32_t position = 1;
    for (const MarchGroup* g = g_marchGroups; g != nullptr; g = g->next, ++position) {
        if (g == group)
            return position;
    }
    return 0;
}

bool saveMarchGroups(Stream& stream) {
    ByteWriter writer;
    writer.writeU32(0); // the count, patched below
    uint32_t position = 0;
    for (const MarchGroup* g = g_marchGroups; g != nullptr; g = g->next) {
        writer.writeU32(++position);
        writer.writeI32(g->speed);
        writer.writeI32(g->references);
    }
    (void)writer.patchU32(0, position);
    const auto size = static_cast<int32_t>(writer.size());
    return stream.write(writer.bytes().data(), static_cast<uint32_t>(size)) == size;
}

// The groups come back in their saved order.
bool loadMarchGroups(Stream& stream) {
    freeMarchGroups();
    uint32_t count = 0;
    if (!readU32(stream, count))
        return false;
    // The count comes from the file: no more records than the rest of the stream can hold.
    const int32_t size = stream.size();
    const int32_t position = stream.tell();
    if (size < 0 || position < 0 || count > static_cast<uint32_t>(size - position) / SAVED_GROUP_BYTES)
        return false;
    if (!g_marchGroupTable.init(static_cast<int32_t>(count)))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t oldId = 0;
        uint32_t speed = 0;
        uint32_t references = 0;
        MarchGroup* group = nullptr;
        if (!readU32(stream, oldId) || !readU32(stream, speed) || !readU32(stream, references) ||
            (group = MarchGroup::create()) == nullptr) {
            freeMarchGroups();
            return false;
        }
        group->speed = static_cast<int32_t>(speed);
        group->references = static_cast<int32_t>(references);
        if (!savedGroupFits(*group)) {
            freeMarchGroups();
            return false;
        }
        g_marchGroupTable.set(static_cast<int32_t>(i), oldId, group);
    }
    // Each new group went to the head: turned round, the list is in the saved order again, so that a
    // save after the load writes the same groups in the same order.
    MarchGroup* reversed = nullptr;
    while (g_marchGroups != nullptr) {
        MarchGroup* next = g_marchGroups->next;
        g_marchGroups->next = reversed;
        reversed = g_marchGroups;
        g_marchGroups = next;
    }
    g_marchGroups = reversed;
    return true;
}

bool loadedMarchGroupsHoldTheirMembers() {
    // Only looked up, never walked: the order of the map plays no part.
    std::unordered_map<const MarchGroup*, int32_t> members;
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (const auto* group = static_cast<const MarchGroup*>(g_marchGroupTable.map(unit->savedMarchGroup)))
            ++members[group];
    for (const MarchGroup* group = g_marchGroups; group != nullptr; group = group->next) {
        const auto found = members.find(group);
        if (found != members.end() && found->second > group->references)
            return false;
    }
    return true;
}

void relocateMarchGroups() {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        unit->marchGroup = static_cast<MarchGroup*>(g_marchGroupTable.map(unit->savedMarchGroup));
        unit->savedMarchGroup = 0;
    }
    g_marchGroupTable.free();
}
