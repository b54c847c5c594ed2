// The interface state: its lists, the summary of the selection and the questions asked of the whole
// selection. The selection itself lives in the units' selected bits and the planes' selected flags;
// none of this is game state, and none of it is saved.
#include "game/view/interface/interface_state.h"

#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/kinds/avia.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/session_values.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/interface/interface_state_local.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"

#include <new>

// Keeps what the battle panel knows about the local selection in this one record, rebuilt from the
// unit and plane lists. An update decides the kind of selection first, may then prune it and let a
// unit answer, and last folds the selected units into the summary. The questions to the selection
// branch on the kind stored there, so they are as fresh as the last update. Start must run before
// the lists are used, and a unit that goes away must be reported so that no pointer to it stays.
InterfaceStateData g_interfaceState;

namespace {

constexpr const char* OCCUPANT_LIST_TAG = "InInfo";
constexpr const char* PENDING_LIST_TAG = "ZGMask";
// A lead chain longer than this is a loop: the chain's last unit stands for it.
constexpr int32_t LEAD_CHAIN_LIMIT = 16;
// The border of the map where no order goes: 4 cells on each side.
constexpr int32_t BORDER_CELLS = 4;
constexpr int32_t BORDER_PIXELS = BORDER_CELLS * CELL_PIXELS;
// Clears the bits below a cell, which rounds a pixel down to its cell's start. This works as long
// as CELL_PIXELS is a power of two.
constexpr int32_t CELL_MASK = ~(CELL_PIXELS - 1);
// Kind flags that decide the switch families, the march mix and the tow code.
constexpr uint64_t kindFlag(int bit) {
    return uint64_t{1} << bit;
}

bool isLocal(const Unit& unit) {
    return unit.owner == Net::localPlayer;
}
bool isLocal(const Avia& plane) {
    return plane.owner == Net::localPlayer;
}

// The index of the voice to play among n candidates, from the effects generator.
int32_t pickVoice(int32_t n) {
    const uint32_t r = nextRandom(localRandom);
    // Scales 15 random bits to 0..n-1 without a division. With n = 3 and bits 20000, 60000 >> 15
    // gives 1; the highest bits, 32767, give 2. The 64-bit product cannot overflow.
    return static_cast<int32_t>(((static_cast<int64_t>((r >> 16) & 0x7FFF)) * n) >> 15);
}

// Null means the unit does not answer: it is not the local player's, not selected, led by another
// unit, or has no sound to play. answerUnits calls this twice per unit, to count and then to pick,
// so both calls must agree for the picked voice to be found.
const SoundRef* unitVoice(Unit& unit) {
    if (!isLocal(unit) || !unit.isSelected() || unit.leadUnit() != &unit)
        return nullptr;
    const SoundRef* ref = unit.selectSound(unit.effectiveSkill());
    return ref != nullptr && ref->scheme != nullptr ? ref : nullptr;
}

// Own planes win over own ground units, because the plane list is walked first and the first own
// hit returns. FOREIGN is just remembered on the way, so it comes out when nothing of the local
// player's is selected.
uint32_t computeKind() {
    uint32_t kind = SELECTION_KIND_NOTHING;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
        if ((plane->flags & AVIA_SELECTED) == 0)
            continue;
        if (isLocal(*plane))
            return SELECTION_KIND_PLANES;
        kind = SELECTION_KIND_FOREIGN;
    }
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isSelected())
            continue;
        if (isLocal(*unit))
            return SELECTION_KIND_UNITS;
        kind = SELECTION_KIND_FOREIGN;
    }
    return kind;
}

// Own ground units are selected: planes and other owners' units leave the selection, and one of the
// selected units answers.
void answerUnits() {
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        plane->flags &= ~AVIA_SELECTED;
    int32_t n = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        // The bit is cleared on the unit's lead, so everything that shares this lead leaves the
        // selection with it.
        if (unit->isSelected() && !isLocal(*unit))
            setLeadSelected(unit, false);
        if (unitVoice(*unit) != nullptr)
            ++n;
    }
    if (n == 0)
        return;
    int32_t k = pickVoice(n);
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const SoundRef* ref = unitVoice(*unit);
        if (ref == nullptr)
            continue;
        // Counts down over the answering units: k = 2 passes two of them and plays the third.
        if (k-- == 0) {
            (void)SoundSystem::play(ref->scheme, ref->volume, ref->delay);
            return;
        }
    }
}

// Own planes are selected: ground units and other owners' planes leave the selection. The planes'
// voice needs the plane's type, which flying planes do not carry yet: the generator is still drawn.
void answerPlanes() {
    // Ground units have to leave here, since later questions take the plane branch and would never
    // ask them.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isSelected())
            setLeadSelected(unit, false);
    int32_t n = 0;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
        if ((plane->flags & AVIA_SELECTED) == 0)
            continue;
        if (!isLocal(*plane))
            plane->flags &= ~AVIA_SELECTED;
        else
            ++n;
    }
    if (n > 0)
        (void)pickVoice(n);
}

// The "all" values start at 1 and are folded with &, the "any" values start at 0 and are folded
// with |, so for an empty selection "all" stays 1. selectionKind is left alone because update has
// just set it, and selectedOccupant because the pick outlives an update.
void resetSummary(InterfaceSummary& s) {
    s.count = 0;
    s.offered = FlagSet96{};
    s.anyHoldPosition = 0;
    s.anyHoldFire = 0;
    s.allHoldPosition = 1;
    s.allHoldFire = 1;
    s.leadUnit = nullptr;
    s.occupantCount = 0;
    s.anySwitched = 0;
    s.allSwitched = 1;
    s.switchA = 1;
    s.switchB = 1;
    s.switchC = 1;
    s.canTow = false;
    s.hasTowedGun = false;
}

// One selected unit's share of the switch families: soldiers (39), armed vehicles (38) and lorries
// (50) share a switch button only while the whole selection is of one family.
void foldSwitch(InterfaceSummary& s, Unit& unit) {
    const UnitDesc& desc = *unit.desc;
    const bool soldier = desc.hasFlag(UDF_SOLDIER);
    const bool lorry = desc.hasFlag(UDF_GRUZ);
    const bool armed = desc.hasFlag(UDF_GUN_VEHICLE);
    if (!soldier && !lorry && !armed)
        return;
    // These are the codes of all units folded so far, this one included, so the caller must list
    // the unit's actions first.
    const bool has38 = s.offered.has(CODE_SWITCH_VEHICLE);
    const bool has39 = s.offered.has(CODE_SWITCH_SOLDIER);
    const bool has50 = s.offered.has(CODE_SWITCH_LORRY);
    // A switch that has dropped to 0 stays 0. A soldier offering 39 keeps switchA and clears B and
    // C; an armed vehicle offering 38 after it clears A too, and no shared switch is left. Units
    // of none of the three families returned above and do not disturb the result.
    s.switchA = (s.switchA != 0 && soldier && has39 && !has38 && !has50) ? 1 : 0;
    s.switchB = (s.switchB != 0 && armed && has38 && !has39 && !has50) ? 1 : 0;
    s.switchC = (s.switchC != 0 && lorry && has50 && !has39 && !has38) ? 1 : 0;
    if (s.switchA == 0 && s.switchB == 0 && s.switchC == 0)
        return;
    // Reached while one family still holds, so allSwitched and anySwitched compare like with like.
    const uint32_t on = unit.altModeOn() ? 1 : 0;
    s.allSwitched &= on;
    s.anySwitched |= on;
}

// At least two selected units that are neither planes, guns nor machines, and at least one vehicle
// that can move.
bool isMarchMix() {
    // One mask tests all three kinds at once: a unit counts as marching when it has none of these
    // bits.
    constexpr uint64_t notMarching = kindFlag(UDF_PLANE) | kindFlag(UDF_GUN) | kindFlag(UDF_MACHINE);
    int32_t marching = 0;
    bool movingVehicle = false;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isSelected())
            continue;
        const UnitDesc& desc = *unit->desc;
        if ((desc.classFlags & notMarching) == 0)
            ++marching;
        // The moving vehicle may be one of the two counted units: a soldier and a lorry without
        // any of the masked flags are enough.
        if (desc.hasFlag(UDF_VEHICLE) && !desc.hasFlag(UDF_PLANE) && desc.cannotMove == 0)
            movingVehicle = true;
    }
    return marching >= 2 && movingVehicle;
}

// Folds into the values that resetSummary has just set; running it twice without a reset would
// double the count and mix old flags in.
void summariseUnits(InterfaceSummary& s) {
    Unit* a = nullptr;
    Unit* b = nullptr;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isSelected())
            continue;
        if (a == nullptr)
            a = unit;
        else if (b == nullptr)
            b = unit;
        // Must come before the tests below, which read the offered set this call adds to.
        unit->listActions(s.offered);
        if (s.offered.has(CODE_HOLD_POSITION)) {
            const uint32_t on = (unit->state & UNIT_HOLD_POSITION) != 0 ? 1 : 0;
            // With one unit holding and one not, "all" ends at 0 and "any" at 1, which tells a
            // mixed selection from a uniform one.
            s.allHoldPosition &= on;
            s.anyHoldPosition |= on;
        }
        if (s.offered.has(CODE_HOLD_FIRE)) {
            const uint32_t on = (unit->state & UNIT_HOLD_FIRE) != 0 ? 1 : 0;
            s.allHoldFire &= on;
            s.anyHoldFire |= on;
        }
        foldSwitch(s, *unit);
        if (isLocal(*unit)) {
            // Asked without a place or target: can this unit tow at all. The tower and the gun may
            // be different units, so the two flags are joined after the loop.
            if (unit->canDoAction(ACTION_HITCH, 0, 0, nullptr) != 0)
                s.canTow = true;
            if (unit->desc->hasFlag(UDF_GUN))
                s.hasTowedGun = true;
        }
        ++s.count;
    }
    if (s.count > 1 && isMarchMix())
        s.offered.set(CODE_MARCH);
    if (s.count == 1)
        s.leadUnit = a;
    else if (s.count == 2) {
        // a and b are both set when the count is 2. If one leads the other, the leader's occupants
        // are shown; two unrelated units, or three and more, have no lead unit.
        if (a->leadUnit() == b)
            s.leadUnit = b;
        else if (b->leadUnit() == a)
            s.leadUnit = a;
    }
    // The count of occupants was reset to 0, so the list is filled again on each update. It comes
    // before the test for an empty offer because the occupant panel can add codes of its own.
    if (s.leadUnit != nullptr)
        s.leadUnit->listOccupants();
    if (s.offered.words[0] == 0 && s.offered.words[1] == 0 && s.offered.words[2] == 0 && !isNetworkGame())
        s.offered.set(CODE_NOTHING);
    if (s.canTow && s.hasTowedGun)
        s.offered.set(CODE_TOW);
}

// The low edge is tested on the rounded pixel and the high edge on the cell number: on a map 64
// cells wide, cells 4 to 59 pass. Negative coordinates round down and fail the first tests, so the
// divisions never see them.
bool isPlayable(int32_t x, int32_t y) {
    return (x & CELL_MASK) >= BORDER_PIXELS && (y & CELL_MASK) >= BORDER_PIXELS &&
           x / CELL_PIXELS < mapInfo.width - BORDER_CELLS && y / CELL_PIXELS < mapInfo.height - BORDER_CELLS;
}

// Visibility is asked as well as ownership, so a selected unit that is hidden from the local
// player has no say in what the selection can do.
bool answersQuestions(Unit& unit) {
    return unit.isSelected() && isLocal(unit) && unit.isVisibleToLocalPlayer();
}

// Pointers, capacities and counts are cleared together: growList trusts the capacity, and
// occupantAt relies on the count to stay inside the block.
void freeLists() {
    KZ_mem_free(g_interfaceState.occupants);
    KZ_mem_free(g_interfaceState.pending);
    g_interfaceState.occupants = nullptr;
    g_interfaceState.pending = nullptr;
    g_interfaceState.occupantCapacity = 0;
    g_interfaceState.pendingCapacity = 0;
    g_interfaceState.pendingCount = 0;
    g_interfaceState.summary.occupantCount = 0;
}

template <typename T> T* allocList(int32_t count, const char* tag) {
    void* block = KZ_mem_alloc(static_cast<uint32_t>(sizeof(T)) * static_cast<uint32_t>(count), "%s", tag);
    if (block == nullptr)
        return nullptr;
    T* list = static_cast<T*>(block);
    // The heap gives raw memory, so each entry is constructed in place; for a pending entry this
    // sets the record id to 0, which marks it free.
    for (int32_t i = 0; i < count; ++i)
        new (&list[i]) T{};
    return list;
}

// Grows a list to a new capacity through the tagged heap; false (the list unchanged) when the heap
// cannot give it.
template <typename T> bool growList(T*& list, int32_t& capacity, int32_t wanted, const char* tag) {
    if (wanted <= capacity)
        return true;
    // Keeps the size in bytes within 31 bits, so the multiplication below cannot wrap to a small
    // block. For an 8-byte entry the limit is 268435455.
    constexpr int32_t limit = 0x7FFFFFFF / static_cast<int32_t>(sizeof(T));
    if (wanted > limit)
        return false;
    const auto bytes = static_cast<uint32_t>(sizeof(T)) * static_cast<uint32_t>(wanted);
    // The block may move, so pointers into the list taken before a growth must not be used after
    // it. Entries move as plain bytes, which T has to allow.
    void* block = list == nullptr ? KZ_mem_alloc(bytes, "%s", tag) : KZ_mem_realloc(list, bytes);
    if (block == nullptr)
        return false;
    list = static_cast<T*>(block);
    // The old entries keep their contents; construction starts at the former capacity.
    for (int32_t i = capacity; i < wanted; ++i)
        new (&list[i]) T{};
    capacity = wanted;
    return true;
}

} // namespace

Unit* selectionLead(Unit* unit) {
    // Follows A to B to C until a unit leads itself. The step limit is what ends a loop: with A
    // and B leading each other, 16 steps from A come back to A, and A is returned.
    for (int32_t step = 0; unit != nullptr && step < LEAD_CHAIN_LIMIT; ++step) {
        Unit* lead = unit->leadUnit();
        if (lead == unit || lead == nullptr)
            return lead;
        unit = lead;
    }
    return unit;
}

void setLeadSelected(Unit* unit, bool on) {
    Unit* lead = selectionLead(unit);
    if (lead == nullptr)
        return;
    if (on)
        lead->state |= UNIT_SELECTED;
    else
        lead->state &= static_cast<uint16_t>(~UNIT_SELECTED);
}

// Turns the diagonal map grid into screen pixels: a step along cell x goes right, a step along
// cell y goes left. Cell (10, 4) lies at 6 * CELL_PIXELS plus the shift within the cell.
int32_t unitScreenX(const Unit& unit) {
    return (unit.cellX - unit.cellY) * CELL_PIXELS - (unit.subY >> SUB_PIXEL_SHIFT) +
           (unit.subX >> SUB_PIXEL_SHIFT);
}

// Both axes go down the screen at half scale: cell (10, 4) lies at 14 * CELL_PIXELS / 2, that is 7
// * CELL_PIXELS.
int32_t unitScreenY(const Unit& unit) {
    return ((unit.cellX + unit.cellY) * CELL_PIXELS + (unit.subX >> SUB_PIXEL_SHIFT) +
            (unit.subY >> SUB_PIXEL_SHIFT)) /
           2;
}

// selectGroup times its key presses with timeGetTime instead, so lastGroupKeyTime must not be
// compared with this clock.
uint32_t interfaceFrameClock() {
    return session.frameTime;
}

void InterfaceState::start() {
    // The turn driver has already chosen the local player (its own slot in a network game, else 0),
    // and the side mask follows from it.
    freeLists();
    // The lists are freed first, because this assignment overwrites the pointers to them.
    g_interfaceState = InterfaceStateData{};
    setModifierKeys(0);
    g_interfaceState.occupants = allocList<OccupantInfo>(INTERFACE_LIST_START, OCCUPANT_LIST_TAG);
    // A failed allocation leaves a null list with capacity 0, a state growList can start from, so
    // the next request simply tries again.
    if (g_interfaceState.occupants != nullptr)
        g_interfaceState.occupantCapacity = INTERFACE_LIST_START;
    g_interfaceState.pending = allocList<PendingOccupant>(INTERFACE_LIST_START, PENDING_LIST_TAG);
    if (g_interfaceState.pending != nullptr)
        g_interfaceState.pendingCapacity = INTERFACE_LIST_START;
}

void InterfaceState::stop() {
    freeLists();
    g_interfaceState = InterfaceStateData{};
}

// The interface is in plane mode while the selection is of own flying planes: commands then carry the
// planes' ids.
bool InterfaceState::planeMode() {
    return summary().selectionKind == SELECTION_KIND_PLANES;
}

const InterfaceSummary& InterfaceState::summary() {
    return g_interfaceState.summary;
}

// playVoice does more than sound: it also removes from the selection what does not fit its kind.
// Without it a mixed selection stays as it is.
void InterfaceState::update(bool playVoice) {
    InterfaceSummary& s = g_interfaceState.summary;
    s.selectionKind = computeKind();
    if (playVoice) {
        if (s.selectionKind == SELECTION_KIND_UNITS)
            answerUnits();
        else if (s.selectionKind == SELECTION_KIND_PLANES)
            answerPlanes();
    }
    // Comes after the pruning and before the folding. For a foreign or empty selection nothing
    // follows, so the summary keeps these reset values and a count of 0.
    resetSummary(s);
    if (s.selectionKind == SELECTION_KIND_PLANES) {
        // The planes' offered codes come with the plane classes; until then they only count.
        for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
            if ((plane->flags & AVIA_SELECTED) != 0 && isLocal(*plane))
                ++s.count;
        return;
    }
    if (s.selectionKind == SELECTION_KIND_UNITS)
        summariseUnits(s);
}

// Compares addresses and never reads the unit. The occupant count goes with the lead unit because
// the list describes that unit's occupants.
void InterfaceState::forgetUnit(const Unit* unit) {
    if (unit == nullptr)
        return;
    if (g_interfaceState.summary.leadUnit == unit) {
        g_interfaceState.summary.leadUnit = nullptr;
        g_interfaceState.summary.occupantCount = 0;
    }
    // nextUnit follows the cursor's own list link, so a cursor to a unit that is gone would lead
    // it into freed memory.
    if (g_interfaceState.nextUnitCursor == unit)
        g_interfaceState.nextUnitCursor = nullptr;
    if (InputMode* mode = currentInputMode(); mode != nullptr)
        mode->forgetUnit(unit);
}

// Makes room but leaves the valid count alone: the caller fills the entries and then calls
// setOccupantCount. The pointer holds until the next growth, and null means a negative count or no
// memory.
OccupantInfo* InterfaceState::reserveOccupants(int32_t count) {
    if (count < 0)
        return nullptr;
    if (!growList(g_interfaceState.occupants, g_interfaceState.occupantCapacity, count, OCCUPANT_LIST_TAG))
        return nullptr;
    return g_interfaceState.occupants;
}

void InterfaceState::setOccupantCount(int32_t count) {
    if (count < 0)
        count = 0;
    // Keeps the count within the allocated block: with a capacity of 32, a count of 40 becomes 32.
    if (count > g_interfaceState.occupantCapacity)
        count = g_interfaceState.occupantCapacity;
    g_interfaceState.summary.occupantCount = count;
}

const OccupantInfo* InterfaceState::occupants() {
    return g_interfaceState.occupants;
}

int32_t InterfaceState::occupantCapacity() {
    return g_interfaceState.occupantCapacity;
}

const OccupantInfo* InterfaceState::occupantAt(int32_t index) {
    if (index < 0 || index >= g_interfaceState.summary.occupantCount || g_interfaceState.occupants == nullptr)
        return nullptr;
    return &g_interfaceState.occupants[index];
}

void InterfaceState::setSelectedOccupant(int32_t index) {
    // -1 passes and drops the pick. A pick is not checked again when the list gets shorter, so it
    // should be read through occupantAt, which gives null for an index beyond the count.
    if (index < -1 || index >= g_interfaceState.summary.occupantCount)
        return;
    g_interfaceState.summary.selectedOccupant = index;
}

void InterfaceState::offerAction(int32_t code) {
    // Lasts until the next update, which clears the offered set.
    g_interfaceState.summary.offered.set(code);
}

// The id must not be 0, since 0 marks a free entry.
bool InterfaceState::markOccupantPending(uint32_t recordId) {
    InterfaceStateData& d = g_interfaceState;
    int32_t slot = -1;
    for (int32_t i = 0; i < d.pendingCount; ++i) {
        if (d.pending[i].recordId == 0 || d.pending[i].recordId == recordId) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        // The list grows by one entry at a time once the starting capacity is used up.
        if (d.pendingCount >= d.pendingCapacity &&
            !growList(d.pending, d.pendingCapacity, d.pendingCount + 1, PENDING_LIST_TAG))
            return false;
        slot = d.pendingCount++;
    }
    // The command is executed at the end of the next turn: the entry lives until that turn's last
    // tick has passed.
    const uint32_t p = session.turnTicks > 0 ? session.turnTicks : 1;
    uint32_t t = Net::tick;
    // Goes up to the next turn boundary, or stays if already on one, and then to the last tick of
    // that turn. With 5 ticks a turn and tick 12, t becomes 15, then 19, and the expiry is 21.
    while (t % p != 0)
        ++t;
    while (t % p != p - 1)
        ++t;
    d.pending[slot].recordId = recordId;
    d.pending[slot].expiry = static_cast<uint16_t>(t + 2);
    return true;
}

// Also tidies the list while it searches: expired entries become free, and free ones at the end
// are cut off.
bool InterfaceState::isOccupantPending(uint32_t recordId) {
    InterfaceStateData& d = g_interfaceState;
    const auto now = static_cast<uint16_t>(Net::tick);
    int32_t used = 0;
    for (int32_t i = 0; i < d.pendingCount; ++i) {
        PendingOccupant& entry = d.pending[i];
        if (entry.recordId == 0)
            continue;
        // The signed 16-bit difference survives the wrap of the tick: expiry 2 at tick 65534 gives
        // 4 and still waits. Expiry 21 is pending at tick 21 and dropped at 22. This holds while
        // the two lie less than 32768 ticks apart.
        if (static_cast<int16_t>(static_cast<uint16_t>(entry.expiry - now)) < 0) {
            entry.recordId = 0;
            continue;
        }
        if (entry.recordId == recordId)
            return true;
        used = i + 1;
    }
    // Free entries between live ones stay for markOccupantPending to reuse: live, expired, live,
    // expired leaves a count of 3.
    d.pendingCount = used;
    return false;
}

// Counts the slots in use, including free ones in the middle and expired ones not yet tidied, so
// it can exceed the number of occupants that are waiting.
int32_t InterfaceState::pendingCount() {
    return g_interfaceState.pendingCount;
}

// One able member is enough. Planes answer yes or no; for ground units the best answer counts, so
// 0, 1, 0 gives 1, and the walk ends at the first full yes.
int32_t InterfaceState::canSelectionDo(int32_t action, int32_t x, int32_t y, Unit* target) {
    if (g_interfaceState.summary.selectionKind == SELECTION_KIND_PLANES) {
        const bool queued = (modifierKeys() & MODIFIER_SHIFT) != 0;
        for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
            if ((plane->flags & AVIA_SELECTED) != 0 && isLocal(*plane) &&
                plane->canDoAction(action, x, y, target, queued) != 0)
                return ACTION_POSSIBLE;
        return ACTION_IMPOSSIBLE;
    }
    int32_t best = ACTION_IMPOSSIBLE;
    for (Unit* unit = unitList; unit != nullptr && best < ACTION_POSSIBLE; unit = unit->nextUnit) {
        if (!answersQuestions(*unit))
            continue;
        const int32_t answer = unit->canDoAction(action, x, y, target);
        if (answer > best)
            best = answer;
    }
    return best;
}

int32_t InterfaceState::canSelectionDoAt(int32_t action, int32_t x, int32_t y) {
    if (!isPlayable(x, y))
        return ACTION_IMPOSSIBLE;
    return canSelectionDo(action, x, y, nullptr);
}

int32_t InterfaceState::canSelectionDoOn(int32_t action, uint16_t unitId) {
    // The id is looked up at the time of the question, so a unit that no longer exists gives
    // "impossible".
    Unit* unit = unitById(unitId);
    if (unit == nullptr)
        return ACTION_IMPOSSIBLE;
    return canSelectionDo(action, 0, 0, unit);
}

int32_t InterfaceState::canSelectionDoAtWith(int32_t action, int32_t x, int32_t y, int32_t value) {
    if (!isPlayable(x, y))
        return ACTION_IMPOSSIBLE;
    // A mode value is never passed where the unit kinds read a unit: the kinds that take a mode
    // value ask for it through their own actions.
    (void)value;
    return canSelectionDo(action, x, y, nullptr);
}

bool InterfaceState::isGiftTarget(uint16_t unitId) {
    Unit* unit = unitById(unitId);
    if (unit == nullptr || !unit->isAlive())
        return false;
    // Both numbers are checked before use: the first indexes the mask table, the second is a shift
    // count. With a mask of binary 0110, owners 1 and 2 are friends and owner 0 is not.
    if (Net::localPlayer >= static_cast<uint32_t>(PLAYER_COUNT) || unit->owner >= PLAYER_COUNT)
        return false;
    return ((playerFriendMask[Net::localPlayer] >> unit->owner) & 1u) != 0;
}

// The highest answer wins, so the numbering of the answers is also their priority. Every able
// member is asked, with no early end, because a later one may rank higher; 0 means nobody had an
// answer. Just the planes receive the modifiers.
int32_t InterfaceState::classifyTarget(const TargetQuery& click, uint32_t modifiers) {
    int32_t best = 0;
    if (g_interfaceState.summary.selectionKind == SELECTION_KIND_PLANES) {
        for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
            if ((plane->flags & AVIA_SELECTED) == 0 || !isLocal(*plane))
                continue;
            const int32_t answer = plane->defaultAction(click.x, click.y, click.target, modifiers);
            if (answer > best)
                best = answer;
        }
        return best;
    }
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!answersQuestions(*unit))
            continue;
        const int32_t answer = unit->classifyTarget(click);
        if (answer > best)
            best = answer;
    }
    return best;
}

int32_t InterfaceState::performOnTarget(const TargetQuery& click, int32_t action) {
    // Planes get the plain question of canSelectionDo; ground units below get the whole click.
    // Units after the first full yes are not called.
    if (g_interfaceState.summary.selectionKind == SELECTION_KIND_PLANES)
        return canSelectionDo(action, click.x, click.y, click.target);
    int32_t best = ACTION_IMPOSSIBLE;
    for (Unit* unit = unitList; unit != nullptr && best < ACTION_POSSIBLE; unit = unit->nextUnit) {
        if (!answersQuestions(*unit))
            continue;
        const int32_t answer = unit->performOnTarget(click, action);
        if (answer > best)
            best = answer;
    }
    return best;
}
