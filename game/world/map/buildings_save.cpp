// The buildings in a savegame: the house table, the bridge table and the ring of dead units' images,
// each record field by field.
//
//   1020 x 22 bytes  houses: u32 unit key, u32 land object key, i16 x, i16 y, i32 type, u8 stage,
//                    u8 drawn stage, u32 last effect tick
//   250 x 16 bytes   bridges: i16 x, i16 y, u16 hit points, u8 stage, u8 drawn stage, i32 type,
//                    u32 last effect tick
//   4096 x 14 bytes  images: u32 unit description key, u32 land object key, i16 x, i16 y,
//                    u16 picture code
//   u32              the image ring's cursor
//
// Land object keys are turned into entries of the pool that the map state loaded just before, and
// description keys through the description table that the savegame loaded before both; the house
// units are loaded after this section, so their keys wait for the relocation pass.
#include "game/flow/save_sections.h"
#include "game/flow/savegame.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/land/land_most.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"

namespace {
constexpr char SECTION_NAME[] = "buildings";
constexpr uint8_t DAMAGE_STAGE_LAST = 3;
constexpr int32_t CELL_SHIFT = 5; // map pixels to cells

bool pixelOnMap(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && isInsideMap(x >> CELL_SHIFT, y >> CELL_SHIFT);
}

void saveHouse(SaveOut& out, const House& house) {
    out.u32(unitSaveKey(unitByHandle(house.unit)));
    out.u32(mapGrid.objects.saveKey(house.object));
    out.i16(house.x);
    out.i16(house.y);
    out.i32(house.type);
    out.u8(house.stage);
    out.u8(house.drawnStage);
    out.u32(house.lastEffectTick);
}

// A house in use stands on the map with a type and stages that index its tables; the unit key is
// mapped in the relocation pass.
bool loadHouse(SaveIn& in, House& house) {
    House read{};
    read.unit = UnitHandle{in.u32()};
    const uint32_t objectKey = in.u32();
    read.x = in.i16();
    read.y = in.i16();
    read.type = in.i32();
    read.stage = in.u8();
    read.drawnStage = in.u8();
    read.lastEffectTick = in.u32();
    if (!mapGrid.objects.savedObject(in, objectKey, read.object))
        return false;
    const bool fits = read.object == nullptr ||
                      (read.type >= 0 && read.type < HOUSE_TYPE_COUNT && read.stage <= DAMAGE_STAGE_LAST &&
                       read.drawnStage <= DAMAGE_STAGE_LAST && pixelOnMap(read.x, read.y));
    if (!fits)
        return in.refuse("house record");
    house = read;
    return true;
}

void saveBridge(SaveOut& out, const Bridge& bridge) {
    out.i16(bridge.x);
    out.i16(bridge.y);
    out.u16(bridge.hp);
    out.u8(bridge.stage);
    out.u8(bridge.drawnStage);
    out.i32(bridge.type);
    out.u32(bridge.lastEffectTick);
}

bool loadBridge(SaveIn& in, Bridge& bridge) {
    Bridge read;
    read.x = in.i16();
    read.y = in.i16();
    read.hp = in.u16();
    read.stage = in.u8();
    read.drawnStage = in.u8();
    read.type = in.i32();
    read.lastEffectTick = in.u32();
    if (!in.ok())
        return false;
    const bool fits = !read.inUse() || (read.type >= 0 && read.type < BRIDGE_TYPE_COUNT &&
                                        read.stage <= DAMAGE_STAGE_LAST &&
                                        read.drawnStage <= DAMAGE_STAGE_LAST && pixelOnMap(read.x, read.y));
    if (!fits)
        return in.refuse("bridge record");
    bridge = read;
    return true;
}

void saveImage(SaveOut& out, const UnitImage& image) {
    out.u32(descSaveKey(image.desc));
    out.u32(mapGrid.objects.saveKey(image.object));
    out.i16(image.x);
    out.i16(image.y);
    out.u16(image.direction);
}

// An image whose description is gone draws nothing, as an image without one.
bool loadImage(SaveIn& in, int32_t record) {
    UnitImage read{};
    const uint32_t descKey = in.u32();
    const uint32_t objectKey = in.u32();
    read.x = in.i16();
    read.y = in.i16();
    read.direction = in.u16();
    if (!mapGrid.objects.savedObject(in, objectKey, read.object))
        return false;
    read.desc = static_cast<UnitDesc*>(relocatedDesc(saveRelocators().unitDescs, descKey));
    LandUnit::instance().restoreImage(record, read);
    return true;
}
} // namespace

bool saveBuildings(SaveOut& out) {
    for (int32_t number = 0; number < HOUSE_COUNT; ++number)
        saveHouse(out, houseRecord(number));
    for (const Bridge& bridge : bridgeLand().bridges)
        saveBridge(out, bridge);
    const LandUnit& images = LandUnit::instance();
    for (int32_t record = 0; record < UNIT_IMAGE_COUNT; ++record)
        saveImage(out, images.image(record));
    out.u32(static_cast<uint32_t>(images.cursor()));
    return out.ok();
}

bool loadBuildings(SaveIn& in) {
    in.section(SECTION_NAME);
    for (int32_t number = 0; number < HOUSE_COUNT; ++number)
        if (!loadHouse(in, houseRecord(number)))
            return false;
    for (Bridge& bridge : bridgeLand().bridges)
        if (!loadBridge(in, bridge))
            return false;
    for (int32_t record = 0; record < UNIT_IMAGE_COUNT; ++record)
        if (!loadImage(in, record))
            return false;
    const uint32_t cursor = in.u32();
    if (!in.within(cursor, UNIT_IMAGE_COUNT - 1, "unit image cursor"))
        return false;
    LandUnit::instance().restoreCursor(static_cast<int32_t>(cursor));
    return true;
}

// Each house gets its unit again; a unit that the savegame did not bring back leaves none.
bool relocateBuildings() {
    for (int32_t number = 0; number < HOUSE_COUNT; ++number) {
        House& house = houseRecord(number);
        house.unit = unitHandle(relocatedUnit(house.unit.value));
    }
    return true;
}
