#pragma once
// Internal to the land: a stand-in for the type of an index. The cell dispatch reaches every object's
// behaviour through landType(object.type); tests of the dispatch that need behaviour no built type
// has (an object that removes itself when its cell is destroyed) put a type of their own there.
#include "game/world/land/land_type.h"

#include <cstdint>

// Makes landType(index) answer `type`; null gives the index its own type back. Indexes outside
// 0..11 are ignored.
void setLandTypeOverride(int32_t index, LandType* type);
