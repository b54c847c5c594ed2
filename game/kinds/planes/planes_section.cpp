// The savegame's section of the planes in the air: every flying plane in list order, each with its
// key (plane id + 1) and its description's key ahead of its record. Loading makes each plane anew by
// its description and puts the planes back in the saved order, which is their update order.
//
//   u32 n, then per plane: u32 key, u32 plane description key, the plane's record
//   u32 the id the next plane to take off gets
//
// The next plane id is battle state that the plane list alone does not tell (planes that took off
// and landed since used ids too): without it a loaded battle would give its next planes other ids
// than the battle that was saved.
#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/world/desc/avia_desc.h"

#include <vector>

namespace {

// The most planes in the air: one per plane id.
constexpr uint32_t MOST_PLANES = 1024;

void deleteAll(std::vector<Avia*>& planes) {
    for (Avia* plane : planes)
        delete plane;
    planes.clear();
}

// A plane made anew by its description and read; null (the load refused) when it cannot be.
Avia* loadPlane(SaveIn& in, uint32_t key) {
    const auto* desc = dynamic_cast<const AviaDesc*>(relocatedDesc(saveRelocators().aviaDescs, in.u32()));
    if (!in.ok())
        return nullptr;
    // Without its description the record's length is unknown: the rest could not be read.
    if (desc == nullptr) {
        in.refuse("a plane's description is unknown");
        return nullptr;
    }
    Avia* plane = desc->createPlane();
    if (plane == nullptr) {
        in.refuse("a plane's description makes no plane");
        return nullptr;
    }
    if (!plane->load(in) || !in.ok()) {
        delete plane;
        in.refuse("a plane's record cannot be read");
        return nullptr;
    }
    if (key != planeSaveKey(plane)) {
        delete plane;
        in.refuse("a plane's key is not its id");
        return nullptr;
    }
    return plane;
}

} // namespace

bool savePlanes(SaveOut& out) {
    uint32_t count = 0;
    for (const Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        ++count;
    out.u32(count);
    for (const Avia* plane = AviaList::first(); plane != nullptr && out.ok();
         plane = AviaList::next(*plane)) {
        out.u32(planeSaveKey(plane));
        out.u32(descSaveKey(plane->desc));
        if (!plane->save(out))
            out.fail();
    }
    out.u32(AviaList::nextId);
    return out.ok();
}

bool loadPlanes(SaveIn& in) {
    in.section("planes");
    AviaList::clear();
    const uint32_t count = in.u32();
    if (!in.within(count, MOST_PLANES, "plane count"))
        return false;
    if (!saveRelocators().planes.init(static_cast<int32_t>(count)))
        return in.refuse("no memory for the plane relocator");
    std::vector<Avia*> planes;
    planes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = in.u32();
        Avia* plane = in.ok() ? loadPlane(in, key) : nullptr;
        if (plane == nullptr) {
            deleteAll(planes);
            saveRelocators().planes.free();
            return false;
        }
        planes.push_back(plane);
        saveRelocators().planes.set(static_cast<int32_t>(i), key, plane);
    }
    const uint32_t nextId = in.u32();
    if (!in.within(nextId, MOST_PLANES - 1, "the next plane id")) {
        deleteAll(planes);
        saveRelocators().planes.free();
        return false;
    }
    AviaList::nextId = nextId;
    // The list takes each plane at its head: the last saved goes in first.
    for (auto plane = planes.rbegin(); plane != planes.rend(); ++plane)
        AviaList::add(**plane);
    return true;
}

bool relocatePlanes() {
    bool ok = true;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        ok = plane->relocate() && ok;
    return ok;
}
