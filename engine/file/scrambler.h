#pragma once
// The byte scrambler of savegames: every byte is XORed with a keystream from a linear congruential
// generator. An 8-byte header in front of the scrambled bytes says whether scrambling is on and
// gives the generator's state at the first scrambled byte, so a reader needs nothing else.
//
// Header (little-endian): u32 flag (0 plain, any other value scrambled), u32 starting state.
#include "engine/random/random.h"

#include <cstdint>

constexpr uint32_t SCRAMBLE_HEADER_SIZE = 8;

class Scrambler {
  public:
    // Write and read the header through the plain (unscrambled) stream the scrambler is part of;
    // true when all 8 bytes went through. A short header changes nothing.
    [[nodiscard]] virtual bool writeHeader() = 0;
    [[nodiscard]] virtual bool readHeader() = 0;

    // Advances the generator; its bits 16 and up, with sign. The keystream byte is the low 8 bits.
    int32_t nextByte();
    // destination := source XOR keystream when enabled, else a copy; the buffers may be the same.
    void apply(const void* source, void* destination, uint32_t count);
    // Advances the keystream over count bytes without touching any.
    void skip(uint32_t count);

    // Header bytes for the current state, and the state a header gives.
    void encodeHeader(uint8_t header[SCRAMBLE_HEADER_SIZE]) const;
    void decodeHeader(const uint8_t header[SCRAMBLE_HEADER_SIZE]);

    uint32_t state = START_SEED;
    uint8_t enabled = 0;

  protected:
    Scrambler() = default;
    ~Scrambler() = default;
};

// A scrambler over bytes held in memory (a savegame read whole, the tools that inspect one): it has no
// stream of its own, so its header is encoded and decoded by the caller.
class BlockScrambler final : public Scrambler {
  public:
    bool writeHeader() override { return false; }
    bool readHeader() override { return false; }
};
