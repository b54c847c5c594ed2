#pragma once
// Draws the sprite packs and point tables of the van and the jeep for the isometric view, each picture
// turned to the 32 directions. The van: a box body on four wheels with its cab in front; its frames
// come in two sets per state, the second the chassis, wheels and box walls, the first the roof with
// its red cross that is drawn over what stands beside it; disabled it is scorched and dark, destroyed
// burnt out; its shadows. With a ladder, the same 256 pictures follow with a ladder let down from the
// rear door. The jeep: an open car with a windscreen and a spare wheel, intact, disabled and burnt
// out, and its shadows. The point tables put the van's hitch behind its rear bumper on the ground and
// the jeep's seats where its occupants sit; a seat the jeep does not have is 0x7FFFFFFF.
#include "tools/sprite/sprite_palette.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <vector>

constexpr int32_t VAN_PACK_FRAMES = 256;
constexpr int32_t VAN_LADDER_PACK_FRAMES = 512;
constexpr int32_t JEEP_PACK_FRAMES = 160;
// The x and y of a seat the jeep does not have.
constexpr int32_t TRANSPORT_NO_SEAT = 0x7FFFFFFF;
constexpr int32_t JEEP_SEAT_TABLES = 4;
constexpr int32_t JEEP_SEATS = 3; // the fourth table is all "no seat"

// The first frame of each group of 32 directions in the van's pack; the ladder's pictures are the
// same groups 256 on.
struct VanPackGroups {
    static constexpr int32_t STATE = 64; // + 64 x state: intact, disabled, destroyed
    static constexpr int32_t FIRST_SET = 0;
    static constexpr int32_t SECOND_SET = 32;
    static constexpr int32_t SHADOW = 192;
    static constexpr int32_t WRECK_SHADOW = 224;
    static constexpr int32_t LADDER = 256;
};
// The same for the jeep.
struct JeepPackGroups {
    static constexpr int32_t BODY = 0; // + 32 x state
    static constexpr int32_t SHADOW = 96;
    static constexpr int32_t WRECK_SHADOW = 128;
};

// Whether frame i of the pack is a shadow (a shadow mask rather than palette runs).
bool isVanShadowFrame(int32_t i);
bool isJeepShadowFrame(int32_t i);

// The frames in the pack's order, encoded as 6-bit palette runs (shadows as shadow masks) through
// `palette`, which the function fills. Each pack is drawn once a process and copied after that.
std::vector<std::vector<uint8_t>> drawVanFrames(bool ladder, SpritePalette& palette);
std::vector<std::vector<uint8_t>> drawJeepFrames(SpritePalette& palette);
// The enemy's paint over the same frames: the living and disabled bodies in red; the van's roof cross
// turns white so that it still shows on the red roof.
SpritePalette vanEnemyPalette(const SpritePalette& own);
SpritePalette jeepEnemyPalette(const SpritePalette& own);

// The van's ".hot": one table, the hitch behind the rear bumper on the ground, per body direction.
std::vector<UnitPointTable> vanHotTables();
// The jeep's ".hot": four seat tables (driver, front passenger, rear), the last without a seat.
std::vector<UnitPointTable> jeepHotTables();

// The living vehicles' paint: an ochre van and a sand-olive jeep that no other picture of the demo
// uses. Wrecks are burnt grey and keep none of it.
constexpr uint32_t VAN_PAINT_RGB = 0xB89848;
constexpr uint32_t VAN_ROOF_RGB = 0xD8C070;
constexpr uint32_t JEEP_PAINT_RGB = 0x8C8A3C;
