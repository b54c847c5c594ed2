// The savegame's map number: the first word of the mission's map information, by which the reader
// mounts the map's data folders.
#include "engine/data/data.h"
#include "game/flow/save_sections.h"

bool saveMapNumber(SaveOut& out) {
    out.u32(dataMapNumber);
    return out.ok();
}

bool loadMapNumber(SaveIn& in, uint32_t& mapNumber) {
    in.section("map number");
    const uint32_t number = in.u32();
    if (!in.ok())
        return false;
    dataMapNumber = mapNumber = number;
    return true;
}
