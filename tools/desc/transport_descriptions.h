#pragma once
// The transport kinds of the basic descriptions: a van with a ladder that tows light guns ("van"), a
// scout van that stays hidden until an enemy comes near ("scoutvan", drawn with the van's pictures), a
// supply lorry ("lorry"), a jeep with three seats for riflemen ("jeep"), a rocket lorry ("katyusha")
// and an aeroplane on the ground ("airplane"), each with its generated graphics (the van's and the
// jeep's drawn by tools/sprite/transport_pack_writer.h, the lorry's by tools/sprite/lorry_pack_writer.h)
// (the aeroplane has none of its own: it is drawn by its aircraft, the basic "avia" description
// "scout"). The lorry's workers are the description "art", written with the infantry; it builds the
// demo's obstacle stands (tools/sprite/obstacle_stand_writer.h) and works to the demo's work loops. The
// rocket lorry fires the basic shot "rocket". Each has the enemy's twin ("ru_van" ...,
// tools/desc/enemy_kinds.h) with the same pictures in the enemy's paint; the enemy's aeroplane is drawn
// by the enemy's reconnaissance plane "ru_scout".
#include "tools/desc/desc_writer.h"
#include "tools/sprite/unit_info_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// The basic lorry's "scanrange": the cells around its home within which its idle service serves.
constexpr int32_t BASIC_LORRY_SCAN_RANGE = 4;

// A pack of `count` small vehicle pictures, 32 directions per group, in the body colour; the colour
// file goes to `col`. Each count and colour is drawn once a process and copied after that.
std::vector<uint8_t> transportSpritePack(int32_t count, uint32_t bodyRgb, std::vector<uint8_t>& col);
// "<file>.col", "<file>.pck" of `count` pictures and, when `hot` has tables, "<file>.hot" in the
// folder; false when a file cannot be written.
bool writeTransportGraphics(const std::string& folder, const std::string& file, int32_t count,
                            uint32_t bodyRgb, const std::vector<UnitPointTable>& hot);

// Writes the six descriptions, their twins and their graphics files into the game folder and appends their
// list entries to `units`; false when a file cannot be written.
bool writeTransportDescriptions(const DescWriter& writer, const std::string& folder,
                                std::vector<DescListEntry>& units);
