// Command packs: the bytes a queue becomes, what a pack does on every machine, and packs that a hostile
// or broken peer sends.
#include "engine/random/random.h"
#include "engine/text/text.h"
#include "game/flow/command_pack.h"
#include "game/session/session.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"

#include "tests/game/flow/command_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class CommandPackTest : public CommandWorldTest {
  protected:
    // A command as a selection pusher leaves it, with the selection bytes given by index.
    Command& queueSelected(uint16_t code, uint8_t kind, const std::map<uint32_t, uint8_t>& bytes,
                           uint16_t x = 0, uint16_t y = 0, uint16_t target = 0, uint8_t flags = 0) {
        Command& command = CommandQueue::commands[CommandQueue::count++];
        command = Command{};
        command.code = code;
        command.selectionKind = kind;
        command.x = x;
        command.y = y;
        command.target = target;
        command.hasTarget = (code & COMMAND_HAS_TARGET) != 0 ? 1 : 0;
        command.flags = flags;
        for (const auto& [at, value] : bytes)
            command.selection[at] = value;
        return command;
    }

    void execute(uint32_t player, const Bytes& pack) {
        executeCommandPack(player, pack.data(), static_cast<uint32_t>(pack.size()));
    }

    // The entries of a pack as the reader gives them, and how it ended.
    static std::vector<PackEntry> entriesOf(const Bytes& pack, PackRead* end = nullptr) {
        CommandPackReader reader(pack.data(), static_cast<uint32_t>(pack.size()));
        std::vector<PackEntry> entries;
        PackEntry entry;
        PackRead read;
        while ((read = reader.next(entry)) == PackRead::ENTRY)
            entries.push_back(entry);
        if (end != nullptr)
            *end = read;
        return entries;
    }

    RecordingGameMode mode_;
};

TEST_F(CommandPackTest, GoldenPackFromAFixedGeneratorState) {
    syncRandom = START_SEED;
    session.pauseFlags = 0;
    queueSelected(0xC00A, SELECTION_GROUND, {{0, 0x06}, {2, 0x01}}, 0x0102, 0x0304, 0x0809, 1);
    queueSelected(0x000F, SELECTION_GROUND, {{0, 0x06}, {2, 0x01}});
    ASSERT_EQ(CommandQueue::pushPoint(0x2142, 5, 6), 1);
    ASSERT_EQ(CommandQueue::pushTarget(0x2184, 0x0405), 1);
    ASSERT_EQ(CommandQueue::pushPauseToggle(), 1);
    ASSERT_EQ(CommandQueue::pushEndGame(300), 1);
    ASSERT_EQ(CommandQueue::pushLeaveGame(), 1);
    ASSERT_EQ(CommandQueue::pushSaveGame("a.kss"), 1);
    for (uint8_t i = 0; i < SAVE_IDENTITY_BYTES; ++i)
        CommandQueue::commands[CommandQueue::count - 1].extra[i] = i;
    queueSelected(0x4031, SELECTION_PLANES, {{1, 0x80}, {3, 0x01}}, 0x10, 0x20);
    queueSelected(0x2005, SELECTION_NONE, {});         // a system code that is never packed
    queueSelected(0x4009, SELECTION_GROUND, {}, 1, 1); // every unit of it left play
    queueSelected(0x4009, SELECTION_GROUND, {{0, 0x02}, {2, 0x01}}, 7, 8);

    const Bytes
        expected =
            {
                0x21, 0x0B,                               // check value of the generator's next step
                0x00, 0x20, 0x00, 0x03, 0x06, 0x00, 0x01, // ground selection, bytes 0..2
                0x0A, 0xC0, 0x02, 0x01, 0x04, 0x03, 0x09, 0x08, 0x01, // attack: point, target, flags
                0x0F, 0x00, 0x00,                                     // stop, the same selection
                0x42, 0x21, 0x05, 0x00, 0x06, 0x00,                   // plane order with a point
                0x84, 0x21, 0x05, 0x04,                               // plane order with a target
                0x02, 0x20, 0x01,                                     // pause on
                0x03, 0x20, 0x00, 0x2C,                               // end game, code 300 as one byte
                0x03, 0x20, 0x01,                                     // leave
                0x03, 0x20, 0x02, 0,    1,    2,    3,    4,    5,    6,    7,
                8,    9,    10,   11,   12,   13,   14,   15,   'a',  '.',  'k',
                's',  's',  0,    0x01, 0x20, 0x01, 0x03, 0x80, 0x00, 0x01, // plane selection, bytes 1..3
                0x31, 0x40, 0x10, 0x00, 0x20, 0x00, 0x00,                   // plane move
                0x00, 0x20, 0x00, 0x01, 0x02,                               // ground selection, byte 0 only
                0x09, 0x40, 0x07, 0x00, 0x08, 0x00, 0x00,                   // move
            };
    EXPECT_EQ(buildCommandPackBytes(), expected);
    EXPECT_EQ(syncRandom, 0x8B21FABBu);
    EXPECT_EQ(CommandQueue::count, 0);
}

TEST_F(CommandPackTest, SelectionEntryOnlyWhereTheSelectionDiffersFromTheLastReceived) {
    // Two commands of one selection: one entry, before the first.
    queueSelected(0x000F, SELECTION_GROUND, {{4, 0x10}});
    queueSelected(0x0011, SELECTION_GROUND, {{4, 0x10}});
    const std::vector<PackEntry> first = entriesOf(buildCommandPackBytes());
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].code, COMMAND_GROUND_SELECTION);
    EXPECT_EQ(first[0].start, 4);
    EXPECT_EQ(first[0].length, 1);
    EXPECT_EQ(first[1].code, 0x000F);
    EXPECT_EQ(first[2].code, 0x0011);

    // Once the peers hold that selection, a command of it carries none.
    receivedSelection[OWNER_LOCAL][4] = 0x10;
    queueSelected(0x000F, SELECTION_GROUND, {{4, 0x10}});
    const std::vector<PackEntry> second = entriesOf(buildCommandPackBytes());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].code, 0x000F);
}

// The local player's own pack, executed like every other, is what the next pack compares with.
TEST_F(CommandPackTest, OwnExecutedPackSparesTheNextPackItsSelection) {
    CommandUnit& a = selectedSoldier(2, 2);
    selectedSoldier(4, 2);
    ASSERT_EQ(CommandQueue::pushSelection(0x000F), 1);
    execute(OWNER_LOCAL, buildCommandPackBytes());
    EXPECT_NE(a.state & UNIT_COMMAND_SELECTED, 0);
    ASSERT_EQ(CommandQueue::pushSelection(0x0011), 1);
    std::vector<PackEntry> next = entriesOf(buildCommandPackBytes());
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].code, 0x0011);

    // One unit fewer in the interface's selection: one byte changes.
    a.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    ASSERT_EQ(CommandQueue::pushSelection(0x0011), 1);
    next = entriesOf(buildCommandPackBytes());
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].code, COMMAND_GROUND_SELECTION);
    EXPECT_EQ(next[0].start, selectionByte(a.id));
    EXPECT_EQ(next[0].length, 1);
}

TEST_F(CommandPackTest, EndCodeTravelsAsOneByte) {
    ASSERT_EQ(CommandQueue::pushEndGame(258), 1);
    ASSERT_EQ(CommandQueue::pushEndGame(3), 1);
    execute(OWNER_ALLY, buildCommandPackBytes());
    const std::vector<RecordingGameMode::Ended> expected = {{OWNER_ALLY, GAME_END_DEFEAT},
                                                            {OWNER_ALLY, GAME_END_LEAVE}};
    EXPECT_EQ(mode_.ended, expected);
}

// A pack's end entry ends the game for its sender only with a code the mode lets a player send for
// itself; the test mode keeps the common rule, under which no player claims a victory.
TEST_F(CommandPackTest, AnEndCodeAPlayerMayNotSendForItselfIsIgnored) {
    const struct {
        uint8_t code;
        bool ends;
    } cases[] = {
        {GAME_END_NONE, true},
        {GAME_END_VICTORY, false},
        {GAME_END_DEFEAT, true},
        {GAME_END_LEAVE, true},
        {GAME_END_DROPPED, false},
        {GAME_RESULT_UNDECIDED, false},
        {44, false},
    };
    for (const auto& c : cases) {
        mode_.ended.clear();
        execute(OWNER_ALLY, PackWriter().u16(COMMAND_GAME).u8(GAME_END).u8(c.code).bytes());
        const std::vector<RecordingGameMode::Ended> expected = {{OWNER_ALLY, c.code}};
        EXPECT_EQ(mode_.ended, c.ends ? expected : std::vector<RecordingGameMode::Ended>{}) << int{c.code};
    }
}

TEST_F(CommandPackTest, PackUnderThreeBytesDoesNothing) {
    CommandUnit& unit = make(soldier_, OWNER_LOCAL, TextMap::at(2, 2), true);
    const Bytes packs[] = {{}, {0x0F}, {0x0F, 0x00}};
    for (const Bytes& pack : packs) {
        PackRead end;
        EXPECT_TRUE(entriesOf(pack, &end).empty());
        EXPECT_EQ(end, PackRead::END);
        execute(OWNER_LOCAL, pack);
        // Any executed ground entry would have applied the (empty) received selection.
        EXPECT_NE(unit.state & UNIT_COMMAND_SELECTED, 0);
    }
    executeCommandPack(OWNER_LOCAL, nullptr, 40);
    EXPECT_NE(unit.state & UNIT_COMMAND_SELECTED, 0);
}

TEST_F(CommandPackTest, UnannouncedFieldsKeepTheirEarlierValues) {
    const Bytes pack = PackWriter()
                           .ground(0x4009, 5, 6, 0, 1)
                           .u16(0x2142) // a plane order's point is its own
                           .u16(70)
                           .u16(80)
                           .ground(0x800E, 0, 0, 7, 2)
                           .ground(0x000F, 0, 0, 0, 3)
                           .bytes();
    const std::vector<PackEntry> entries = entriesOf(pack);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].x, 70);
    EXPECT_EQ(entries[1].y, 80);
    EXPECT_EQ(entries[2].x, 5);
    EXPECT_EQ(entries[2].y, 6);
    EXPECT_EQ(entries[2].target, 7);
    EXPECT_EQ(entries[2].flags, 2);
    EXPECT_EQ(entries[3].x, 5);
    EXPECT_EQ(entries[3].y, 6);
    EXPECT_EQ(entries[3].target, 7);
    EXPECT_EQ(entries[3].flags, 3);
}

// What the units of the world were asked and ordered, by unit id: two worlds built alike compare equal
// when the same command ran in both.
// A target is a unit of the list, a plain value (a build kind, a record id) or nothing.
std::string targetName(const ActionTarget& target) {
    if (const std::optional<uint32_t> value = target.value())
        return "value" + std::to_string(*value);
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit == target.unit())
            return "unit" + std::to_string(unit->id);
    return target.unit() == nullptr ? "none" : "stray";
}

std::string worldRecord() {
    std::ostringstream out;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        auto& u = static_cast<CommandUnit&>(*unit);
        out << "unit " << u.id << " state " << u.state << " alt " << u.altMode << " asked";
        for (const AskedAction& a : u.asked)
            out << " " << a.action << "@" << a.x << "," << a.y << ">" << targetName(a.target);
        out << " orders";
        for (const QueuedOrder& o : queuedOrders(u))
            out << " " << o.order << ":" << o.argument1 << ":" << o.argument2;
        out << " performed";
        for (int32_t p : u.performedAs)
            out << " " << p;
        out << " ack";
        for (UnitOrder o : u.ackAsked)
            out << " " << o;
        out << "\n";
    }
    out << "random " << syncRandom;
    return out.str();
}

// Every ground code of the pack reaches the same group operation as runGroupCommand with the fields the
// code carries, for the units of the received selection.
TEST_F(CommandPackTest, EveryGroundCodeReachesItsGroupOperation) {
    const uint16_t codes[] = {
        0x000F, 0x0011, 0x001A, 0x001B, 0x001D, 0x0020, 0x0024, 0x0026, 0x0030, 0x0037, 0x4006,
        0x4009, 0x400B, 0x400C, 0x400D, 0x4010, 0x4012, 0x4013, 0x4014, 0x4015, 0x4016, 0x4017,
        0x4018, 0x4019, 0x401E, 0x401F, 0x4021, 0x4022, 0x4023, 0x4027, 0x4028, 0x4029, 0x402A,
        0x402B, 0x402C, 0x4031, 0x4032, 0x4033, 0x4034, 0x4036, 0x4038, 0x800E, 0x801C, 0x8035,
        0xC004, 0xC005, 0xC007, 0xC008, 0xC00A, 0xC025, 0xC02D, 0xC030,
    };
    constexpr uint16_t X = 20 * CELL_PIXELS + 3;
    constexpr uint16_t Y = 18 * CELL_PIXELS + 5;
    constexpr uint8_t FLAGS = 1 | (2 << GROUP_MODE_SHIFT);
    struct World {
        CommandUnit* a;
        CommandUnit* b;
        CommandUnit* target;
    };
    // Units that accept every action, not command-selected; the target is the ally's.
    auto build = [this](bool commandSelected) {
        reset();
        resetPackState();
        World w{&make(tank_, OWNER_LOCAL, TextMap::at(3, 3), commandSelected),
                &make(soldier_, OWNER_LOCAL, TextMap::at(5, 3), commandSelected),
                &make(tank_, OWNER_ALLY, TextMap::at(9, 9), false)};
        make(soldier_, OWNER_LOCAL, TextMap::at(7, 3), false); // never selected
        for (CommandUnit* u : {w.a, w.b, w.target}) {
            for (int32_t action = 0; action < 64; ++action) {
                u->can[action] = ACTION_POSSIBLE;
                u->costs[action] = 10 + action;
            }
            u->meaning = 2;
        }
        return w;
    };
    int acted = 0;
    for (const uint16_t code : codes) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
        const World direct = build(true);
        const std::string before = worldRecord();
        ASSERT_TRUE(runGroupCommand(OWNER_LOCAL, code, X, Y, direct.target->id, FLAGS));
        const std::string expected = worldRecord();
        acted += expected != before ? 1 : 0;

        const World packed = build(false);
        std::vector<uint8_t> selection(SELECTION_MASK_BYTES / 8, 0);
        for (const CommandUnit* u : {packed.a, packed.b})
            selection[selectionByte(u->id)] |= selectionBit(u->id);
        execute(OWNER_LOCAL, PackWriter()
                                 .selection(COMMAND_GROUND_SELECTION, 0, selection)
                                 .ground(code, X, Y, packed.target->id, FLAGS)
                                 .bytes());
        EXPECT_EQ(worldRecord(), expected);
    }
    // The world is one in which the commands do something.
    EXPECT_GT(acted, static_cast<int>(std::size(codes)) / 2);
}

TEST_F(CommandPackTest, UnknownGroundCodeOnlyAppliesTheSelection) {
    CommandUnit& a = make(tank_, OWNER_LOCAL, TextMap::at(3, 3), false);
    CommandUnit& b = make(tank_, OWNER_LOCAL, TextMap::at(5, 3), true);
    a.can[2] = ACTION_POSSIBLE;
    receivedSelection[OWNER_LOCAL][selectionByte(a.id)] = selectionBit(a.id);
    execute(OWNER_LOCAL, PackWriter().ground(0x4001, 10, 10, 0, 0).bytes());
    EXPECT_NE(a.state & UNIT_COMMAND_SELECTED, 0);
    EXPECT_EQ(b.state & UNIT_COMMAND_SELECTED, 0);
    EXPECT_TRUE(a.asked.empty());
    EXPECT_TRUE(queuedOrders(a).empty());
}

TEST_F(CommandPackTest, ReceivedSelectionLosesUnitsThatLeftPlayDuringTheTurn) {
    CommandUnit& a = make(tank_, OWNER_ALLY, TextMap::at(3, 3), false);
    CommandUnit& b = make(tank_, OWNER_ALLY, TextMap::at(5, 3), false);
    CommandQueue::forgetUnit(a.id);
    std::vector<uint8_t> selection(2, 0);
    for (const CommandUnit* u : {&a, &b})
        selection[selectionByte(u->id)] |= selectionBit(u->id);
    execute(OWNER_ALLY, PackWriter().selection(COMMAND_GROUND_SELECTION, 0, selection).bytes());
    EXPECT_EQ(receivedSelection[OWNER_ALLY][selectionByte(a.id)] & selectionBit(a.id), 0);
    EXPECT_NE(receivedSelection[OWNER_ALLY][selectionByte(b.id)] & selectionBit(b.id), 0);
    EXPECT_EQ(a.state & UNIT_COMMAND_SELECTED, 0);
    EXPECT_NE(b.state & UNIT_COMMAND_SELECTED, 0);
}

TEST_F(CommandPackTest, PauseChangesOnlyForAHumanPlayerAndAChangedState) {
    const char* texts[64] = {};
    texts[62] = "paused";
    texts[63] = "resumed";
    const char** savedTexts = gameTexts;
    const uint32_t savedCount = gameTextCount;
    gameTexts = texts;
    gameTextCount = 64;
    session.pauseFlags = PAUSE_MENU;
    players[OWNER_ENEMY].kind = PLAYER_COMPUTER;
    execute(OWNER_ENEMY, PackWriter().u16(COMMAND_PAUSE).u8(1).bytes());
    EXPECT_EQ(session.pauseFlags, PAUSE_MENU);
    execute(OWNER_ALLY, PackWriter().u16(COMMAND_PAUSE).u8(1).bytes());
    EXPECT_EQ(session.pauseFlags, PAUSE_MENU | PAUSE_COMMAND);
    EXPECT_EQ(messageLog.values[1], OWNER_ALLY);
    messageLog.values[1] = 0;
    execute(OWNER_LOCAL, PackWriter().u16(COMMAND_PAUSE).u8(1).bytes()); // already paused: no message
    EXPECT_EQ(session.pauseFlags, PAUSE_MENU | PAUSE_COMMAND);
    EXPECT_EQ(messageLog.values[1], 0u);
    execute(OWNER_LOCAL, PackWriter().u16(COMMAND_PAUSE).u8(0).bytes());
    EXPECT_EQ(session.pauseFlags, PAUSE_MENU);
    session.pauseFlags = 0;
    gameTexts = savedTexts;
    gameTextCount = savedCount;
}

TEST_F(CommandPackTest, PlayersOutsideTheOwnerTableExecuteNothing) {
    for (uint32_t player : {12u, 15u, 0xFFFFFFFFu}) {
        execute(player, PackWriter().selection(COMMAND_GROUND_SELECTION, 0, Bytes(128, 0xFF)).bytes());
        execute(player, PackWriter().u16(COMMAND_GAME).u8(GAME_END).u8(GAME_END_DEFEAT).bytes());
    }
    for (const auto& set : receivedSelection)
        for (uint8_t byte : set)
            ASSERT_EQ(byte, 0);
    EXPECT_TRUE(mode_.ended.empty());
}

// A hidden chat code typed in single play travels as its own entry and acts for its sender when the
// pack runs; network games read the entry and ignore it, alike on every peer.
TEST_F(CommandPackTest, ChatCodesTravelInThePackAndActOnlyOutsideNetworkGames) {
    syncRandom = START_SEED;
    EXPECT_EQ(CommandQueue::pushChatCode(CHAT_CODE_COUNT), 0) << "no such code";
    ASSERT_EQ(CommandQueue::pushChatCode(CHAT_CODE_HARD_SKIN), 1);
    ASSERT_EQ(CommandQueue::pushChatCode(CHAT_CODE_END_GAME), 1);
    const Bytes pack = buildCommandPackBytes();
    EXPECT_EQ(Bytes(pack.begin() + 2, pack.end()),
              (Bytes{0x04, 0x20, CHAT_CODE_HARD_SKIN, 0x04, 0x20, CHAT_CODE_END_GAME}));

    session.networkGame = 1;
    execute(OWNER_ALLY, pack);
    EXPECT_EQ(players[OWNER_ALLY].outgoingShift, 0);
    EXPECT_TRUE(mode_.ended.empty());

    session.networkGame = 0;
    execute(OWNER_ALLY, pack);
    EXPECT_EQ(players[OWNER_ALLY].outgoingShift, 10);
    EXPECT_EQ(players[OWNER_ALLY].incomingShift, 10);
    EXPECT_EQ(players[OWNER_LOCAL].outgoingShift, 0);
    EXPECT_EQ(mode_.ended, (std::vector<RecordingGameMode::Ended>{{OWNER_ALLY, GAME_END_VICTORY}}));
    players[OWNER_ALLY].outgoingShift = 0;
    players[OWNER_ALLY].incomingShift = 0;
}

// Packs a hostile or broken peer sends: each entry before the bad one runs, the bad one and all after
// it do not.
TEST_F(CommandPackTest, HostilePacksEndAtTheirFirstImpossibleEntry) {
    const Bytes marker = {0x5A}; // byte 0 of the sender's selection, set by the first entry
    const Bytes late = {0xA5};   // byte 1, set only if an entry after the bad one ran
    const std::string name239(239, 'n');
    struct Case {
        const char* name;
        Bytes bad; // the entry between the marker and the late entry
        size_t goodEntries;
        bool last = false; // the bad entry ends the pack: no late entry follows
    };
    auto entry = [](std::initializer_list<uint8_t> bytes) { return Bytes(bytes); };
    auto save = [](const std::string& text, bool terminated) {
        PackWriter w(0);
        w.u16(COMMAND_GAME).u8(GAME_SAVE).text(std::string(16, 'i')).text(text);
        if (terminated)
            w.u8(0);
        Bytes b = w.bytes();
        return Bytes(b.begin() + 2, b.end());
    };
    const Case cases[] = {
        {"ground selection past the 128 bytes", entry({0x00, 0x20, 120, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 1},
        {"ground selection starting past the set", entry({0x00, 0x20, 200, 1, 1}), 1},
        {"plane selection past the 128 bytes", entry({0x01, 0x20, 127, 2, 1, 2}), 1},
        {"unknown game sub-code", entry({0x03, 0x20, 3}), 1},
        {"a system code that is never built", entry({0x05, 0x20}), 1},
        {"chat code past the codes", entry({0x04, 0x20, CHAT_CODE_COUNT}), 1},
        {"chat code without its byte", entry({0x04, 0x20}), 1, true},
        {"chat code", entry({0x04, 0x20, CHAT_CODE_FREEZE_FOG}), 3},
        {"a system code with the point bit", entry({0x00, 0x60, 0, 0, 0, 0, 0}), 1},
        {"save name of 240 characters", save(std::string(240, 'n'), true), 1},
        {"save name without terminator", save("game.kss", false), 1, true},
        {"save name climbing out of the folder", save("..\\..\\autoexec.bat", true), 1},
        {"save name with a folder", save("saves/game.kss", true), 1},
        {"save name with a drive", save("c:game.kss", true), 1},
        {"save name with a control character", save("game\n.kss", true), 1},
        {"empty save name", save("", true), 1},
        {"save name of 239 characters", save(name239, true), 3},
        {"plane order with its target", entry({0x84, 0x21, 0xFF, 0xFF}), 3},
        {"ground command with a target beyond the id table", entry({0x0E, 0x80, 0xFF, 0xFF, 0}), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetPackState();
        PackWriter writer;
        writer.selection(COMMAND_GROUND_SELECTION, 0, marker);
        Bytes pack = writer.bytes();
        pack.insert(pack.end(), c.bad.begin(), c.bad.end());
        const Bytes tail = PackWriter(0).selection(COMMAND_GROUND_SELECTION, 1, late).bytes();
        if (!c.last)
            pack.insert(pack.end(), tail.begin() + 2, tail.end());
        PackRead end;
        EXPECT_EQ(entriesOf(pack, &end).size(), c.goodEntries);
        EXPECT_EQ(end, c.goodEntries == 1 ? PackRead::INVALID : PackRead::END);
        execute(OWNER_ALLY, pack);
        EXPECT_EQ(receivedSelection[OWNER_ALLY][0], marker[0]);
        EXPECT_EQ(receivedSelection[OWNER_ALLY][1], c.goodEntries == 1 ? 0 : late[0]);
    }
}

// Packs whose last entry runs past the end: the entries before it run.
TEST_F(CommandPackTest, TruncatedEntriesEndThePack) {
    const Bytes whole = PackWriter()
                            .selection(COMMAND_GROUND_SELECTION, 0, {0x5A})
                            .ground(0xC00A, 1, 2, 3, 4)
                            .u16(COMMAND_GAME)
                            .u8(GAME_SAVE)
                            .text(std::string(16, 'i'))
                            .text("game.kss")
                            .u8(0)
                            .u16(COMMAND_GAME)
                            .u8(GAME_END)
                            .u8(GAME_END_DEFEAT)
                            .bytes();
    const std::vector<PackEntry> all = entriesOf(whole);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_STREQ(all[2].name, "game.kss");
    // Every cut inside an entry leaves exactly the entries that end before the cut.
    const size_t ends[] = {7, 16, 44, 48};
    for (size_t cut = 3; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes pack(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        size_t complete = 0;
        while (complete < std::size(ends) && ends[complete] <= cut)
            ++complete;
        PackRead end;
        EXPECT_EQ(entriesOf(pack, &end).size(), complete);
        const bool atBoundary = complete > 0 && ends[complete - 1] == cut;
        EXPECT_EQ(end, atBoundary ? PackRead::END : PackRead::INVALID);
        mode_.ended.clear();
        execute(OWNER_ALLY, pack);
        EXPECT_TRUE(mode_.ended.empty());
    }
    execute(OWNER_ALLY, whole);
    EXPECT_EQ(mode_.ended.size(), 1u);
}

} // namespace
