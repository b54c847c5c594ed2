#pragma once
// The obstacles the supply lorry builds, as standing scenery ("stand.res" sub-types): steel tank
// traps (three crossed beams) and a fence of barbed wire between two posts. Both block their
// half-cell's quarter; knocked down they lie flat. They are listed in the stands' "preload" line so
// that their pictures are loaded although no map places them.
#include "tools/sprite/knockable_pack_writer.h"

#include <cstdint>

// Their sub-type numbers in the demo's stands, as the lorry's "ez1" and "ez2" name them.
constexpr int32_t OBSTACLE_TANK_TRAP = 1;
constexpr int32_t OBSTACLE_BARBED_WIRE = 2;

// The colours of the steel and the wire, in the knockable palette.
constexpr uint32_t OBSTACLE_STEEL_RGB = 0x5A5C60;
constexpr uint32_t OBSTACLE_WIRE_RGB = 0x9A9890;

StandFileType makeTankTrapType(int32_t number, uint32_t palette);
StandFileType makeBarbedWireType(int32_t number, uint32_t palette);
