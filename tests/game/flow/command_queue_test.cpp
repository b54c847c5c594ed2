// The command queue: what the pushers queue, the full queue, a unit or plane that leaves play during
// the turn, and the save names that a save command may carry.
#include "engine/heap/tagged_heap.h"
#include "game/flow/command_pack.h"
#include "game/flow/command_queue.h"
#include "game/session/session.h"

#include "tests/game/flow/command_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Pushes commands into the one static CommandQueue and checks the queued records, or the entries
// read back from a built pack. Most tests follow one path: create units through the fixture, push,
// perhaps forget a unit or plane, then inspect CommandQueue::commands by index. A pusher returns 1
// when it queued a command and 0 when it refused, so return values and count are checked together.
// Building a pack drains the queue, so queued records must be inspected before that step.
constexpr uint16_t PLANE_FLY = 0x2142;
// In a ground command's code, bit 0x8000 announces a target and 0x4000 a point: 0x800E carries
// only a target, 0x4009 only a point.
constexpr uint16_t COMMAND_RELOAD = 0x800E;
constexpr uint16_t COMMAND_MOVE = 0x4009;

// The queue is static and outlives a test, so the base class resets it before and after each one;
// indexes into commands therefore start at 0.
class CommandQueueTest : public CommandWorldTest {};

TEST_F(CommandQueueTest, SelectionCommandCarriesTheLocalPlayersInterfaceSelection) {
    CommandUnit& a = selectedSoldier(2, 2);
    CommandUnit& b = selectedSoldier(4, 2);
    CommandUnit& idle = make(soldier_, OWNER_LOCAL, TextMap::at(6, 2), false);
    CommandUnit& ally = make(soldier_, OWNER_ALLY, TextMap::at(8, 2), false);
    ally.state |= UNIT_SELECTED; // another player's unit is never in the local selection

    // 0xC00A has both 0x8000 and 0x4000 set, so this one command carries a point and a target.
    ASSERT_EQ(CommandQueue::pushSelectionPointTarget(0xC00A, 11, 12, ally.id), 1);
    ASSERT_EQ(CommandQueue::count, 1);
    const Command& command = CommandQueue::commands[0];
    EXPECT_EQ(command.code, 0xC00A);
    EXPECT_EQ(command.selectionKind, SELECTION_GROUND);
    EXPECT_EQ(command.x, 11);
    EXPECT_EQ(command.y, 12);
    EXPECT_EQ(command.hasTarget, 1);
    EXPECT_EQ(command.target, ally.id);
    // The expected mask is built from zero and compared whole, so a stray bit for the idle unit
    // would fail too.
    uint8_t expected[SELECTION_MASK_BYTES] = {};
    for (const CommandUnit* unit : {&a, &b})
        expected[selectionByte(unit->id)] |= selectionBit(unit->id);
    EXPECT_EQ(std::memcmp(command.selection, expected, sizeof expected), 0);
    (void)idle;
}

// A unit exists but lacks UNIT_SELECTED, so the refusal comes from the empty selection and not
// from an empty map.
TEST_F(CommandQueueTest, NothingSelectedQueuesNothing) {
    make(soldier_, OWNER_LOCAL, TextMap::at(2, 2), false);
    EXPECT_EQ(CommandQueue::pushSelection(0x000F), 0);
    EXPECT_EQ(CommandQueue::pushSelectionPoint(COMMAND_MOVE, 1, 2), 0);
    EXPECT_EQ(CommandQueue::pushFormation(3), 0);
    EXPECT_EQ(CommandQueue::count, 0);
}

TEST_F(CommandQueueTest, SixtyFifthCommandIsDroppedAndTheFirstSixtyFourArePackedInOrder) {
    for (uint16_t i = 0; i < CommandQueue::CAPACITY; ++i)
        ASSERT_EQ(CommandQueue::pushPoint(PLANE_FLY, i, static_cast<uint16_t>(100 + i)), 1);
    // Pushers of different kinds are tried because each must respect the same limit; 999 would
    // also show up in the pack below if it had got in.
    EXPECT_EQ(CommandQueue::pushPoint(PLANE_FLY, 999, 999), 0);
    EXPECT_EQ(CommandQueue::pushLeaveGame(), 0);
    EXPECT_EQ(CommandQueue::pushSaveGame("late.kss"), 0);
    EXPECT_EQ(CommandQueue::count, CommandQueue::CAPACITY);

    const std::vector<uint8_t> pack = buildCommandPackBytes();
    EXPECT_EQ(CommandQueue::count, 0);
    CommandPackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
    PackEntry entry;
    // Counts entries and doubles as the expected x, since command i was pushed with the point (i,
    // 100 + i). A lost or reordered entry breaks the match.
    uint16_t seen = 0;
    while (reader.next(entry) == PackRead::ENTRY) {
        EXPECT_EQ(entry.code, PLANE_FLY);
        EXPECT_EQ(entry.x, seen);
        EXPECT_EQ(entry.y, 100 + seen);
        ++seen;
    }
    // The loop ends on any result other than ENTRY, so this count is what catches a pack that
    // stops early.
    EXPECT_EQ(seen, CommandQueue::CAPACITY);
}

TEST_F(CommandQueueTest, FormationKeepsOnlyTheLowThreeBitsOfItsNumber) {
    selectedSoldier(2, 2);
    // 9 is binary 1001; its low three bits are 001, so formation 1 is stored. 7 is 111 and stays
    // 7.
    ASSERT_EQ(CommandQueue::pushFormation(9), 1);
    ASSERT_EQ(CommandQueue::pushFormation(7), 1);
    EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_FORMATION);
    EXPECT_EQ(CommandQueue::commands[0].flags >> FORMATION_SHIFT, 1);
    EXPECT_EQ(CommandQueue::commands[1].flags >> FORMATION_SHIFT, 7);
}

TEST_F(CommandQueueTest, ForgottenUnitLeavesTargetsOwnSelectionsAndTheLiveMask) {
    CommandUnit& a = selectedSoldier(2, 2);
    CommandUnit& b = selectedSoldier(4, 2);
    CommandUnit& ally = make(soldier_, OWNER_ALLY, TextMap::at(8, 2), false);
    // The ally's first unit has the same number in its owner's block as the local player's first.
    ASSERT_EQ(ally.id % UNIT_IDS_PER_OWNER, a.id % UNIT_IDS_PER_OWNER);
    ASSERT_EQ(CommandQueue::pushSelectionTarget(COMMAND_RELOAD, ally.id), 1);
    ASSERT_EQ(CommandQueue::pushSelectionTarget(COMMAND_RELOAD, b.id), 1);
    ASSERT_EQ(CommandQueue::pushTarget(0x2184, ally.id), 1);

    CommandQueue::forgetUnit(ally.id);
    // Only the id is zeroed. hasTarget stays 1, so the command still counts as one with a target.
    EXPECT_EQ(CommandQueue::commands[0].target, 0);
    EXPECT_EQ(CommandQueue::commands[0].hasTarget, 1);
    EXPECT_EQ(CommandQueue::commands[1].target, b.id);
    EXPECT_EQ(CommandQueue::commands[2].target, 0);
    EXPECT_EQ(CommandQueue::commands[2].hasTarget, 1);
    // Another player's unit keeps the own unit of the same number in the selections.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(CommandQueue::commands[i].selection[selectionByte(a.id)] & selectionBit(a.id), 0);
    // The live mask is indexed by the full unit id, while selections use the id modulo
    // UNIT_IDS_PER_OWNER. That is why the ally's bit here is separate from that of the own unit
    // with the same number.
    EXPECT_EQ(CommandQueue::liveUnitMask[ally.id / 8] & (1u << (ally.id % 8)), 0u);
    EXPECT_NE(CommandQueue::liveUnitMask[a.id / 8] & (1u << (a.id % 8)), 0u);

    // Forgetting an own unit must clear its bit in each queued selection, and leave the other
    // selected unit's bit alone.
    CommandQueue::forgetUnit(a.id);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(CommandQueue::commands[i].selection[selectionByte(a.id)] & selectionBit(a.id), 0);
        EXPECT_NE(CommandQueue::commands[i].selection[selectionByte(b.id)] & selectionBit(b.id), 0);
    }
    EXPECT_EQ(CommandQueue::liveUnitMask[a.id / 8] & (1u << (a.id % 8)), 0u);

    // The pack sets every live bit again.
    (void)buildCommandPackBytes();
    for (uint8_t byte : CommandQueue::liveUnitMask)
        ASSERT_EQ(byte, 0xFF);
}

// Checks that deleteUnit itself reaches the queue, with no direct forgetUnit call. The unit is
// both selected and the target, so one command shows both effects.
TEST_F(CommandQueueTest, DeletedUnitIsForgottenByTheQueue) {
    CommandUnit& a = selectedSoldier(2, 2);
    CommandUnit& b = selectedSoldier(4, 2);
    ASSERT_EQ(CommandQueue::pushSelectionTarget(COMMAND_RELOAD, a.id), 1);
    // Copied before the deletion, so the checks below do not read the deleted unit's record.
    const uint16_t id = a.id;
    deleteUnit(a, true);
    const Command& command = CommandQueue::commands[0];
    EXPECT_EQ(command.target, 0);
    EXPECT_EQ(command.selection[selectionByte(id)] & selectionBit(id), 0);
    EXPECT_NE(command.selection[selectionByte(b.id)] & selectionBit(b.id), 0);
}

TEST_F(CommandQueueTest, ForgottenPlaneLeavesOnlyPlaneSelections) {
    selectedSoldier(2, 2); // unit number 1, the same bit as plane 1
    ASSERT_EQ(CommandQueue::pushSelection(0x000F), 1);
    ASSERT_EQ(CommandQueue::push(0x2106), 1);
    Command& planes = CommandQueue::commands[1];
    planes.selectionKind = SELECTION_PLANES; // as a selection pusher leaves it in plane mode
    // 0x06 sets bits 1 and 2, planes 1 and 2. Forgetting plane 1 clears 0x02 and leaves 0x04,
    // while the ground selection keeps its own 0x02.
    planes.selection[0] = 0x06;
    CommandQueue::forgetPlane(1);
    EXPECT_EQ(planes.selection[0], 0x04);
    EXPECT_EQ(CommandQueue::commands[0].selection[0], 0x02);
    CommandQueue::forgetPlane(5000); // no such plane id: nothing
    EXPECT_EQ(planes.selection[0], 0x04);
}

// The flags value is the state asked for: 1 to pause, 0 to resume. It follows from the
// PAUSE_COMMAND bit in session.pauseFlags at the time of the push.
TEST_F(CommandQueueTest, PauseToggleAsksForTheOtherState) {
    session.pauseFlags = 0;
    ASSERT_EQ(CommandQueue::pushPauseToggle(), 1);
    session.pauseFlags = PAUSE_COMMAND | PAUSE_MENU;
    ASSERT_EQ(CommandQueue::pushPauseToggle(), 1);
    session.pauseFlags = PAUSE_MENU; // another pause reason does not count
    ASSERT_EQ(CommandQueue::pushPauseToggle(), 1);
    EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_PAUSE);
    EXPECT_EQ(CommandQueue::commands[0].flags, 1);
    EXPECT_EQ(CommandQueue::commands[1].flags, 0);
    EXPECT_EQ(CommandQueue::commands[2].flags, 1);
    // The session is global, so the flags are cleared for whatever test runs next.
    session.pauseFlags = 0;
}

// The extra block starts with SAVE_IDENTITY_BYTES of identity, followed by the zero-terminated
// file name.
TEST_F(CommandQueueTest, SaveCommandOwnsANamedBlockWithAFreshIdentity) {
    ASSERT_EQ(CommandQueue::pushSaveGame("first.kss"), 1);
    ASSERT_EQ(CommandQueue::pushSaveGame("second.kms"), 1);
    const Command& first = CommandQueue::commands[0];
    const Command& second = CommandQueue::commands[1];
    EXPECT_EQ(first.code, COMMAND_GAME);
    EXPECT_EQ(first.x, GAME_SAVE);
    ASSERT_NE(first.extra, nullptr);
    EXPECT_EQ(std::string(KZ_mem_tag(first.extra), std::strlen(SAVE_NAME_TAG)), SAVE_NAME_TAG);
    // "first.kss" has 9 characters, plus 1 for the terminator. The block may be larger, but not
    // smaller.
    EXPECT_GE(KZ_mem_size(first.extra), static_cast<int32_t>(SAVE_IDENTITY_BYTES + 9 + 1));
    EXPECT_STREQ(reinterpret_cast<const char*>(first.extra + SAVE_IDENTITY_BYTES), "first.kss");
    EXPECT_STREQ(reinterpret_cast<const char*>(second.extra + SAVE_IDENTITY_BYTES), "second.kms");
    // Two saves queued back to back must still differ in identity.
    EXPECT_NE(std::memcmp(first.extra, second.extra, SAVE_IDENTITY_BYTES), 0);
}

TEST_F(CommandQueueTest, SaveCommandRefusesNamesThatReceiversRefuse) {
    EXPECT_EQ(CommandQueue::pushSaveGame("..\\game.kss"), 0);
    EXPECT_EQ(CommandQueue::pushSaveGame(std::string(240, 'a').c_str()), 0);
    EXPECT_EQ(CommandQueue::pushSaveGame(nullptr), 0);
    EXPECT_EQ(CommandQueue::count, 0);
    // 239 characters is the longest accepted name, so this push succeeds where 240 failed above.
    EXPECT_EQ(CommandQueue::pushSaveGame(std::string(239, 'a').c_str()), 1);
}

// Tests the name check alone, so it needs no queue or units and uses no fixture.
TEST(SaveName, OnlyPlainFileNamesOfAtMost239CharactersPass) {
    struct Case {
        std::string name;
        bool plain;
    };
    // Single dots pass, as in "a.b.c", but two in a row fail even inside a name. Slashes of both
    // kinds, colons, control characters including 0x7F, and the empty name fail as well.
    const Case cases[] = {
        {"battle.kss", true},
        {"my game 2.kms", true},
        {std::string(239, 'x'), true},
        {"a.b.c", true},
        {"", false},
        {std::string(240, 'x'), false},
        {"..", false},
        {"a..b", false},
        {"dir/name", false},
        {"dir\\name", false},
        {"c:name", false},
        {"tab\tname", false},
        {"bell\x07", false},
        {"del\x7F", false},
        {"\x1b[2J", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainSaveName(c.name.c_str()), c.plain) << '"' << c.name << '"';
}

} // namespace
