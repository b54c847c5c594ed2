#pragma once
// The SessionSetup as the 60 bytes the 'M' mission start record keeps of it, little-endian u32 words:
// reserved, network, difficulty, six flags-mode option words, load-savegame, replay mode, tick length
// in ms, ticks per turn, seed, network savegames scrambled.
#include "engine/frame/host_records.h"

#include <cstdint>
#include <vector>

constexpr uint32_t SESSION_SETUP_COPY_BYTES = 60;

std::vector<uint8_t> writeSessionSetupCopy(const SessionSetup& setup);
// Decodes the words; false unless the bytes are exactly one copy.
[[nodiscard]] bool readSessionSetupCopy(const std::vector<uint8_t>& bytes, SessionSetup& setup);
