#pragma once
// Writes the graphics of soldier descriptions: "<file>.rs2", 80 sprite blocks (block
// (animation x 2 + crouched) x 8 + direction, animations stop, fire, run, throw, die), each a u32
// sprite count, a u32 block size and the block's bytes, which begin with the count u32 offsets of its
// frames measured from the block's start; and "sold.pl", the one palette of every soldier kind (256
// little-endian 5-6-5 colours). Frames are 6-bit run frames, as the figure and sprite-list drawers read
// them, whose indices refer to that palette.
#include "tools/sprite/sprite_palette.h"

#include <cstdint>
#include <vector>

constexpr int32_t SOLDIER_FILE_BLOCKS = 80;

// The encoded frames of one block.
using SoldierSpriteBlock = std::vector<std::vector<uint8_t>>;

// The file of the blocks; throws std::invalid_argument unless there are exactly 80.
std::vector<uint8_t> writeSoldierSprites(const std::vector<SoldierSpriteBlock>& blocks);

// The fixed palette that every generated soldier frame uses.
const SpritePalette& soldierPalette();
// "sold.pl": the soldier palette as a colour file.
std::vector<uint8_t> writeSoldierPalette();

// Generated soldier pictures: a figure per direction, standing or lying along its direction: "stop"
// holds the rifle, "fire" aims it with a muzzle flash in its first frame, "run" steps (crawls when
// lying), "throw" swings an arm back, up with the grenade and forward, and "die" falls to lie in its
// blood. The uniform, helmet and legs are greys, which the colour schemes of "sold.pl" tint with each
// side's camouflage; the badge colour tells the kinds apart and must be one of the palette's colours.
// Each badge is drawn once a process and copied after that.
std::vector<SoldierSpriteBlock> drawSoldierBlocks(uint32_t badgeRgb);

// The gun crew's pictures: the soldier's, with the standing blocks of three animations showing the
// work at a towed gun in four frames each, as the crew figures there play them (standing is the
// soldier's "stop"): fetching a shell (bending for it, lifting it, handing it on), ramming it (taking
// it, putting it into the breech, pushing it home) and pushing the gun (leaning forward, arms out,
// stepping). Each badge is drawn once a process and copied after that.
constexpr int32_t SOLDIER_CREW_STAND = 0;
constexpr int32_t SOLDIER_CREW_FETCH = 2;
constexpr int32_t SOLDIER_CREW_RAM = 3;
constexpr int32_t SOLDIER_CREW_PUSH = 4;
// The same soldier also works beside the supply lorry; its work animations fill three crouched
// blocks, numbered here by their pair (animation x 2 + crouched) as the lorry's description names them:
// carrying a crate, digging with a shovel and hammering on its knees, four frames each.
constexpr int32_t SOLDIER_WORKER_CARRY = 1;
constexpr int32_t SOLDIER_WORKER_DIG = 5;
constexpr int32_t SOLDIER_WORKER_HAMMER = 7;
// The same soldier mans the emplacements: his gunner's animation fills the one crouched block that
// neither the crew nor the workers play, kneeling behind the gun with both hands on its grips, then
// shaken by the bursts, four frames each. The emplacement's "aninum" names it.
constexpr int32_t SOLDIER_GUNNER_FIRE = 9;
constexpr int32_t SOLDIER_GUNNER_FRAMES = 4;
std::vector<SoldierSpriteBlock> drawGunCrewBlocks(uint32_t badgeRgb);

// The track workers whom trains and ships put down to mend the line: the soldier's pictures, with
// two crouched blocks (numbered by their pair, as a huge description's "anifixrail" names them)
// showing the work in four frames each: carrying a sleeper across the chest, and driving spikes into
// the rail with a long maul. Each badge is drawn once a process and copied after that.
constexpr int32_t SOLDIER_TRACK_CARRY = 1;
constexpr int32_t SOLDIER_TRACK_MAUL = 5;
constexpr int32_t SOLDIER_TRACK_FRAMES = 4;
std::vector<SoldierSpriteBlock> drawTrackWorkerBlocks(uint32_t badgeRgb);

// Badge colours of the palette.
constexpr uint32_t SOLDIER_BADGE_RIFLE = 0x405020;
constexpr uint32_t SOLDIER_BADGE_MEDIC = 0xE02020; // a red cross: not a grey, so no scheme tints it
constexpr uint32_t SOLDIER_BADGE_MINER = 0xA020C0;
constexpr uint32_t SOLDIER_BADGE_CREW = 0x304060;
constexpr uint32_t SOLDIER_BADGE_OFFICER = 0xC0E000;
// The brass of the shells the gun crew carry.
constexpr uint32_t SOLDIER_SHELL_RGB = 0x988850;
// The uniform's grey in "sold.pl", which each colour scheme tints.
constexpr uint32_t SOLDIER_UNIFORM_RGB = 0x808080;
// The supply crate's pictures are drawn through the soldier palette too: its planks, their lit tops, its
// straps, the canopy cloth in light and shade and the cords. None is a grey, so no scheme tints them.
constexpr uint32_t SOLDIER_CRATE_WOOD_RGB = 0x8A6030;
constexpr uint32_t SOLDIER_CRATE_WOOD_LIGHT_RGB = 0xB08448;
constexpr uint32_t SOLDIER_CRATE_STRAP_RGB = 0x4A3018;
constexpr uint32_t SOLDIER_CANOPY_RGB = 0xE0D098;
constexpr uint32_t SOLDIER_CANOPY_SHADE_RGB = 0xB0A070;
constexpr uint32_t SOLDIER_CORD_RGB = 0x706040;
