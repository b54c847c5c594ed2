// The huge unit's savegame record: after the common part its place, the cells it holds and their
// chains, every gun mount (as many as the description has), the wagon links, the turrets (as many as
// the description has) and the repair state; and the relocation of its keys, which also checks that
// every turret it lists names it back.
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/kinds/trains/turret_unit.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_save_records.h"
#include "game/world/map/map_grid.h"

namespace {

// The consist's key: its position in the consist list + 1, as the consists are saved; 0 for none.
uint32_t consistSaveKey(const TrainConsist* consist) {
    // Keys count from 1 so that 0 stays free: the third consist in the list gets 3.
    uint32_t key = 1;
    for (const TrainConsist* listed = trainConsists; listed != nullptr; listed = listed->next, ++key)
        if (listed == consist)
            return key;
    // Reached for a null pointer and also for a consist that is not in the list, so both are saved
    // alike as no consist.
    return 0;
}

// Each half goes through uint16_t first; otherwise a negative x would extend its sign over the
// bits of y. With x = -1 and y = 2 the result is 0x0002FFFF.
uint32_t packPoint(int16_t x, int16_t y) {
    return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

void saveWorker(SaveOut& out, int16_t x, int16_t y, uint8_t sector, uint8_t anim, uint8_t frame) {
    out.u32(packPoint(x, y));
    out.u8(sector);
    BytePair{anim, frame}.save(out);
}

// Reads in the order saveWorker writes. The casts back to int16_t restore the sign, so a low half
// of 0xFFFF becomes x = -1 again.
void loadWorker(SaveIn& in, int16_t& x, int16_t& y, uint8_t& sector, uint8_t& anim, uint8_t& frame) {
    const uint32_t point = in.u32();
    x = static_cast<int16_t>(point & 0xFFFFu);
    y = static_cast<int16_t>(point >> 16);
    sector = in.u8();
    BytePair pair;
    pair.load(in);
    anim = pair.first;
    frame = pair.second;
}

// Splits the key as hugeCellKey joins it: 0x00050003 is x 3, y 5.
bool cellKeyOnMap(uint32_t key) {
    return isInsideMap(static_cast<int32_t>(key & 0xFFFFu), static_cast<int32_t>(key >> 16));
}

// An empty rectangle passes whatever its numbers are, since that is how a unit that covers no
// cells is held. For any other, the two opposite corners are enough.
bool rectOnMap(const HugeCellRect& rect) {
    return rect.isEmpty() || (isInsideMap(rect.x0, rect.y0) && isInsideMap(rect.x1, rect.y1));
}

} // namespace

// The fields carry no tags, so load must read them in exactly this order and width. Pointers are
// written as keys. The mounts and turrets go out without a count, because load takes both numbers
// from the vectors it already has.
bool HugeUnit::save(SaveOut& out) {
    if (!Unit::saveCommon(out))
        return false;
    out.i32(posX);
    out.i32(posY);
    for (const int32_t edge : {cellRect.x0, cellRect.y0, cellRect.x1, cellRect.y1})
        out.i32(edge);
    // The room goes before the count because load checks the first against its own extent and then
    // the second against the first.
    out.u32(static_cast<uint32_t>(cellListRoom()));
    out.u32(static_cast<uint32_t>(cellList.size()));
    for (const HugeCellEntry& entry : cellList) {
        out.u32(entry.key);
        out.u16(entry.below);
    }
    for (const HugeGunState& mount : gunStates) {
        mount.timer.save(out);
        out.u32(unitSaveKey(mount.target));
        out.u8(mount.flash);
        out.u8(mount.lastDirection);
    }
    ScanCountdown{scanCountdown}.save(out);
    out.u32(consistSaveKey(consist));
    out.u32(unitSaveKey(behind));
    out.u32(unitSaveKey(ahead));
    for (const Unit* turret : turrets)
        out.u32(unitSaveKey(turret));
    out.u16(static_cast<uint16_t>(aiWaitTicks));
    saveWorker(out, worker1X, worker1Y, worker1Sector, worker1Anim, worker1Frame);
    saveWorker(out, worker2X, worker2Y, worker2Sector, worker2Anim, worker2Frame);
    out.i32(repairCountdown);
    out.u32(packPoint(savedX, savedY));
    out.u32(savedOrder);
    // savedTarget names a unit only when the saved order is aimed at one; then it is written as
    // that unit's key. For other orders the number is written as it stands.
    out.u32(orderTargetsUnit(savedOrder) ? unitSaveKey(unitByHandle(UnitHandle{savedTarget})) : savedTarget);
    return out.ok();
}

// Restores the plain values at once but leaves every pointer null, with its key kept in savedLinks
// until relocate turns the keys into pointers.
bool HugeUnit::load(SaveIn& in) {
    if (!Unit::loadCommon(in))
        return false;
    savedLinks = std::make_unique<SavedLinks>();
    posX = in.i32();
    posY = in.i32();
    cellRect.x0 = in.i32();
    cellRect.y0 = in.i32();
    cellRect.x1 = in.i32();
    cellRect.y1 = in.i32();
    const uint32_t room = in.u32();
    const uint32_t count = in.u32();
    // Both limits are tested before the loop, so the loop runs no further than the extent can
    // fill. An extent of 100 by 40 pixels gives (3 + 2) * (1 + 2) = 15 cells at most.
    if (!in.within(room, static_cast<uint32_t>(cellListRoom()),
                   "a huge unit's cell list is over its extent") ||
        !in.within(count, room, "a huge unit's cell list is over its capacity"))
        return false;
    cellList.clear();
    cellList.reserve(cellListRoom());
    for (uint32_t i = 0; i < count; ++i) {
        HugeCellEntry entry;
        entry.key = in.u32();
        entry.below = in.u16();
        // The stream is asked first, so that a failed read is not reported as a cell off the map;
        // the return at the end reports it instead.
        if (in.ok() && !cellKeyOnMap(entry.key))
            return in.refuse("a huge unit's cell is off the map");
        cellList.push_back(entry);
    }
    if (!rectOnMap(cellRect))
        return in.refuse("a huge unit's cells are off the map");
    // The mounts were made by the description at set-up: one record each.
    savedLinks->gunTargets.assign(gunStates.size(), 0);
    for (size_t m = 0; m < gunStates.size(); ++m) {
        HugeGunState& mount = gunStates[m];
        mount.timer.load(in);
        mount.target = nullptr;
        savedLinks->gunTargets[m] = in.u32();
        mount.flash = in.u8();
        mount.lastDirection = in.u8();
    }
    ScanCountdown scan;
    scan.load(in);
    scanCountdown = scan.ticks;
    consist = nullptr;
    behind = ahead = nullptr;
    savedLinks->consist = in.u32();
    savedLinks->behind = in.u32();
    savedLinks->ahead = in.u32();
    // As many turrets as the description has: a unit made for loading made none of its own.
    savedLinks->turrets.assign(turrets.size(), 0);
    for (size_t i = 0; i < turrets.size(); ++i) {
        turrets[i] = nullptr;
        savedLinks->turrets[i] = in.u32();
    }
    aiWaitTicks = in.u16();
    loadWorker(in, worker1X, worker1Y, worker1Sector, worker1Anim, worker1Frame);
    loadWorker(in, worker2X, worker2Y, worker2Sector, worker2Anim, worker2Frame);
    repairCountdown = in.i32();
    const uint32_t resume = in.u32();
    savedX = static_cast<int16_t>(resume & 0xFFFFu);
    savedY = static_cast<int16_t>(resume >> 16);
    savedOrder = in.u32();
    // Still a saved key at this point if savedOrder is aimed at a unit; relocate maps it.
    savedTarget = in.u32();
    return in.ok();
}

// While savedLinks exists the entries of turrets are still null, so the answer comes from the
// saved key; afterwards it comes from the pointer. A turret can therefore be checked against its
// carrier whichever of the two is relocated first.
bool HugeUnit::listsTurret(const Unit& turret, int32_t at) const {
    if (at < 0 || static_cast<size_t>(at) >= turrets.size())
        return false;
    const auto i = static_cast<size_t>(at);
    if (savedLinks != nullptr)
        return relocatedUnit(savedLinks->turrets[i]) == &turret;
    return turrets[i] == &turret;
}

bool HugeUnit::relocate() {
    bool relocated = relocateCommon();
    if (relocated && savedLinks != nullptr) {
        const SavedLinks& links = *savedLinks;
        consist = static_cast<TrainConsist*>(saveRelocators().consists.map(links.consist));
        // The cast gives null when the key leads to a unit of another kind, so a link never points
        // at something that is not a huge unit.
        behind = dynamic_cast<HugeUnit*>(relocatedUnit(links.behind));
        ahead = dynamic_cast<HugeUnit*>(relocatedUnit(links.ahead));
        for (size_t m = 0; m < gunStates.size() && m < links.gunTargets.size(); ++m)
            gunStates[m].target = relocatedUnit(links.gunTargets[m]);
        // savedTarget is a number, not a pointer, so the key is mapped to its unit and that unit's
        // own key is stored back.
        if (orderTargetsUnit(savedOrder))
            savedTarget = unitSaveKey(relocatedUnit(savedTarget));
        for (size_t i = 0; i < turrets.size() && i < links.turrets.size(); ++i) {
            // A key of 0 means the place was empty when saved; its entry stays null and this is no
            // error.
            if (links.turrets[i] == 0)
                continue;
            TurretUnit* turret = asTurret(relocatedUnit(links.turrets[i]));
            // The place number is part of the test, so a turret listed at the wrong place is
            // refused too. The loop goes on after a refusal, so each bad turret is logged.
            if (turret == nullptr || !turret->belongsTo(*this, static_cast<int32_t>(i))) {
                logf("%s: savegame refused: turret %u of unit %u does not belong to it\n",
                     SaveGame::SAVER_TAG, static_cast<unsigned>(i), static_cast<unsigned>(id));
                relocated = false;
                continue;
            }
            turrets[i] = turret;
            resetTurretDirection(static_cast<int32_t>(i), false);
        }
    }
    // Dropped on failure as well; from here on listsTurret answers from the turrets themselves.
    savedLinks.reset();
    savedRefs.reset();
    return relocated;
}
