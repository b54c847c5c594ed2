// The group commands: what each player command does to the commanding player's ground units, and
// runGroupCommand, which maps a command code to its command.
//
// Every command acts only on units of the owner it names: the group is filled from that owner's
// command-selected units, and the commands that walk the unit list themselves check the owner too.
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include "engine/random/random.h"

#include <array>
#include <cstdint>

namespace {
// Actions asked of the units by the commands that carry only numbers for them.
constexpr int32_t ACTION_ROUTE_MOVE = 1;
constexpr int32_t ACTION_RELOAD = 5;
constexpr int32_t ACTION_CHEAPEST_10 = 10;
constexpr int32_t ACTION_CHEAPEST_11 = 11;
constexpr int32_t ACTION_FIX_BRIDGE = 12;
constexpr int32_t ACTION_CRATER = 13;
constexpr int32_t ACTION_LAY_MINES = 29;
constexpr int32_t ACTION_GET_MINES = 30;
constexpr int32_t ACTION_BUILD = 31;
constexpr int32_t ACTION_33 = 33;
constexpr int32_t ACTION_34 = 34;
constexpr int32_t ACTION_35 = 35;
constexpr int32_t ACTION_36 = 36;
constexpr int32_t ACTION_37 = 37;
constexpr int32_t ACTION_38 = 38;
constexpr int32_t ACTION_39 = 39;
constexpr int32_t ACTION_40 = 40;
constexpr int32_t ACTION_41 = 41;
constexpr int32_t ACTION_43 = 43;

// The approach kind whose cell a unit unloads at when it unloads in place.
constexpr int32_t APPROACH_KIND_UNLOAD = 3;

// Game texts of the give-units messages: to the giver and to the receiver.
constexpr uint32_t TEXT_UNITS_GIVEN = 70;
constexpr uint32_t TEXT_UNITS_RECEIVED = 71;

// commandByMode's modes (the flags' bits 5-7).
constexpr uint32_t MODE_HITCH_PAIRS = 0;
// The mode is a three-bit number, so 0 to 7 can arrive; commandByMode acts on 0 and 2 and gives no
// order for the others.
constexpr uint32_t MODE_ACTION_33 = 2;

// The speaker of the hitch pairing is drawn while bits 16-17 of the generator are both 0.
constexpr int SPEAKER_SHIFT = 16;
constexpr uint32_t SPEAKER_MASK = 3;

// The code bits that say which values a command carries.
constexpr uint16_t CODE_HAS_POINT = 0x4000;
// The two bits combine: 0xC004 carries a point and a target, 0x4009 only a point, 0x800E only a
// target and 0x000F neither. runGroupCommand tests them to decide which values it passes on.
constexpr uint16_t CODE_HAS_TARGET = 0x8000;
// Ids above the last one of the id table (13 owners of 1024) name no unit, whatever a peer sends.
constexpr uint32_t TARGET_ID_LIMIT = UNIT_OWNER_COUNT * UNIT_IDS_PER_OWNER;

// Both tests are needed. The state bit says that a unit is selected for a command but not by whom,
// so the owner test keeps one player's command off the units of another.
bool isCommandedBy(const Unit& unit, uint32_t owner) {
    return unit.owner == owner && (unit.state & UNIT_COMMAND_SELECTED) != 0;
}

// The highlight field is cleared before the full value is put in; a plain OR would mix the new
// value with what is left of an older one. The other state bits keep their values.
void highlight(Unit& unit) {
    unit.state = static_cast<uint16_t>((unit.state & ~UNIT_HIGHLIGHT_MASK) |
                                       (UNIT_HIGHLIGHT_FULL << UNIT_HIGHLIGHT_SHIFT));
}

// The answer differs from one player's machine to the next, so it may decide what is shown but not
// which orders are given or how many synchronised random numbers are drawn.
bool isLocal(const Unit& unit) {
    return unit.owner == Net::localPlayer;
}

// Keeps the low 16 bits, the width in which orders hold their values. Larger or negative numbers
// wrap: 70000 becomes 4464 and -1 becomes 65535.
uint16_t pixel16(int32_t value) {
    return static_cast<uint16_t>(value);
}

// Puts the unit at the front, so a list built from a walk of unitList comes out in reverse order.
// The caller must have reset first to null before the walk, and a unit can be in only one list at
// a time because it has a single nextInList link.
void joinGroup(UnitGroup& group, Unit& unit) {
    unit.nextInList = group.first;
    group.first = &unit;
}

// Adds a game text to the message log at a cell; a text that is not loaded shows nothing.
void addGameText(uint32_t number, int32_t x, int32_t y) {
    if (gameTexts == nullptr || number >= gameTextCount || gameTexts[number] == nullptr)
        return;
    // The text is passed as the argument of "%s" and not as the format itself, so a percent sign
    // in it is not read as a directive.
    messageLog.addf(x, y, "%s", gameTexts[number]);
}

// One command as runGroupCommand hands it to its method.
struct GroupCommand {
    // Already checked by runGroupCommand to be a playing owner, so methods reached through the
    // table may use it as an index into per-player tables such as playerEnemyMask.
    uint32_t owner;
    // Not a coordinate in every command: setHoldFire, setHoldPosition and cmdAltMode read it as a
    // switch, and cmdUnloadOne as half of an id. It is 0 when the code carries no point.
    int32_t x;
    int32_t y;
    // Null when the code carries no target or when its id names no unit, so methods that need a
    // unit have to test it.
    Unit* target;
    // Only the low 8 bits of what arrived; commandByMode finds its mode in the top three of them.
    uint32_t flags;
};

using CommandRun = void (*)(UnitGroup& group, const GroupCommand& c);

// The code is compared as a whole, with its point and target bits. The lambdas capture nothing,
// which lets them convert to plain function pointers and the table be a compile-time constant.
struct CommandEntry {
    uint16_t code;
    CommandRun run;
};

// The command table: code -> the group's method.
constexpr std::array COMMANDS = {
    CommandEntry{0x000F, [](UnitGroup& g, const GroupCommand& c) { g.cmdStop(c.owner, c.flags); }},
    CommandEntry{0x0011, [](UnitGroup& g, const GroupCommand& c) { g.cmdGetMines(c.owner, c.flags); }},
    CommandEntry{0x001A, [](UnitGroup& g, const GroupCommand& c) { g.cmdAction33(c.owner, c.flags); }},
    CommandEntry{0x001B, [](UnitGroup& g, const GroupCommand& c) { g.cmdAction34(c.owner, c.flags); }},
    CommandEntry{0x001D, [](UnitGroup& g, const GroupCommand& c) { g.commandByMode(c.owner, c.flags); }},
    CommandEntry{0x0020, [](UnitGroup& g, const GroupCommand& c) { g.cmdPricep(c.owner, c.flags); }},
    CommandEntry{0x0024, [](UnitGroup& g, const GroupCommand& c) { g.cmdAction39(c.owner, c.flags); }},
    CommandEntry{0x0026, [](UnitGroup& g, const GroupCommand& c) { g.cmdAction41(c.owner, c.flags); }},
    CommandEntry{0x0030, [](UnitGroup& g, const GroupCommand& c) { g.planesClear(c.owner, c.flags); }},
    CommandEntry{0x0037,
                 [](UnitGroup& g, const GroupCommand& c) { g.planesDropLastOrder(c.owner, c.flags); }},
    CommandEntry{0x4006,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdUnload28(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4009, [](UnitGroup& g, const GroupCommand& c) { g.cmdMove(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x400B,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdAttackMove(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x400C,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdAction10(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x400D,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdAction11(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4010,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdLayMines(c.owner, c.x, c.y, c.flags, 0); }},
    CommandEntry{0x4012,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdFixBridge(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4013,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdRotate(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4014, [](UnitGroup& g, const GroupCommand& c) { g.setHoldFire(c.owner, c.x, c.flags); }},
    CommandEntry{0x4015,
                 [](UnitGroup& g, const GroupCommand& c) { g.setHoldPosition(c.owner, c.x, c.flags); }},
    CommandEntry{0x4016,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdBuild(c.owner, c.x, c.y, c.flags, 0); }},
    CommandEntry{0x4017,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdBuild(c.owner, c.x, c.y, c.flags, 1); }},
    CommandEntry{0x4018,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdBuild(c.owner, c.x, c.y, c.flags, 2); }},
    CommandEntry{0x4019,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdBuild(c.owner, c.x, c.y, c.flags, 3); }},
    CommandEntry{0x401E,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdUnloadOne(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x401F,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdAction35(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4021, [](UnitGroup& g, const GroupCommand& c) { g.cmdAction37(c.owner, c.x, c.flags); }},
    CommandEntry{0x4022,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdMoveInMarch(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4023, [](UnitGroup& g, const GroupCommand& c) { g.cmdAction38(c.owner, c.x, c.flags); }},
    CommandEntry{0x4027,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdLayMines(c.owner, c.x, c.y, c.flags, 1); }},
    CommandEntry{0x4028,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdLayMines(c.owner, c.x, c.y, c.flags, 2); }},
    CommandEntry{0x4029, [](UnitGroup& g, const GroupCommand& c) { g.cmdAltMode(c.owner, c.x, c.flags); }},
    CommandEntry{0x402A,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdAction43(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x402B,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdCrater(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x402C, [](UnitGroup& g, const GroupCommand& c) { g.cmdMarch(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4031,
                 [](UnitGroup& g, const GroupCommand& c) { g.planesMove(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4032,
                 [](UnitGroup& g, const GroupCommand& c) { g.orderAircraft17(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4033,
                 [](UnitGroup& g, const GroupCommand& c) { g.orderAircraft16(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4034,
                 [](UnitGroup& g, const GroupCommand& c) { g.orderAircraft15(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4036,
                 [](UnitGroup& g, const GroupCommand& c) { g.orderAircraft18(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x4038,
                 [](UnitGroup& g, const GroupCommand& c) { g.orderAircraft20(c.owner, c.x, c.y, c.flags); }},
    CommandEntry{0x800E,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdReload(c.owner, c.target, c.flags); }},
    CommandEntry{0x801C,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdGiveUnits(c.owner, c.target, c.flags); }},
    CommandEntry{0x8035, [](UnitGroup& g,
                            const GroupCommand& c) { g.orderAircraftAttack(c.owner, c.target, c.flags); }},
    CommandEntry{
        0xC004,
        [](UnitGroup& g, const GroupCommand& c) { g.dispatchCommand(c.owner, c.x, c.y, c.target, c.flags); }},
    CommandEntry{0xC005, [](UnitGroup& g,
                            const GroupCommand& c) { g.cmdUnload24(c.owner, c.x, c.y, c.target, c.flags); }},
    CommandEntry{0xC007, [](UnitGroup& g,
                            const GroupCommand& c) { g.cmdUnload26(c.owner, c.x, c.y, c.target, c.flags); }},
    CommandEntry{0xC008, [](UnitGroup& g,
                            const GroupCommand& c) { g.cmdUnload27(c.owner, c.x, c.y, c.target, c.flags); }},
    CommandEntry{0xC00A, [](UnitGroup& g,
                            const GroupCommand& c) { g.cmdAttack(c.owner, c.x, c.y, c.target, c.flags); }},
    CommandEntry{0xC025, [](UnitGroup& g,
                            const GroupCommand& c) { g.cmdAction40(c.owner, c.x, c.y, c.target, c.flags); }},
    CommandEntry{0xC02D,
                 [](UnitGroup& g, const GroupCommand& c) { g.cmdAction4(c.owner, c.target, c.flags); }},
    CommandEntry{0xC030,
                 [](UnitGroup& g,
                    const GroupCommand& c) { g.orderAircraftAuto(c.owner, c.x, c.y, c.target, c.flags); }},
};

// The unit a peer's target id names; null for 0, a free id and ids beyond the id table.
Unit* commandTarget(uint16_t targetId) {
    // The range is tested before the lookup, so unitById is not asked about numbers beyond the
    // table. With 13 * 1024 = 13312, id 13312 is still looked up and 13313 gives null.
    if (targetId == UNIT_ID_NONE || targetId > TARGET_ID_LIMIT)
        return nullptr;
    return unitById(targetId);
}
} // namespace

// The result tells whether the code is in the table, not whether a unit received an order: a known
// code from an owner who may not command, or one that finds no able unit, also returns true.
bool runGroupCommand(uint32_t owner, uint16_t code, int32_t x, int32_t y, uint16_t targetId, uint32_t flags) {
    for (const CommandEntry& entry : COMMANDS) {
        if (entry.code != code)
            continue;
        // Only a player 0..11 commands units: nobody (owner 12) and owners beyond command nothing.
        if (owner >= static_cast<uint32_t>(PLAYING_OWNER_COUNT))
            return true;
        // Values the code does not announce are replaced by 0 or null, so leftovers in the
        // caller's arguments cannot reach a method.
        const bool hasPoint = (code & CODE_HAS_POINT) != 0;
        const GroupCommand command{
            .owner = owner,
            .x = hasPoint ? x : 0,
            .y = hasPoint ? y : 0,
            .target = (code & CODE_HAS_TARGET) != 0 ? commandTarget(targetId) : nullptr,
            .flags = flags & 0xFFu,
        };
        // All commands work on the same group object. What one leaves in first stays there until a
        // later one refills it, so a method that reads first has to fill it itself beforehand.
        entry.run(g_unitGroup, command);
        return true;
    }
    return false;
}

// --- Commands without a point ---

void UnitGroup::cmdStop(uint32_t owner, uint32_t commandFlags) {
    // The flags go into the group before anything else, because helpers such as orderHitchPairs
    // take no flags argument and read them from there.
    flags = commandFlags;
    first = nullptr;
    // The list is built without asking canDoAction: a stop concerns each selected unit, whatever
    // it is able to do.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isCommandedBy(*unit, owner))
            joinGroup(*this, *unit);
    // The queue flag is not consulted here, so a stop given with it still clears the orders at
    // once.
    for (Unit* member = first; member != nullptr; member = member->nextInList)
        member->clearOrders();
    acknowledge(ORDER_STOP);
}

// The usual shape of a command: gather fills the list with the owner's selected units for an
// action, then an order routine works on that list. Swapping the two would give the order to the
// members of an earlier command.
void UnitGroup::cmdGetMines(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_GET_MINES, 0, 0, nullptr);
    orderAll(ORDER_GET_MINE, false);
}

void UnitGroup::cmdAction33(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_33, 0, 0, nullptr);
    // Action and order numbers are separate series: the units are asked about action 33 and
    // receive order 24. The 0 in the place of x tells this order from the one commandByMode gives,
    // which passes 1.
    orderAllAt(24, 0, 0, MARKER_NONE, false);
}

void UnitGroup::cmdAction34(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_34, 0, 0, nullptr);
    orderAll(25, false);
}

void UnitGroup::commandByMode(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    // For flags 0x41 the shift by 5 gives 2, the mode of action 33; the low five bits do not
    // influence it. The mask keeps higher bits from turning into a larger mode number.
    const uint32_t mode = (commandFlags & 0xFFu) >> GROUP_MODE_SHIFT;
    if (mode == MODE_HITCH_PAIRS) {
        orderHitchPairs(owner);
    } else if (mode == MODE_ACTION_33) {
        gather(owner, ACTION_33, 0, 0, nullptr);
        orderAllAt(24, 1, 0, MARKER_NONE, false);
    }
}

void UnitGroup::cmdPricep(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_36, 0, 0, nullptr);
    // The order names no gun here, whereas orderHitchPairs queues the same order together with the
    // gun it has chosen.
    orderAllAt(ORDER_PRICEP, 0, 0, MARKER_NONE, false);
}

void UnitGroup::cmdAction39(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_39, 0, 0, nullptr);
    orderAll(33, false);
}

void UnitGroup::cmdAction41(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_41, 0, 0, nullptr);
    orderAll(36, false);
}

// --- Commands at a point ---

void UnitGroup::cmdUnload28(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    // The point (0, 0) is the sign for unloading on the spot, so the map's very first pixel cannot
    // be given as a destination.
    if (x == 0 && y == 0) {
        orderUnloadInPlace(owner, ACTION_UNLOAD_TOWED);
        return;
    }
    // The action is asked about in cells while orderUnload takes pixels, so only the values for
    // gather are divided.
    gather(owner, ACTION_UNLOAD_TOWED, x / CELL_PIXELS, y / CELL_PIXELS, nullptr);
    orderUnload(x, y, nullptr);
}

void UnitGroup::cmdMove(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_MOVE, x, y, nullptr);
    // The members leave their march groups after they have been gathered and before they are sent
    // off. This step, along with the action asked for, is what separates the command from
    // cmdMoveInMarch.
    leaveMarchGroups();
    moveTo(x, y, false);
}

void UnitGroup::cmdAttackMove(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_ATTACK_MOVE, x, y, nullptr);
    leaveMarchGroups();
    orderFormation(ORDER_ATTACK_MOVE, x, y, MARKER_POINT, false, false, nullptr);
}

void UnitGroup::cmdAction10(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_CHEAPEST_10, x, y, nullptr);
    orderCheapest10(x, y);
}

void UnitGroup::cmdAction11(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_CHEAPEST_11, x, y, nullptr);
    orderCheapest11(x, y);
}

void UnitGroup::cmdLayMines(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags, int32_t mode) {
    flags = commandFlags;
    // The table passes modes 0, 1 and 2, which are added to the first order number. The three
    // mine-laying orders must therefore stay next to each other in the numbering.
    const UnitOrder order = ORDER_LAY_MINE + static_cast<UnitOrder>(mode);
    if (x == 0 && y == 0) {
        // Lay mines in place: each able unit mines the corner of its own cell.
        first = nullptr;
        // This branch does not use gather, because each unit is asked about its own position and
        // not about one common point.
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
            if (!isCommandedBy(*unit, owner) ||
                unit->canDoAction(ACTION_LAY_MINES, unit->pixelX(), unit->pixelY(), nullptr) == 0)
                continue;
            // Old orders are dealt with only once the unit is known to be able, so the others keep
            // theirs, and before the new order is queued, so that it is not cleared along with
            // them.
            clearUnlessQueued(*unit);
            // Multiplying the cell index by the cell size gives the first pixel of the cell, which
            // is its corner and not the spot where the unit stands.
            const uint32_t corner =
                packOrderPoint(pixel16(unit->cellX * CELL_PIXELS), pixel16(unit->cellY * CELL_PIXELS));
            unit->queueOrder(order, corner, 0);
            highlight(*unit);
            joinGroup(*this, *unit);
        }
        // The acknowledgement is that of ORDER_LAY_MINE for all three modes.
        acknowledge(ORDER_LAY_MINE);
        return;
    }
    gather(owner, ACTION_LAY_MINES, x, y, nullptr);
    orderFormation(order, x, y, MARKER_ATTACK, false, true, nullptr);
}

void UnitGroup::cmdFixBridge(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_FIX_BRIDGE, x, y, nullptr);
    orderCheapestFixBridge(x, y);
}

void UnitGroup::cmdRotate(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_ROTATE, x, y, nullptr);
    orderAllAt(ORDER_ROTATE, x, y, MARKER_POINT, false);
}

// x is a switch and not a coordinate: 0 turns holding fire off, any other value turns it on. The
// units are changed directly in the walk, so the group's list is neither built nor altered.
void UnitGroup::setHoldFire(uint32_t owner, int32_t x, uint32_t commandFlags) {
    flags = commandFlags;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isCommandedBy(*unit, owner))
            (void)unit->setHoldFire(x != 0);
}

// Works like setHoldFire, with x as the switch. The units are not asked beforehand whether they
// can do it, and the result of the call is dropped.
void UnitGroup::setHoldPosition(uint32_t owner, int32_t x, uint32_t commandFlags) {
    flags = commandFlags;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isCommandedBy(*unit, owner))
            (void)unit->setHoldPosition(x != 0);
}

void UnitGroup::cmdBuild(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags, int32_t kind) {
    flags = commandFlags;
    // The kind, 0 to 3 from the table, travels in the place of the target, so the units are asked
    // about this very kind of building and not just about building as such.
    gather(owner, ACTION_BUILD, x, y, ActionTarget::ofValue(static_cast<uint32_t>(kind)));
    orderCheapestBuild(x, y, kind);
}

void UnitGroup::cmdUnloadOne(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    // x and y are not a point here but the halves of a 32-bit record id, x the low and y the high
    // one: x = 5 and y = 2 give 2 * 65536 + 5 = 131077. The high half is widened before the shift
    // so that its top bit is kept.
    const uint32_t recordId = uint32_t{pixel16(y)} << 16 | pixel16(x);
    gather(owner, ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(recordId));
    // Only the first member of the list gets the order, because one id names one record to
    // release.
    Unit* member = first;
    if (member == nullptr)
        return;
    if ((flags & GROUP_QUEUE) == 0) {
        // Repeated clicks queue one release after another: only other work is cleared.
        bool otherWork = member->orderQueue == ORDER_NODE_NONE && member->order != ORDER_UNLOAD_ONE;
        // With an empty queue the current order alone has decided and this loop does not run.
        // Otherwise the queue is followed up to the first order that is not a release: two queued
        // releases are kept and a third is added, while a queued move makes the member start
        // afresh.
        for (uint16_t index = member->orderQueue; index != ORDER_NODE_NONE && !otherWork;) {
            const OrderQueueNode* node = g_orderPool.node(index);
            // An index without a node ends the walk, and what has been found up to then counts.
            if (node == nullptr)
                break;
            otherWork = node->order != ORDER_UNLOAD_ONE;
            index = node->next;
        }
        if (otherWork)
            member->clearOrders();
    }
    member->queueOrder(ORDER_UNLOAD_ONE, 0, recordId);
    // A single release is acknowledged as ORDER_UNLOAD, like the unloading of the whole load.
    acknowledge(ORDER_UNLOAD);
}

void UnitGroup::cmdAction35(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_35, x, y, nullptr);
    orderAllAt(28, x, y, MARKER_POINT, false);
}

void UnitGroup::cmdAction37(uint32_t owner, int32_t x, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_37, x, 0, nullptr);
    // Only x has a meaning for this order; y is 0 both in the question and in the order, and no
    // marker is placed since x and 0 do not form a point.
    orderAllAt(32, x, 0, MARKER_NONE, false);
}

void UnitGroup::cmdMoveInMarch(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_ROUTE_MOVE, x, y, nullptr);
    // The members stay in their march groups.
    moveTo(x, y, false);
}

void UnitGroup::cmdAction38(uint32_t owner, int32_t x, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_38, x, 0, nullptr);
    // Just one unit carries this out, unlike cmdAction37, where the whole group receives the
    // order. The test covers an empty group.
    if (first != nullptr)
        first->queueOrderAt(31, pixel16(x), 0, nullptr);
}

void UnitGroup::cmdAltMode(uint32_t owner, int32_t x, uint32_t commandFlags) {
    flags = commandFlags;
    // The switch is off (0) or on (1); any other value in a peer's command switches nothing.
    if (x != 0 && x != 1)
        return;
    // Unlike the two hold switches, this one first asks each unit whether it has the ability, and
    // units without it are left as they are.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (isCommandedBy(*unit, owner) && unit->canDoAction(ACTION_ALT_MODE, 0, 0, nullptr) != 0)
            unit->setAltMode(x != 0);
}

void UnitGroup::cmdAction43(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_43, x, y, nullptr);
    orderAllAt(37, x, y, MARKER_NONE, false);
}

void UnitGroup::cmdCrater(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_CRATER, x, y, nullptr);
    orderCheapestCrater(x, y);
}

void UnitGroup::cmdMarch(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_MOVE_ALT, x, y, nullptr);
    formMarchGroup(x, y);
}

// --- Commands on a unit ---

void UnitGroup::cmdReload(uint32_t owner, Unit* supplier, uint32_t commandFlags) {
    flags = commandFlags;
    // Only a supplier the owner sees and that is not an enemy serves the owner's units.
    if (supplier == nullptr || !supplier->isSeenBy(owner))
        return;
    // Bit n of the owner's mask stands for enemy n: for a supplier of owner 3 the mask is shifted
    // right by 3 and its lowest bit read. The test against 16 limits the shift; an owner number
    // from 16 up does not count as an enemy here.
    if (supplier->owner < 16 && ((playerEnemyMask[owner] >> supplier->owner) & 1u) != 0)
        return;
    gather(owner, ACTION_RELOAD, 0, 0, supplier);
    orderCheapestReload(supplier);
}

void UnitGroup::cmdGiveUnits(uint32_t owner, Unit* receiver, uint32_t commandFlags) {
    flags = commandFlags;
    // Giving units to their present owner would change nothing, so it ends here before a message
    // is written.
    if (receiver == nullptr || receiver->owner == owner)
        return;
    int32_t sumX = 0;
    int32_t sumY = 0;
    int32_t count = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!isCommandedBy(*unit, owner))
            continue;
        sumX += unit->cellX;
        sumY += unit->cellY;
        ++count;
    }
    // Without a selected unit there is nothing to give, and the divisions below would divide by
    // zero.
    if (count == 0)
        return;
    // The message is placed at the average cell of the given units, rounded down: columns 10, 11
    // and 14 add up to 35 and give 11.
    const int32_t centreX = sumX / count;
    const int32_t centreY = sumY / count;
    const uint32_t receivingOwner = receiver->owner;
    // Giver and receiver are stored before the texts are added, so the log already holds both
    // numbers when a message comes in.
    messageLog.values[1] = owner;
    messageLog.values[2] = receivingOwner;
    // Giver and receiver are different owners, so at most one of the two messages appears on a
    // machine, and players not involved see neither.
    if (owner == Net::localPlayer)
        addGameText(TEXT_UNITS_GIVEN, centreX, centreY);
    if (receivingOwner == Net::localPlayer)
        addGameText(TEXT_UNITS_RECEIVED, centreX, centreY);
    // The handover comes last, because the walk above finds the units by their old owner.
    giveSelectedUnits(owner, receivingOwner);
}

void UnitGroup::dispatchCommand(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    constexpr uint32_t CLICK_MODIFIER_BITS = 0x7; // a command's flags begin with its click's modifier keys
    // The click is packed once and used in both passes, so the units are later asked to act on
    // exactly the click they have classified.
    const TargetQuery query{.x = static_cast<int16_t>(x),
                            .y = static_cast<int16_t>(y),
                            .target = target,
                            .modifiers = static_cast<uint8_t>(commandFlags & CLICK_MODIFIER_BITS)};
    first = nullptr;
    // 0 stands for no meaning. The highest number among the selected units wins for the whole
    // group: with answers 1, 9 and 0 it is 9, and the second pass settles which units go along
    // with it.
    int32_t best = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!isCommandedBy(*unit, owner))
            continue;
        joinGroup(*this, *unit);
        const int32_t meaning = unit->classifyTarget(query);
        if (meaning > best)
            best = meaning;
    }
    // Keep the members that take the group's meaning of the click.
    Unit* kept = nullptr;
    // The successor is read first because keeping a member overwrites its link. Units A, B, C were
    // joined as C, B, A; moving the kept ones to the front of a new list brings them back to the
    // order A, B, C.
    for (Unit* member = first; member != nullptr;) {
        Unit* following = member->nextInList;
        if (member->performOnTarget(query, best) != 0) {
            member->nextInList = kept;
            kept = member;
        }
        member = following;
    }
    first = kept;
    // When no member takes the meaning, no order is given.
    if (first == nullptr)
        return;
    // The members have already been chosen for this meaning, so the order routines are called
    // directly, without a gather that would fill the list anew.
    switch (best) {
    case 1:
        moveTo(x, y, false);
        break;
    case 2:
        // Meaning 2 breaks up the march membership first and then moves with the last argument
        // set, while meaning 1 leaves march groups untouched.
        leaveMarchGroups();
        moveTo(x, y, true);
        break;
    case 3:
        orderAllOnTarget(27, target, true);
        break;
    case 4:
        orderAllOnTarget(29, target, true);
        break;
    case 5:
        orderCheapestReload(target);
        break;
    case 6:
        orderAllOnTarget(ORDER_GOIN, target, true);
        break;
    case 7:
        orderCheapestHitch(target);
        break;
    case 8:
        orderCheapestPickup(target);
        break;
    case 9:
        orderAllOnTarget(ORDER_ATTACK_UNIT, target, true);
        break;
    case 10:
        orderCheapest10(x, y);
        break;
    case 11:
        orderCheapest11(x, y);
        break;
    case 12:
        orderCheapestFixBridge(x, y);
        break;
    case 13:
        orderCheapestCrater(x, y);
        break;
    case 14:
        orderAllAt(ORDER_MOVE, x, y, MARKER_POINT, false);
        break;
    // These four meanings differ only in what the units answered; the group's order is the same
    // attack on the ground for each.
    case 15:
    case 16:
    case 17:
    case 18:
        orderAllAt(ORDER_ATTACK_GROUND, x, y, MARKER_ATTACK, false);
        break;
    case 19:
        // The same order as for meaning 9, but with the last argument of orderAllOnTarget false,
        // as cmdAttack passes it.
        orderAllOnTarget(ORDER_ATTACK_UNIT, target, false);
        break;
    default:
        break;
    }
}

void UnitGroup::cmdUnload24(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    // In place means neither a point nor a target. With a target the command goes on to
    // orderUnload even at (0, 0).
    if (x == 0 && y == 0 && target == nullptr) {
        orderUnloadInPlace(owner, ACTION_UNLOAD);
        return;
    }
    gather(owner, ACTION_UNLOAD, x, y, nullptr);
    orderUnload(x, y, target);
}

void UnitGroup::cmdUnload26(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    if (x == 0 && y == 0 && target == nullptr) {
        orderUnloadInPlace(owner, 26);
        return;
    }
    // As in cmdUnload28, gather is asked in cells and the order given in pixels; the target is
    // part of both.
    gather(owner, 26, x / CELL_PIXELS, y / CELL_PIXELS, target);
    orderUnload(x, y, target);
}

void UnitGroup::cmdUnload27(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    if (x == 0 && y == 0 && target == nullptr) {
        orderUnloadInPlace(owner, 27);
        return;
    }
    gather(owner, 27, x / CELL_PIXELS, y / CELL_PIXELS, target);
    orderUnload(x, y, target);
}

void UnitGroup::cmdAttack(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    // The command carries a point as well as a target. When the target is missing or is no visible
    // target for this owner, the attack falls back to the ground at that point.
    if (target != nullptr && target->isVisibleTargetFor(owner)) {
        gather(owner, ACTION_ATTACK_UNIT, 0, 0, target);
        orderAllOnTarget(ORDER_ATTACK_UNIT, target, false);
        return;
    }
    gather(owner, ACTION_ATTACK_POINT, x, y, nullptr);
    orderAllAt(ORDER_ATTACK_GROUND, x, y, MARKER_ATTACK, false);
}

void UnitGroup::cmdAction40(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, ACTION_40, 0, 0, target);
    // One member alone receives the order, which holds the point and the target together; the
    // others that were gathered get nothing.
    if (first != nullptr)
        first->queueOrderAt(35, pixel16(x), pixel16(y), target);
}

void UnitGroup::cmdAction4(uint32_t owner, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    gather(owner, 4, 0, 0, target);
    // Order 29 is also what meaning 4 of dispatchCommand gives, there with the last argument true.
    orderAllOnTarget(29, target, false);
}

// --- The special routines ---

void UnitGroup::orderUnload(int32_t x, int32_t y, Unit* target) {
    // x alone decides. With a non-zero x each member gets its own place around the point. With x =
    // 0 the members all receive the same order, y is passed on as it stands, and no marker is
    // shown.
    if (x != 0)
        orderFormation(ORDER_UNLOAD, x, y, MARKER_POINT, true, false, target);
    else
        orderAllAt(ORDER_UNLOAD, 0, y, MARKER_NONE, false);
}

void UnitGroup::orderUnloadInPlace(uint32_t owner, int32_t action) {
    first = nullptr;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!isCommandedBy(*unit, owner))
            continue;
        // Both stay 0 when towed unloading is asked of a unit that is no carrier or has no gun
        // behind it; canDoAction is then asked about cell (0, 0).
        int32_t px = 0;
        int32_t py = 0;
        if (action != ACTION_UNLOAD_TOWED) {
            // The approach cell comes back in cells and is turned into pixels, because the order
            // below takes pixels and the question to the unit divides them back again.
            unit->approachCell(0, 0, APPROACH_KIND_UNLOAD, px, py);
            px *= CELL_PIXELS;
            py *= CELL_PIXELS;
        } else if (unit->desc->hasFlag(UDF_FURG) || unit->desc->hasFlag(UDF_APC)) {
            // A carrier unhitches its gun where the gun stands behind it.
            if (Unit* gun = towedGunOf(*unit)) {
                // The heading is filled in by the call but not needed, since only the point where
                // the gun follows matters.
                int32_t heading = 0;
                towedGunFollowPoint(*gun, px, py, heading);
            }
        }
        // The question is asked for this unit's own cell before its orders are touched, so a unit
        // that cannot unload there keeps its orders and stays out of the group.
        if (unit->canDoAction(action, px / CELL_PIXELS, py / CELL_PIXELS, nullptr) == 0)
            continue;
        clearUnlessQueued(*unit);
        unit->queueOrderAt(ORDER_UNLOAD, pixel16(px), pixel16(py), nullptr);
        highlight(*unit);
        joinGroup(*this, *unit);
    }
    acknowledge(ORDER_UNLOAD);
}

// Pairs selected guns with selected tractors. The first walk sorts the units into two lists, then
// each gun in turn takes the cheapest tractor still free. Earlier guns choose first, so the total
// need not be the lowest: if tractors A and B cost the first gun 5 and 6 and the second 1 and 20,
// the first takes A and the second is left with B.
void UnitGroup::orderHitchPairs(uint32_t owner) {
    first = nullptr;
    second = nullptr;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!isCommandedBy(*unit, owner))
            continue;
        // Asked without a gun this is the general ability to hitch; whether a tractor suits a
        // particular gun is asked again during the pairing. The else keeps a unit from entering
        // both lists, which share the nextInList link.
        if (unit->canDoAction(ACTION_HITCH, 0, 0, nullptr) != 0) {
            unit->nextInList = first;
            first = unit;
        } else if (unit->desc->hasFlag(UDF_GUN) && !isGunHitched(*unit)) {
            unit->nextInList = second;
            second = unit;
        }
    }
    // Without at least one unit on each side no pair is possible, and the orders of all units stay
    // as they were.
    if (first == nullptr || second == nullptr)
        return;
    const bool queued = (flags & GROUP_QUEUE) != 0;
    Unit* speaker = nullptr;
    for (Unit* gun = second; gun != nullptr; gun = gun->nextInList) {
        // Holds the address of the link that points to the best tractor, so the winner can be
        // taken out of the list without searching for its predecessor, even when it is the first.
        Unit** winnerLink = nullptr;
        // Starting from this value means that a tractor whose cost is equal to or above it is not
        // chosen.
        int32_t lowest = ACTION_COST_NO_COMMANDS;
        for (Unit** link = &first; *link != nullptr; link = &(*link)->nextInList) {
            Unit& tractor = **link;
            if (tractor.canDoAction(ACTION_HITCH, 0, 0, gun) == 0)
                continue;
            const int32_t cost = tractor.actionCost(ACTION_HITCH, 0, 0, gun, queued);
            // The strict comparison leaves a tie with the tractor found first in the list.
            if (cost < lowest) {
                lowest = cost;
                winnerLink = link;
            }
        }
        // No tractor is left that can take this gun, so the gun keeps its orders and the next one
        // is tried.
        if (winnerLink == nullptr)
            continue;
        Unit* winner = *winnerLink;
        clearUnlessQueued(*winner);
        winner->queueOrderAt(ORDER_PRICEP, 0, 0, gun);
        // The gun's own orders are cleared even when the command is queued; the queue flag only
        // spares those of the tractors.
        gun->clearOrders();
        if (isLocal(*gun)) {
            highlight(*gun);
            highlight(*winner);
        }
        *winnerLink = winner->nextInList;
        // The link is cut only after the list has been closed around the winner; cutting it
        // earlier would lose the tractors behind it. Being out of the list, the winner cannot be
        // given a second gun.
        winner->nextInList = nullptr;
        // Once a speaker has been drawn, each later winner replaces it without another draw, so
        // the last paired tractor ends up speaking.
        if (speaker != nullptr) {
            speaker = winner;
        } else {
            // The draw steps the synchronised generator and must not depend on the local player,
            // or the machines would fall out of step. Three of four values give a speaker: 0x20000
            // shifted by 16 leaves 2 and does, 0x40000 leaves 4, whose low two bits are 0, and
            // does not.
            const uint32_t draw = nextRandom(syncRandom);
            if (((draw >> SPEAKER_SHIFT) & SPEAKER_MASK) != 0)
                speaker = winner;
        }
    }
    // Only tractors without a gun are still in the list, so this clears their old orders without
    // touching the hitch orders just queued.
    if (!queued)
        for (Unit* tractor = first; tractor != nullptr; tractor = tractor->nextInList)
            tractor->clearOrders();
    // acknowledge takes no unit, so the speaker is handed over as the only member of the list.
    // Without a speaker the list still holds the tractors that found no gun, or is empty.
    if (speaker != nullptr) {
        speaker->nextInList = nullptr;
        first = speaker;
    }
    acknowledge(ORDER_PRICEP);
}
