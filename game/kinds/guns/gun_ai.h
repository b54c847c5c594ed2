#pragma once
// The computer player's think of the towed guns, shared by the anti-tank and anti-aircraft guns and the
// howitzer. A gun thinks for the mission group of the soldiers who man it: it holds that group's zones,
// asks a transport for a tow while it stands outside them (the AIMARK_TOW_WANTED mark, answered by a
// transport's AIMARK_TOW_CLAIMED), pushes itself there when nobody comes and its crew can, fires at the
// densest targets when it is an artillery piece, follows a leader when it escorts, and lets its crew
// abandon it when the group no longer wants it. It acts only by queuing orders, on itself and on its
// towing vehicle.
#include "game/kinds/guns/gun_unit.h"

#include <cstdint>

struct UnitDescShot;

// The group flag bits one class of gun reads, and what it does.
struct GunAiClass {
    uint32_t releaseBit;      // the crew of another group leave the gun at once
    uint32_t ownGroupCleared; // bits a crew of the gun's own group does not follow
    uint32_t keepBit;         // the crew never abandon the gun (forced for the gun's own group)
    int32_t sideFriendsMask;  // the zone side tests of a gun that is towed or stands outside
    int32_t sideEnemiesMask;
    uint32_t abandonOutsideBit; // a gun outside the zones is abandoned at once
    uint32_t noSelfMoveBit;     // the gun never pushes itself into the zones
    bool escorts;               // the escort mode is its own; otherwise that mode releases the gun
    bool artillery;             // it chooses targets for indirect fire at points
    bool holdsWhileFighting;    // it stays put while it has a target or its own group reports targets
};

// Anti-tank and anti-aircraft guns without, and with, "newtypegaub"; the howitzer.
extern const GunAiClass GUN_AI_PLAIN;
extern const GunAiClass GUN_AI_ARTILLERY;
extern const GunAiClass GUN_AI_HOWITZER;

// No preferred zone for the artillery's choice: a number no cell carries.
constexpr uint8_t GUN_AI_NO_ZONE = 255;

// One think of a gun of the class. fireTarget: the unit the gun fights now (none for the howitzer);
// pointWeapon: the weapon it fires at points (an artillery class's, else null).
void gunThink(GunUnit& gun, const GunAiClass& gunClass, Unit* fireTarget, const UnitDescShot* pointWeapon,
              int32_t phase);

// The artillery's choice: among the visible enemies within the point weapon's range window, the one
// of the highest weight (nearer, standing still, chosen by fewer guns already, of a kind the gun
// prefers, in the preferred zone) above the least worth a salvo; the gun is ordered to fire at it and
// the target counts one more gun. True when a target was chosen. A window whose far limit is not
// positive holds no target.
bool chooseArtilleryTarget(GunUnit& gun, const UnitDescShot& pointWeapon, uint8_t preferredZone);
