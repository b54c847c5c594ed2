#pragma once
// The kinds of the basic descriptions that do not drive: an emplacement ("mgnest", and the enemy's twin
// "ru_mgnest" in the enemy's paint, tools/desc/enemy_kinds.h), a supply crate
// ("supply") drawn with the animation of its own picture description ("supplydrop", of the soldiers'
// "art" kind), a paratrooper ("jumper"), a house ("house"), a portal ("__testportal"), an armoured
// wagon ("armwagon") and the turret it carries ("wagonturret"), with their generated graphics files.
// The soldiers they name are the description "art" written with the infantry, which the merged list
// must name before them; their weapons fire the basic shots "bullet" and "shell".
#include "tools/desc/desc_writer.h"
#include "tools/sprite/huge_info_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// The emplacement's sprite entries, in the groups of machine_pack_writer.h.
constexpr int32_t STATIC_MACHINE_SPRITES = 66;
// The paratrooper's canopy frames: opening to the full dome at frame 7 (its "paraanicenter"), then
// collapsing on the ground; the pack holds the canopies, then their shadows.
constexpr int32_t STATIC_PARA_FRAMES = 12;
constexpr int32_t STATIC_HUGE_SPRITES = 7;
constexpr int32_t STATIC_TURRET_SPRITES = 128;

// Packs of the kinds; each one's colour file goes to `col`. Each is drawn once a process and copied
// after that.
std::vector<uint8_t> machineSpritePack(std::vector<uint8_t>& col);
// The colour file of the enemy's emplacement "ru_mgnest": the same pack in the enemy's paint.
std::vector<uint8_t> machineEnemyCol();
std::vector<uint8_t> paraSpritePack(std::vector<uint8_t>& col);
std::vector<uint8_t> hugeSpritePack(std::vector<uint8_t>& col);
std::vector<uint8_t> turretSpritePack(std::vector<uint8_t>& col);
// The armoured wagon's information: two crew places, two rider places, one turret and the three
// point lists over a box of 100 x 40 pixels.
HugeHotFile hugeWagonHot();

// Writes the nine descriptions and their graphics files into the game folder and appends their list
// entries to `units` (the crate's pictures before the crate and the turret before the wagon that name
// them); false when a file cannot be written.
bool writeStaticDescriptions(const DescWriter& writer, const std::string& folder,
                             std::vector<DescListEntry>& units);
