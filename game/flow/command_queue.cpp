// The command queue and its pushers.
#include "game/flow/command_queue.h"

#include "engine/file/plain_file_name.h"
#include "engine/heap/tagged_heap.h"
#include "game/flow/flow.h"
#include "platform/win32/win32.h"

#include <cstring>
#include <random>
#include <string_view>

// Holds the local player's commands in a fixed array until buildCommandPackBytes writes them out
// and calls reset. Each pusher returns 1 when its command was queued and 0 when it was refused.
// Those acting on a selection go through pushSelection and then fill in the entry it added; the
// others take a slot from nextCommand and count it with commit. Units and planes that leave play
// are struck from the waiting commands, and the live mask also keeps lost units out of ground
// selections when packs are executed.
Command CommandQueue::commands[CAPACITY];
int32_t CommandQueue::count = 0;
uint8_t CommandQueue::liveUnitMask[LIVE_MASK_BYTES] = {};

namespace {
// Every unit is live until one leaves play, from the module's load on.
struct LiveMaskStart {
    // With the mask left at zero, executeEntry would strip every unit from received ground
    // selections until the first reset.
    LiveMaskStart() { std::memset(CommandQueue::liveUnitMask, 0xFF, sizeof CommandQueue::liveUnitMask); }
} g_liveMaskStart;

// The next free command, cleared; null when the queue is full.
Command* nextCommand() {
    if (CommandQueue::count >= CommandQueue::CAPACITY)
        return nullptr;
    // The slot is not counted until commit, so a second call before that returns the same one.
    Command& command = CommandQueue::commands[CommandQueue::count];
    command = Command{};
    return &command;
}

void commit() {
    ++CommandQueue::count;
}

// The command just queued by a selection pusher; null when none was queued.
Command* pushedSelection(uint16_t code) {
    if (CommandQueue::pushSelection(code) == 0)
        return nullptr;
    // pushSelection has already counted the entry, hence the minus one.
    return &CommandQueue::commands[CommandQueue::count - 1];
}

// A save identity that no other save shares: it names the save on every peer, never enters game
// state, so it comes from the machine's entropy rather than the game generators.
void newSaveIdentity(uint8_t* identity) {
    std::random_device device;
    // Each round writes four bytes, low byte first, so the identity size must be a multiple of
    // four.
    for (uint32_t i = 0; i < SAVE_IDENTITY_BYTES; i += 4) {
        const uint32_t word = device() ^ (static_cast<uint32_t>(timeGetTime()) * 2654435761u);
        for (uint32_t b = 0; b < 4; ++b)
            identity[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
}
} // namespace

// The queue owns the extra blocks, so the pack must be written before this runs. Clearing the
// pointer prevents a second free when the slot is reused.
void CommandQueue::reset() {
    for (int32_t i = 0; i < count; ++i) {
        KZ_mem_free(commands[i].extra);
        commands[i].extra = nullptr;
    }
    count = 0;
    std::memset(liveUnitMask, 0xFF, sizeof liveUnitMask);
}

int CommandQueue::pushSelection(uint16_t code) {
    // Tested up front, so nextCommand below cannot return null.
    if (count >= CAPACITY)
        return 0;
    uint8_t set[SELECTION_MASK_BYTES] = {};
    uint8_t kind = SELECTION_GROUND;
    if (InterfaceState::planeMode()) {
        if (AviaList::collectSelectedPlanes(set) == 0)
            return 0;
        kind = SELECTION_PLANES;
    } else if (collectSelectedUnits(set) == 0) {
        return 0;
    }
    Command* command = nextCommand();
    command->code = code;
    command->selectionKind = kind;
    command->flags = InterfaceState::modifierKeys();
    command->time = timeGetTime();
    std::memcpy(command->selection, set, sizeof set);
    commit();
    return 1;
}

int CommandQueue::pushSelectionTarget(uint16_t code, uint16_t target) {
    Command* command = pushedSelection(code);
    if (command == nullptr)
        return 0;
    // forgetUnit looks at hasTarget, but the pack writer goes by the bits of the code: without the
    // target bit in code, the target is not sent.
    command->hasTarget = 1;
    command->target = target;
    return 1;
}

int CommandQueue::pushSelectionPoint(uint16_t code, uint16_t x, uint16_t y) {
    Command* command = pushedSelection(code);
    if (command == nullptr)
        return 0;
    command->x = x;
    command->y = y;
    return 1;
}

int CommandQueue::pushSelectionPointTarget(uint16_t code, uint16_t x, uint16_t y, uint16_t target) {
    Command* command = pushedSelection(code);
    if (command == nullptr)
        return 0;
    command->x = x;
    command->y = y;
    command->hasTarget = 1;
    command->target = target;
    return 1;
}

int CommandQueue::pushFormation(uint32_t formation) {
    Command* command = pushedSelection(COMMAND_FORMATION);
    if (command == nullptr)
        return 0;
    // Only the low three bits count, so formation 9 becomes 1. The sum works as a bitwise or only
    // while the modifier keys leave the shifted bits clear.
    command->flags = static_cast<uint8_t>(command->flags + ((formation & 7u) << FORMATION_SHIFT));
    return 1;
}

// The selection stays empty, and buildCommandPackBytes skips ground commands with an empty
// selection. Plane orders are written without that test.
int CommandQueue::push(uint16_t code) {
    Command* command = nextCommand();
    if (command == nullptr)
        return 0;
    command->code = code;
    command->flags = InterfaceState::modifierKeys();
    commit();
    return 1;
}

int CommandQueue::pushPoint(uint16_t code, uint16_t x, uint16_t y) {
    if (push(code) == 0)
        return 0;
    commands[count - 1].x = x;
    commands[count - 1].y = y;
    return 1;
}

int CommandQueue::pushTarget(uint16_t code, uint16_t target) {
    if (push(code) == 0)
        return 0;
    commands[count - 1].hasTarget = 1;
    commands[count - 1].target = target;
    return 1;
}

int CommandQueue::pushEndGame(uint16_t endCode) {
    Command* command = nextCommand();
    if (command == nullptr)
        return 0;
    command->code = COMMAND_GAME;
    command->x = GAME_END;
    // Only the low byte is sent, so 256 would arrive as 0.
    command->y = endCode;
    commit();
    return 1;
}

int CommandQueue::pushLeaveGame() {
    Command* command = nextCommand();
    if (command == nullptr)
        return 0;
    command->code = COMMAND_GAME;
    command->x = GAME_LEAVE;
    commit();
    return 1;
}

int CommandQueue::pushChatCode(uint8_t code) {
    // CommandPackReader ends the whole pack at a code out of range, which would lose the entries
    // after it.
    if (code >= CHAT_CODE_COUNT)
        return 0;
    Command* command = nextCommand();
    if (command == nullptr)
        return 0;
    command->code = COMMAND_CHAT_CODE;
    command->x = code;
    commit();
    return 1;
}

int CommandQueue::pushSaveGame(const char* name) {
    // Checking for room before allocating means the block always finds a slot to own it.
    if (count >= CAPACITY || name == nullptr || !isPlainSaveName(name))
        return 0;
    const size_t length = std::strlen(name);
    // Identity, name and terminator share one block: with 16 identity bytes, a five-letter name
    // takes 22.
    auto* block = static_cast<uint8_t*>(
        KZ_mem_alloc(static_cast<uint32_t>(SAVE_IDENTITY_BYTES + length + 1), "%s", SAVE_NAME_TAG));
    if (block == nullptr)
        return 0;
    newSaveIdentity(block);
    std::memcpy(block + SAVE_IDENTITY_BYTES, name, length + 1);
    Command* command = nextCommand();
    command->code = COMMAND_GAME;
    command->x = GAME_SAVE;
    command->extra = block;
    commit();
    return 1;
}

void CommandQueue::forgetUnit(uint16_t unitId) {
    // With 1024 ids per owner, unit 2058 is number 10 of owner 2: byte 1, bit 2 of that player's
    // selection, and byte 257, bit 2 of the live mask.
    const bool own = unitId / UNIT_IDS_PER_OWNER == Net::localPlayer;
    const uint32_t number = unitId % UNIT_IDS_PER_OWNER;
    for (int32_t i = 0; i < count; ++i) {
        Command& command = commands[i];
        // The command stays queued with target 0.
        if (command.hasTarget != 0 && command.target == unitId)
            command.target = 0;
        // Plane selections are numbered by plane id, so clearing a unit's bit there would drop an
        // unrelated plane.
        if (own && command.selectionKind == SELECTION_GROUND)
            command.selection[number / 8] &= static_cast<uint8_t>(~(1u << (number % 8)));
    }
    // Done for units of every owner, since the mask filters the packs of all players.
    if (unitId < UNIT_ID_TABLE_SIZE)
        liveUnitMask[unitId / 8] &= static_cast<uint8_t>(~(1u << (unitId % 8)));
}

void CommandQueue::forgetPlane(uint16_t planeId) {
    // Ids past the end of the set would write outside the selection array.
    if (planeId >= SELECTION_MASK_BYTES * 8)
        return;
    for (int32_t i = 0; i < count; ++i)
        if (commands[i].selectionKind == SELECTION_PLANES)
            commands[i].selection[planeId / 8] &= static_cast<uint8_t>(~(1u << (planeId % 8)));
}

// Used when queueing a save and when reading a pack, so both ends accept the same names.
bool isPlainSaveName(const char* name) {
    // One character past the limit is enough to tell a name that is too long.
    return name != nullptr &&
           isPlainFileName(std::string_view(name, strnlen(name, SAVE_NAME_LIMIT + 1)), SAVE_NAME_LIMIT);
}
