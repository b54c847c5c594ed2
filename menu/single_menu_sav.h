#pragma once
// "XCHNG\menu.sav" of single play: u32 marker 0x01090904, the 304-byte single-player menu block, then
// the state bundle of the "XCHNG\STATE" files (read and written by the bundle's own code). The block,
// little-endian: u32 version (535), char[32] player name, char[256] file name of the single mission
// (empty in a campaign), u32 campaign number (-1: none), u32 mission number, u32 difficulty 0..2. Texts
// are zero-terminated inside their fields.
//
// A head with the marker is read as: the version word, and only for a version of 271 or more the other
// 300 bytes. A file without the marker is the older form: a 296-byte block of player name, mission file
// name, campaign number and mission number, followed directly by the bundle.
#include "engine/file/stream.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SINGLE_MENU_SAV_MARKER = 0x01090904;
constexpr uint32_t SINGLE_MENU_VERSION = 535;
constexpr uint32_t SINGLE_MENU_FULL_BLOCK_VERSION = 271; // older versions hold only the version word
constexpr uint32_t SINGLE_MENU_BLOCK_BYTES = 304;
constexpr uint32_t OLD_SINGLE_MENU_BLOCK_BYTES = 296;
constexpr uint32_t SINGLE_MENU_SAV_HEAD_BYTES = 4 + SINGLE_MENU_BLOCK_BYTES;
constexpr uint32_t SINGLE_MENU_NAME_BYTES = 32;
constexpr uint32_t SINGLE_MENU_MISSION_BYTES = 256;
constexpr uint32_t SINGLE_MENU_NO_CAMPAIGN = 0xFFFFFFFF;
constexpr uint32_t SINGLE_MENU_DEFAULT_DIFFICULTY = 1; // what an older-form file is given

struct SingleMenuBlock {
    uint32_t version = SINGLE_MENU_VERSION;
    std::string playerName;  // at most 31 characters are written
    std::string missionFile; // at most 255 characters are written; empty in a campaign
    uint32_t campaign = SINGLE_MENU_NO_CAMPAIGN;
    uint32_t mission = SINGLE_MENU_NO_CAMPAIGN;
    uint32_t difficulty = SINGLE_MENU_DEFAULT_DIFFICULTY;
};

enum SingleMenuSavForm : uint8_t {
    SINGLE_MENU_SAV_CURRENT, // marker, then the block
    SINGLE_MENU_SAV_OLDER,   // the 296-byte block without marker
};

std::vector<uint8_t> writeSingleMenuBlock(const SingleMenuBlock& block);
// Decodes a whole 304-byte block; false unless the bytes are exactly one block with its texts ending
// inside their fields.
[[nodiscard]] bool readSingleMenuBlock(const std::vector<uint8_t>& bytes, SingleMenuBlock& block);

// The current form's head: the marker and the block (the state bundle goes right after it).
std::vector<uint8_t> writeSingleMenuSavHead(const SingleMenuBlock& block);
// Writes the head to an open stream; false when the stream takes fewer bytes.
[[nodiscard]] bool writeSingleMenuSavHead(Stream& stream, const SingleMenuBlock& block);
// Reads the head of either form from an open stream and leaves the stream where the state bundle
// starts. A current-form head below version 271 changes only the block's version; an older-form file
// gives its four fields, version 535 and difficulty 1. False, with the block and form unchanged, when
// the head is short or damaged (the stream's position is then unspecified).
[[nodiscard]] bool readSingleMenuSavHead(Stream& stream, SingleMenuBlock& block, SingleMenuSavForm& form);

// Rewrites a file of the older form in the current form: the marker, the block as read (version 535,
// difficulty 1), then the state bundle's bytes as they stand. True when the file is in the current
// form afterwards; false, with the file as it was, when it cannot be read or its head is damaged.
[[nodiscard]] bool upgradeSingleMenuSav(const char* name);
