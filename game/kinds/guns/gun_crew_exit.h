#pragma once
// Steps of the gun's crew that getting out, bleeding and the gun's death share.
#include <cstdint>

class GunUnit;

// A crew member who cannot live on (no hit points, or a wreck's crew too hurt to run): let out to die
// where he stands, or, with no way out, gone with his record. Either way his side is credited with
// the loss, and a gun left without crew stands ownerless.
void letCrewOutToDie(GunUnit& gun, int32_t index);
