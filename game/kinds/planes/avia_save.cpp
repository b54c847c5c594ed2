// The flying plane's savegame record: the fields every plane shares, then each class's own. Floats
// go through their IEEE bits; every word is a value or a key, never an address: the cargo's and the
// interceptor's references are keys until the relocation maps them.
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/savegame.h"
#include "game/kinds/planes/plane_kinds.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_save_records.h"
#include "game/world/map/airfields.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t PLANE_OWNER_LAST = 11;
constexpr uint32_t PLANE_ID_LAST = 1023;
// The interceptor's record has room for two gun flashes among its fields; a description with more
// gun points has the others' written after the record's last field.
constexpr int32_t FLASHES_IN_PLACE = 2;

void saveFloat(SaveOut& out, float value) {
    out.u32(std::bit_cast<uint32_t>(value));
}

float loadFloat(SaveIn& in) {
    return std::bit_cast<float>(in.u32());
}

bool fitsInt16(int32_t value) {
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

// A byte that names an airfield, a parking place or nothing.
bool isIndexOrNone(uint8_t value, int32_t count) {
    return value == AVIA_NONE_BYTE || value < count;
}

} // namespace

uint32_t planeSaveKey(const Avia* plane) {
    return plane != nullptr ? plane->planeId + 1 : 0;
}

Avia* relocatedPlane(uint32_t key) {
    return static_cast<Avia*>(saveRelocators().planes.map(key));
}

bool Avia::save(SaveOut& out) const {
    // The return's home shares one word: an airfield index or -1 with 0, or a point in map pixels.
    if (!fitsInt16(homeX) || !fitsInt16(homeY)) {
        logf("%s: plane %u has a home that the savegame cannot hold\n", SaveGame::SAVER_TAG,
             static_cast<unsigned>(planeId));
        return false;
    }
    out.u32(owner);
    out.u32(planeId);
    out.u8((flags & AVIA_SELECTED) != 0 ? 1 : 0);
    out.u8((flags & AVIA_COMMAND_SELECTED) != 0 ? 1 : 0);
    out.u16(orderHead);
    for (const float value : {x, y, height, heading, speed})
        saveFloat(out, value);
    out.u32(straightTicks);
    out.i32(health);
    out.u32(lastHitTick);
    for (const float value : {targetX, targetY, wantedSpeed})
        saveFloat(out, value);
    out.u32(stateBits);
    out.u32(smokePoint);
    out.u32(static_cast<uint16_t>(homeX) | static_cast<uint32_t>(static_cast<uint16_t>(homeY)) << 16);
    out.u32(squad);
    if (!cargo.save(out))
        return false;
    saveFloat(out, AviaList::targetDistanceSq);
    out.u8(airfield);
    out.u8(parking);
    out.i32(landingPhase);
    out.u8(approachSide);
    out.u8(countedAtAirfield);
    out.u32(flightTicks);
    return out.ok();
}

bool Avia::load(SaveIn& in) {
    owner = in.u32();
    planeId = in.u32();
    const uint8_t selected = in.u8();
    const uint8_t commandSelected = in.u8();
    flags = (selected != 0 ? AVIA_SELECTED : 0) | (commandSelected != 0 ? AVIA_COMMAND_SELECTED : 0);
    orderHead = in.u16();
    x = loadFloat(in);
    y = loadFloat(in);
    height = loadFloat(in);
    heading = loadFloat(in);
    speed = loadFloat(in);
    straightTicks = in.u32();
    health = in.i32();
    lastHitTick = in.u32();
    targetX = loadFloat(in);
    targetY = loadFloat(in);
    wantedSpeed = loadFloat(in);
    stateBits = in.u32();
    smokePoint = in.u32();
    const uint32_t home = in.u32();
    homeX = static_cast<int16_t>(home & 0xFFFFu);
    homeY = static_cast<int16_t>(home >> 16);
    squad = in.u32();
    if (!in.ok() || !cargo.load(in, savedCargo))
        return false;
    AviaList::targetDistanceSq = loadFloat(in);
    airfield = in.u8();
    parking = in.u8();
    landingPhase = in.i32();
    approachSide = in.u8();
    countedAtAirfield = in.u8();
    flightTicks = in.u32();
    if (!in.ok())
        return false;
    // These index the players, the airfields and their places, the landing steps and the order pool.
    if (!in.within(owner, PLANE_OWNER_LAST, "a plane's owner") ||
        !in.within(planeId, PLANE_ID_LAST, "a plane's id") ||
        !in.within(static_cast<uint32_t>(landingPhase - AVIA_NOT_LANDING),
                   AVIA_LANDING_FINAL - AVIA_NOT_LANDING, "a plane's landing step"))
        return false;
    if (!isIndexOrNone(airfield, AIRFIELD_COUNT) || !isIndexOrNone(parking, AIRFIELD_PARKING_PLACES))
        return in.refuse("a plane's airfield");
    return g_orderPool.isValidChain(orderHead) || in.refuse("a plane's order queue");
}

bool Avia::relocate() {
    cargo.relocate(savedCargo);
    savedCargo = ContainerKeys{};
    // The plane's orders hold their target unit by its key.
    for (uint16_t i = orderHead; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next) {
        OrderQueueNode& node = *g_orderPool.node(i);
        node.argument2 = unitSaveKey(relocatedUnit(node.argument2));
    }
    return true;
}

bool AviaBomber::save(SaveOut& out) const {
    if (!Avia::save(out))
        return false;
    out.i32(bombsLeft);
    out.i32(bombReload);
    out.i32(runsMade);
    return out.ok();
}

bool AviaBomber::load(SaveIn& in) {
    if (!Avia::load(in))
        return false;
    bombsLeft = in.i32();
    bombReload = in.i32();
    runsMade = in.i32();
    return in.ok();
}

bool AviaSpy::save(SaveOut& out) const {
    if (!Avia::save(out))
        return false;
    out.i32(fuelLeft);
    out.i32(legFuel);
    out.i32(fuelPerPoint);
    return out.ok();
}

bool AviaSpy::load(SaveIn& in) {
    if (!Avia::load(in))
        return false;
    fuelLeft = in.i32();
    legFuel = in.i32();
    fuelPerPoint = in.i32();
    return in.ok();
}

bool AviaDropper::save(SaveOut& out) const {
    if (!Avia::save(out))
        return false;
    out.i32(zoneSlack);
    out.i32(dropReload);
    out.u8(passedAim);
    return out.ok();
}

bool AviaDropper::load(SaveIn& in) {
    if (!Avia::load(in))
        return false;
    zoneSlack = in.i32();
    dropReload = in.i32();
    passedAim = in.u8();
    if (!in.ok())
        return false;
    return in.within(static_cast<uint32_t>(zoneSlack), DROPPER_ZONE_SLACK_MAX, "a dropper's zone slack");
}

bool AviaInterceptor::save(SaveOut& out) const {
    if (!Avia::save(out))
        return false;
    out.u32(unitSaveKey(targetUnit));
    out.u32(planeSaveKey(targetPlane));
    for (const FireTimer& timer : fireTimer)
        timer.save(out);
    for (const int32_t count : ammo)
        out.i32(count);
    out.u8(arrived);
    out.u8(transit);
    out.i32(scanCountdown);
    for (int32_t g = 0; g < FLASHES_IN_PLACE; ++g)
        out.u8(g < gunCount() ? flash[g] : 0);
    out.i32(actionTime);
    for (int32_t g = FLASHES_IN_PLACE; g < gunCount(); ++g)
        out.u8(flash[g]);
    return out.ok();
}

bool AviaInterceptor::load(SaveIn& in) {
    if (!Avia::load(in))
        return false;
    targetUnit = nullptr;
    targetPlane = nullptr;
    savedTargetUnit = in.u32();
    savedTargetPlane = in.u32();
    for (FireTimer& timer : fireTimer)
        timer.load(in);
    for (int32_t& count : ammo)
        count = in.i32();
    arrived = in.u8();
    transit = in.u8();
    scanCountdown = in.i32();
    // The flashes of the description's gun points; a place without a gun point is read and dropped.
    for (int32_t g = 0; g < FLASHES_IN_PLACE; ++g) {
        const uint8_t value = in.u8();
        if (g < gunCount())
            flash[g] = value;
    }
    actionTime = in.i32();
    for (int32_t g = FLASHES_IN_PLACE; g < gunCount(); ++g)
        flash[g] = in.u8();
    return in.ok();
}

bool AviaInterceptor::relocate() {
    const bool relocated = Avia::relocate();
    targetUnit = relocatedUnit(savedTargetUnit);
    targetPlane = relocatedPlane(savedTargetPlane);
    savedTargetUnit = savedTargetPlane = 0;
    return relocated;
}
