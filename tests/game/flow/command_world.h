#pragma once
// What the command queue and command pack tests share: the group commands' world (scripted units on an
// open map, three players), a game mode that records the game commands it is given, and packs written
// byte by byte as a peer would send them.
#include "engine/bytes/byte_writer.h"
#include "game/flow/command_pack.h"
#include "game/flow/flow.h"

#include "tests/game/flow/quiet_game.h"
#include "tests/game/units/command_units.h"

#include <string>
#include <vector>

// A game mode that records the end-game commands it is given.
class RecordingGameMode : public QuietGame {
  public:
    void endGameFor(uint32_t player, int32_t code) override { ended.push_back({player, code}); }

    struct Ended {
        uint32_t player;
        int32_t code;
        bool operator==(const Ended&) const = default;
    };
    std::vector<Ended> ended;
};

// A pack as a peer writes it.
class PackWriter {
  public:
    explicit PackWriter(uint16_t checkValue = 0x1234) { out_.writeU16(checkValue); }
    PackWriter& selection(uint16_t code, uint8_t start, const std::vector<uint8_t>& bytes) {
        out_.writeU16(code);
        out_.writeU8(start);
        out_.writeU8(static_cast<uint8_t>(bytes.size()));
        out_.writeBytes(bytes.data(), bytes.size());
        return *this;
    }
    // A ground command: the point and target only when the code announces them.
    PackWriter& ground(uint16_t code, uint16_t x, uint16_t y, uint16_t target, uint8_t flags) {
        out_.writeU16(code);
        if ((code & 0x4000) != 0) {
            out_.writeU16(x);
            out_.writeU16(y);
        }
        if ((code & 0x8000) != 0)
            out_.writeU16(target);
        out_.writeU8(flags);
        return *this;
    }
    PackWriter& u8(uint8_t value) {
        out_.writeU8(value);
        return *this;
    }
    PackWriter& u16(uint16_t value) {
        out_.writeU16(value);
        return *this;
    }
    PackWriter& text(const std::string& value) {
        out_.writeBytes(value.data(), value.size());
        return *this;
    }
    std::vector<uint8_t> bytes() const { return out_.bytes(); }

  private:
    ByteWriter out_;
};

// The group commands' world with an empty queue and no received selection.
class CommandWorldTest : public CommandTest {
  protected:
    CommandWorldTest() { resetPackState(); }
    ~CommandWorldTest() override { CommandQueue::reset(); }
    void resetPackState() {
        CommandQueue::reset();
        resetReceivedSelections();
    }
    // A unit of the local player that the interface selected.
    CommandUnit& selectedSoldier(int32_t col, int32_t row) {
        CommandUnit& unit = make(soldier_, OWNER_LOCAL, TextMap::at(col, row), false);
        unit.state |= UNIT_SELECTED;
        return unit;
    }
};

// The selection bit of a unit id: byte, mask.
inline uint32_t selectionByte(uint16_t id) {
    return (id % UNIT_IDS_PER_OWNER) / 8;
}
inline uint8_t selectionBit(uint16_t id) {
    return static_cast<uint8_t>(1u << (id % UNIT_IDS_PER_OWNER % 8));
}
