// Command packs: building the local player's pack from the queue, decoding a received one and
// executing it; and the pause command that packs carry.
#include "game/flow/command_pack.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/units/unit_group.h"
#include "game/world/mission/players.h"

#include <cstring>

uint8_t receivedSelection[PACK_PLAYER_COUNT][SELECTION_MASK_BYTES] = {};

namespace {
bool isPlaneOrder(uint16_t code) {
    return (code & PLANE_ORDER_MASK) == PLANE_ORDER_CODES;
}

bool isZero(const uint8_t (&set)[SELECTION_MASK_BYTES]) {
    for (uint8_t byte : set)
        if (byte != 0)
            return false;
    return true;
}

// A selection entry (0x2000, 0x2001) of bytes first..last of a set.
void writeSelectionEntry(ByteWriter& out, uint16_t code, const uint8_t* set, uint32_t first, uint32_t last) {
    out.writeU16(code);
    out.writeU8(static_cast<uint8_t>(first));
    out.writeU8(static_cast<uint8_t>(last - first + 1));
    out.writeBytes(set + first, last - first + 1);
}

// The command entry of a ground or plane-selection command: the code, then what its bits announce.
void writeCommandEntry(ByteWriter& out, const Command& command) {
    out.writeU16(command.code);
    if ((command.code & COMMAND_HAS_POINT) != 0) {
        out.writeU16(command.x);
        out.writeU16(command.y);
    }
    if ((command.code & COMMAND_HAS_TARGET) != 0)
        out.writeU16(command.target);
    out.writeU8(command.flags);
}

void writePlaneOrder(ByteWriter& out, const Command& command) {
    out.writeU16(command.code);
    if ((command.code & PLANE_ORDER_HAS_POINT) != 0) {
        out.writeU16(command.x);
        out.writeU16(command.y);
    }
    if ((command.code & PLANE_ORDER_HAS_TARGET) != 0)
        out.writeU16(command.target);
}

void writeGameCommand(ByteWriter& out, const Command& command) {
    out.writeU16(command.code);
    out.writeU8(static_cast<uint8_t>(command.x));
    if (command.x == GAME_END) {
        out.writeU8(static_cast<uint8_t>(command.y)); // the end code travels as one byte
    } else if (command.x == GAME_SAVE) {
        const uint8_t* block = command.extra;
        const auto blockSize = static_cast<size_t>(KZ_mem_size(block));
        const char* name = reinterpret_cast<const char*>(block + SAVE_IDENTITY_BYTES);
        out.writeBytes(block, SAVE_IDENTITY_BYTES);
        out.writeBytes(name, strnlen(name, blockSize - SAVE_IDENTITY_BYTES));
        out.writeU8(0);
    }
}

// The working copy of the local player's received selection: what the peers will hold after each
// ground selection entry of this pack.
struct GroundSelection {
    uint8_t bytes[SELECTION_MASK_BYTES] = {};

    // Writes the entry that brings the peers' copy to the command's selection, if it differs.
    void update(ByteWriter& out, const uint8_t (&selection)[SELECTION_MASK_BYTES]) {
        uint32_t first = 0;
        while (first < SELECTION_MASK_BYTES && selection[first] == bytes[first])
            ++first;
        if (first == SELECTION_MASK_BYTES)
            return;
        uint32_t last = SELECTION_MASK_BYTES - 1;
        while (selection[last] == bytes[last])
            --last;
        writeSelectionEntry(out, COMMAND_GROUND_SELECTION, selection, first, last);
        std::memcpy(bytes + first, selection + first, last - first + 1);
    }
};

void writePlaneSelection(ByteWriter& out, const uint8_t (&selection)[SELECTION_MASK_BYTES]) {
    uint32_t first = 0;
    while (selection[first] == 0)
        ++first;
    uint32_t last = SELECTION_MASK_BYTES - 1;
    while (selection[last] == 0)
        --last;
    writeSelectionEntry(out, COMMAND_PLANE_SELECTION, selection, first, last);
}

// A target id of a pack as the unit lookups take it: ids beyond the id table name no unit.
uint16_t targetId(uint16_t id) {
    return id > PACK_TARGET_ID_LIMIT ? UNIT_ID_NONE : id;
}

void executeEntry(uint32_t player, const PackEntry& entry) {
    uint8_t(&selection)[SELECTION_MASK_BYTES] = receivedSelection[player];
    switch (entry.code) {
    case COMMAND_GROUND_SELECTION:
        // A unit that left play during the turn arrives without its bit.
        for (uint32_t i = 0; i < entry.length; ++i) {
            const uint32_t at = entry.start + i;
            selection[at] = entry.bytes[i] & CommandQueue::liveUnitMask[player * SELECTION_MASK_BYTES + at];
        }
        applySelection(player, selection);
        return;
    case COMMAND_PLANE_SELECTION: {
        uint8_t set[SELECTION_MASK_BYTES] = {};
        std::memcpy(set + entry.start, entry.bytes, entry.length);
        AviaList::setCommandSelection(player, set);
        return;
    }
    case COMMAND_PAUSE:
        setPause(player, entry.state);
        return;
    case COMMAND_CHAT_CODE:
        // Network games refuse the hidden codes; every peer knows alike that it is one.
        if (session.networkGame == 0)
            runChatCode(player, entry.chatCode);
        return;
    case COMMAND_GAME:
        if (entry.subCode == GAME_END) {
            if (g_gameMode != nullptr)
                g_gameMode->endGameSentBy(player, entry.endCode);
        } else if (entry.subCode == GAME_LEAVE) {
            Net::leave(player);
        } else if (Replay::mode() != Replay::MODE_PLAYBACK && g_gameMode != nullptr) {
            // A save entry of a game played back was saved when it was played.
            g_gameMode->requestSave(player, entry.name, entry.identity);
        }
        return;
    default:
        break;
    }
    if (isPlaneOrder(entry.code)) {
        executePlaneCommand(player, entry.code, entry.hasPoint ? entry.x : 0u, entry.hasPoint ? entry.y : 0u,
                            entry.hasTarget ? targetId(entry.target) : UNIT_ID_NONE);
        return;
    }
    // Unknown ground codes select and do nothing else.
    applySelection(player, selection);
    (void)runGroupCommand(player, entry.code, entry.x, entry.y, targetId(entry.target), entry.flags);
}
} // namespace

CommandPackReader::CommandPackReader(const uint8_t* bytes, uint32_t length)
    : bytes_(bytes), length_(length), position_(PACK_HEADER_BYTES) {
    if (bytes == nullptr || length < PACK_MIN_BYTES) {
        done_ = true;
        return;
    }
    checkValue_ = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

PackRead CommandPackReader::next(PackEntry& entry) {
    if (done_ || position_ >= length_) {
        done_ = true;
        return PackRead::END;
    }
    ByteReader in(bytes_ + position_, length_ - position_);
    entry = PackEntry{};
    entry.code = in.readU16();
    const uint16_t code = entry.code;
    bool valid = true;
    if ((code & COMMAND_SYSTEM) == 0) {
        if ((code & COMMAND_HAS_POINT) != 0) {
            x_ = in.readU16();
            y_ = in.readU16();
            entry.hasPoint = true;
        }
        if ((code & COMMAND_HAS_TARGET) != 0) {
            target_ = in.readU16();
            entry.hasTarget = true;
        }
        entry.flags = in.readU8();
    } else if (isPlaneOrder(code)) {
        // A plane order's fields are its own: the carried values of the ground commands stay.
        if ((code & PLANE_ORDER_HAS_POINT) != 0) {
            entry.x = in.readU16();
            entry.y = in.readU16();
            entry.hasPoint = true;
        }
        if ((code & PLANE_ORDER_HAS_TARGET) != 0) {
            entry.target = in.readU16();
            entry.hasTarget = true;
        }
    } else if (code == COMMAND_GROUND_SELECTION || code == COMMAND_PLANE_SELECTION) {
        entry.start = in.readU8();
        entry.length = in.readU8();
        // The range must lie inside the 128-byte set it updates.
        valid = uint32_t{entry.start} + entry.length <= SELECTION_MASK_BYTES;
        if (valid)
            (void)in.readBytes(entry.bytes, entry.length);
    } else if (code == COMMAND_PAUSE) {
        entry.state = in.readU8();
    } else if (code == COMMAND_CHAT_CODE) {
        entry.chatCode = in.readU8();
        valid = entry.chatCode < CHAT_CODE_COUNT;
    } else if (code == COMMAND_GAME) {
        entry.subCode = in.readU8();
        if (entry.subCode == GAME_END) {
            entry.endCode = in.readU8();
        } else if (entry.subCode == GAME_SAVE) {
            (void)in.readBytes(entry.identity, SAVE_IDENTITY_BYTES);
            // The name and its terminator within the name field and the pack.
            uint32_t length = 0;
            while (in.ok() && length <= SAVE_NAME_LIMIT) {
                const uint8_t c = in.readU8();
                if (!in.ok() || c == 0)
                    break;
                entry.name[length++] = static_cast<char>(c);
            }
            valid = in.ok() && length <= SAVE_NAME_LIMIT;
            if (valid) {
                entry.name[length] = '\0';
                valid = isPlainSaveName(entry.name);
            }
        } else {
            valid = entry.subCode == GAME_LEAVE;
        }
    } else {
        // A system code that no machine builds: its fields are unknown.
        valid = false;
    }
    if (!valid || !in.ok()) {
        done_ = true;
        return PackRead::INVALID;
    }
    if ((code & COMMAND_SYSTEM) == 0) {
        entry.x = x_;
        entry.y = y_;
        entry.target = target_;
    }
    position_ += static_cast<uint32_t>(in.position());
    return PackRead::ENTRY;
}

std::vector<uint8_t> buildCommandPackBytes() {
    ByteWriter out;
    out.writeU16(static_cast<uint16_t>((nextRandom(syncRandom) >> 16) & 0x7FFF));
    GroundSelection sent;
    if (Net::localPlayer < PACK_PLAYER_COUNT)
        std::memcpy(sent.bytes, receivedSelection[Net::localPlayer], SELECTION_MASK_BYTES);
    for (int32_t i = 0; i < CommandQueue::count; ++i) {
        const Command& command = CommandQueue::commands[i];
        if (isPlaneOrder(command.code)) {
            writePlaneOrder(out, command);
        } else if (command.code == COMMAND_PAUSE) {
            out.writeU16(command.code);
            out.writeU8(command.flags);
        } else if (command.code == COMMAND_CHAT_CODE) {
            out.writeU16(command.code);
            out.writeU8(static_cast<uint8_t>(command.x));
        } else if (command.code == COMMAND_GAME) {
            if (command.x != GAME_SAVE || command.extra != nullptr)
                writeGameCommand(out, command);
        } else if ((command.code & COMMAND_SYSTEM) != 0) {
            continue;
        } else if (isZero(command.selection)) {
            continue; // every unit it was for left play
        } else if (command.selectionKind == SELECTION_PLANES) {
            writePlaneSelection(out, command.selection);
            writeCommandEntry(out, command);
        } else {
            sent.update(out, command.selection);
            writeCommandEntry(out, command);
        }
    }
    CommandQueue::reset();
    return out.take();
}

void buildCommandPack() {
    const std::vector<uint8_t> pack = buildCommandPackBytes();
    Net::sendCommandPack(pack.data(), static_cast<uint32_t>(pack.size()));
}

void executeCommandPack(uint32_t player, const uint8_t* bytes, uint32_t length) {
    if (player >= PACK_PLAYER_COUNT)
        return;
    CommandPackReader reader(bytes, length);
    PackEntry entry;
    while (reader.next(entry) == PackRead::ENTRY)
        executeEntry(player, entry);
}

void resetReceivedSelections() {
    std::memset(receivedSelection, 0, sizeof receivedSelection);
}

int CommandQueue::pushPauseToggle() {
    if (count >= CAPACITY)
        return 0;
    Command& command = commands[count++];
    command = Command{};
    command.code = COMMAND_PAUSE;
    command.flags = (session.pauseFlags & PAUSE_COMMAND) == 0 ? 1 : 0;
    return 1;
}
