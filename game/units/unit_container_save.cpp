// The crew and passenger container in a savegame: 23 bytes around 21 bytes per crew record and 30
// per passenger entry.
#include "game/flow/savegame.h"
#include "game/units/unit_container.h"

// Writes a container to a savegame and rebuilds it in two stages. Both directions use the same
// field order: header, crew records, then each passenger record with its fire state. Pointers to
// units travel as 32-bit keys, which load only collects in ContainerKeys; relocate then turns them
// into the owner and target pointers, so it must run after load. Two crew and one passenger take
// 23 + 42 + 30 = 95 bytes.
bool UnitContainer::save(SaveOut& out) const {
    out.u32(unitSaveKey(owner));
    out.u32(static_cast<uint32_t>(crewCapacity));
    out.u32(static_cast<uint32_t>(passengerCapacity));
    out.u32(static_cast<uint32_t>(crewCount));
    out.u32(static_cast<uint32_t>(passengerCount));
    out.u16(scanCountdown);
    for (int32_t i = 0; i < crewCount; ++i)
        if (!crew[i].save(out))
            return false;
    for (int32_t i = 0; i < passengerCount; ++i) {
        if (!passengers[i].save(out))
            return false;
        out.u32(unitSaveKey(targets[i]));
        out.u8(animShots[i]);
        out.u8(animDirs[i]);
        fireTimers[i].save(out);
    }
    out.u8(hasMedic);
    return out.ok();
}

bool UnitContainer::load(SaveIn& in, ContainerKeys& keys) {
    keys = ContainerKeys{};
    keys.owner = in.u32();
    const uint32_t crewPlaces = in.u32();
    const uint32_t passengerPlaces = in.u32();
    const uint32_t crewIn = in.u32();
    const uint32_t passengersIn = in.u32();
    // The capacities are checked first because the counts are then measured against them. All four
    // pass before release, so a refused header leaves the container's old contents in place.
    if (!in.within(crewPlaces, CONTAINER_SAVE_MOST_PLACES, "a container's crew capacity") ||
        !in.within(passengerPlaces, CONTAINER_SAVE_MOST_PLACES, "a container's passenger capacity") ||
        !in.within(crewIn, crewPlaces, "a container's crew is over its capacity") ||
        !in.within(passengersIn, passengerPlaces, "a container's passengers are over its capacity"))
        return false;
    release();
    // The owner stays null until relocate. The record loops below continue from the current
    // counts, so they rely on both being zero here.
    allocate(nullptr, static_cast<int32_t>(crewPlaces), static_cast<int32_t>(passengerPlaces));
    // An array may be null only when its capacity is zero.
    if ((crewPlaces > 0 && crew == nullptr) ||
        (passengerPlaces > 0 && (passengers == nullptr || targets == nullptr || animShots == nullptr ||
                                 animDirs == nullptr || fireTimers == nullptr)))
        return in.refuse("no memory for a container");
    scanCountdown = in.u16();
    // The counts grow record by record, so a refusal half-way leaves only records that were read.
    for (; crewCount < static_cast<int32_t>(crewIn); ++crewCount)
        if (!crew[crewCount].load(in))
            return false;
    // One key per passenger, in step with the passenger index; entries not reached before a
    // refusal stay 0.
    keys.targets.assign(passengersIn, 0);
    for (; passengerCount < static_cast<int32_t>(passengersIn); ++passengerCount) {
        const int32_t i = passengerCount;
        if (!passengers[i].load(in))
            return false;
        keys.targets[static_cast<size_t>(i)] = in.u32();
        animShots[i] = in.u8();
        animDirs[i] = in.u8();
        fireTimers[i].load(in);
    }
    hasMedic = in.u8();
    return in.ok();
}

void UnitContainer::relocate(const ContainerKeys& keys) {
    owner = relocatedUnit(keys.owner);
    // Bounded by both lengths, so passengers without a key keep their present target.
    for (int32_t i = 0; i < passengerCount && static_cast<size_t>(i) < keys.targets.size(); ++i)
        targets[i] = relocatedUnit(keys.targets[static_cast<size_t>(i)]);
}
