// The capture-the-flags mode's savegame form and its part of the world digest. The section is the
// common 824 bytes, then the mode's own fields in a fixed order, 5356 bytes in all:
//
//   u32 once, 4 x u32 sideFlags, 12 x i32 entryOfPlayer, 32 x i32 groupOfFlag, 32 x i32 sideOfFlag,
//   i32 groupCount, 12 flag groups of 348 bytes, 6 x u32 options, i32 endCountdown
//
// A flag group:
//
//   offset   0  u32 flagMask              offset 204  i32 planeCount, 208  5 x (u32 group, u32 count)
//   offset   4  u32 allowedSides          offset 248  i32 allowanceCount, 252  5 x (u32 group, u32 amount)
//   offset   8  i32 supportCount          offset 292  i32 phraseCount, 296  8 x u32 phrase
//   offset  12  8 x 5 x u32 support keys  offset 328  i32 capturingSide
//   offset 172  8 x u32 supportDelay      offset 332  4 x u32 holdTicks
//
// Support entries are saved as their support-entry keys; they are read long after this section (with
// the arrivals), so the keys wait here until the relocation pass maps them. A group's entry point is
// not saved: after a load it counts as not given.
#include "game/flow/flow.h"
#include "game/flow/support_entry.h"
#include "game/units/digest_sink.h"
#include "game/world/map/entry_points.h"
#include "game/world/mission/players.h"

namespace {

constexpr char SECTION_NAME[] = "game mode";

// The support keys of the loaded groups, from loadState until relocate; a load that gets as far as the
// relocation has written every one of them.
uint32_t g_loadedSupportKeys[FLAG_GROUP_COUNT][FLAG_SUPPORT_CALLS][FLAG_NATIONS];

void savePairs(SaveOut& out, int32_t count, const FlagPair (&pairs)[FLAG_PAIRS]) {
    out.i32(count);
    for (const FlagPair& pair : pairs) {
        out.u32(pair.planeGroup);
        out.u32(pair.value);
    }
}

void saveGroup(SaveOut& out, const FlagGroup& group) {
    out.u32(group.flagMask);
    out.u32(group.allowedSides);
    out.i32(group.supportCount);
    for (const auto& call : group.support)
        for (const SupportEntry* entry : call)
            out.u32(Support::entryKey(entry));
    for (const uint32_t delay : group.supportDelay)
        out.u32(delay);
    savePairs(out, group.planeCount, group.planes);
    savePairs(out, group.allowanceCount, group.allowance);
    out.i32(group.phraseCount);
    for (const uint32_t phrase : group.phrases)
        out.u32(phrase);
    out.i32(group.capturingSide);
    for (const uint32_t ticks : group.holdTicks)
        out.u32(ticks);
}

// A count of a fixed table, refused above the table's size.
bool loadCount(SaveIn& in, int32_t& count, int32_t most, const char* what) {
    const uint32_t value = in.u32();
    if (!in.within(value, static_cast<uint32_t>(most), what))
        return false;
    count = static_cast<int32_t>(value);
    return true;
}

// A value that names a side, a group or nothing (-1); refused outside -1..most.
bool loadIndexOrNone(SaveIn& in, int32_t& index, int32_t most, const char* what) {
    const int32_t value = in.i32();
    if (value < -1 || value > most)
        return in.refuse(what);
    index = value;
    return true;
}

// The pairs' plane groups index the players' plane groups: each pair in use must name one.
bool loadPairs(SaveIn& in, int32_t& count, FlagPair (&pairs)[FLAG_PAIRS], const char* what) {
    if (!loadCount(in, count, FLAG_PAIRS, what))
        return false;
    for (FlagPair& pair : pairs) {
        pair.planeGroup = in.u32();
        pair.value = in.u32();
    }
    for (int32_t i = 0; i < count; ++i)
        if (!in.within(pairs[i].planeGroup, PLANE_GROUP_COUNT - 1, "a reward's plane group"))
            return false;
    return in.ok();
}

bool loadGroup(SaveIn& in, FlagGroup& group, uint32_t (&keys)[FLAG_SUPPORT_CALLS][FLAG_NATIONS]) {
    group = FlagGroup{};
    group.flagMask = in.u32();
    group.allowedSides = in.u32();
    if (!loadCount(in, group.supportCount, FLAG_SUPPORT_CALLS, "a flag group's support calls"))
        return false;
    for (auto& call : keys)
        for (uint32_t& key : call)
            key = in.u32();
    for (uint32_t& delay : group.supportDelay)
        delay = in.u32();
    if (!loadPairs(in, group.planeCount, group.planes, "a flag group's plane rewards") ||
        !loadPairs(in, group.allowanceCount, group.allowance, "a flag group's allowance rewards") ||
        !loadCount(in, group.phraseCount, FLAG_PHRASES, "a flag group's phrases"))
        return false;
    for (uint32_t& phrase : group.phrases)
        phrase = in.u32();
    if (!loadIndexOrNone(in, group.capturingSide, FLAG_SIDE_COUNT - 1, "a flag group's capturing side"))
        return false;
    for (uint32_t& ticks : group.holdTicks)
        ticks = in.u32();
    return in.ok();
}

void saveOptions(SaveOut& out, const FlagsModeOptions& options) {
    for (const uint32_t word : {options.optionBits, options.captureTime, options.startDelay,
                                options.noFlagsTime, options.noUnitsTime, options.winScore})
        out.u32(word);
}

void loadOptions(SaveIn& in, FlagsModeOptions& options) {
    for (uint32_t* word : {&options.optionBits, &options.captureTime, &options.startDelay,
                           &options.noFlagsTime, &options.noUnitsTime, &options.winScore})
        *word = in.u32();
}

void digestPairs(DigestSink& sink, int32_t count, const FlagPair (&pairs)[FLAG_PAIRS]) {
    sink.add(static_cast<uint32_t>(count), 4);
    for (int32_t i = 0; i < count; ++i) {
        sink.add(pairs[i].planeGroup, 4);
        sink.add(pairs[i].value, 4);
    }
}

} // namespace

bool CGameFlags::saveState(SaveOut& out) {
    if (!CGame::saveState(out))
        return false;
    out.i32(once);
    for (const uint32_t flags : sideFlags)
        out.u32(flags);
    for (const int32_t entry : entryOfPlayer)
        out.i32(entry);
    for (const int32_t group : groupOfFlag)
        out.i32(group);
    for (const int32_t side : sideOfFlag)
        out.i32(side);
    out.i32(groupCount);
    for (const FlagGroup& group : groups)
        saveGroup(out, group);
    saveOptions(out, options);
    out.i32(endCountdown);
    return out.ok();
}

bool CGameFlags::loadState(SaveIn& in) {
    if (!CGame::loadState(in))
        return false;
    once = in.i32();
    for (uint32_t& flags : sideFlags)
        flags = in.u32();
    // Each player's start entry point indexes the entry points.
    for (int32_t& entry : entryOfPlayer)
        if (!loadIndexOrNone(in, entry, ENTRY_POINT_COUNT - 1, "a player's start entry point"))
            return false;
    for (int32_t& group : groupOfFlag)
        if (!loadIndexOrNone(in, group, FLAG_GROUP_COUNT - 1, "a flag's group"))
            return false;
    for (int32_t& side : sideOfFlag)
        if (!loadIndexOrNone(in, side, FLAG_SIDE_COUNT - 1, "a flag's side"))
            return false;
    if (!loadCount(in, groupCount, FLAG_GROUP_COUNT, "flag groups"))
        return false;
    for (int32_t g = 0; g < FLAG_GROUP_COUNT; ++g)
        if (!loadGroup(in, groups[g], g_loadedSupportKeys[g]))
            return false;
    loadOptions(in, options);
    endCountdown = in.i32();
    return in.ok();
}

bool CGameFlags::relocate() {
    const Relocator& entries = saveRelocators().supportEntries;
    for (int32_t g = 0; g < FLAG_GROUP_COUNT; ++g) {
        FlagGroup& group = groups[g];
        for (int32_t call = 0; call < group.supportCount; ++call)
            for (int32_t n = 0; n < FLAG_NATIONS; ++n)
                group.support[call][n] =
                    static_cast<SupportEntry*>(entries.map(g_loadedSupportKeys[g][call][n]));
    }
    return true;
}

// What every peer holds alike: the settings, the tables the tick computes and the groups with their
// rewards. The group under the pointer and the local player's end countdown are the local machine's,
// and a group's entry point is not part of a saved game.
void CGameFlags::digestState(DigestSink& sink) const {
    sink.add(static_cast<uint32_t>(once), 4);
    sink.add(static_cast<uint32_t>(captureRange), 4);
    for (const uint32_t flags : sideFlags)
        sink.add(flags, 4);
    for (const int32_t entry : entryOfPlayer)
        sink.add(static_cast<uint32_t>(entry), 4);
    for (const int32_t group : groupOfFlag)
        sink.add(static_cast<uint32_t>(group), 4);
    for (const int32_t side : sideOfFlag)
        sink.add(static_cast<uint32_t>(side), 4);
    sink.add(static_cast<uint32_t>(groupCount), 4);
    for (int32_t g = 0; g < groupCount; ++g) {
        const FlagGroup& group = groups[g];
        sink.add(group.flagMask, 4);
        sink.add(group.allowedSides, 4);
        sink.add(static_cast<uint32_t>(group.supportCount), 4);
        for (int32_t call = 0; call < group.supportCount; ++call) {
            for (const SupportEntry* entry : group.support[call])
                sink.add(Support::entryKey(entry), 4);
            sink.add(group.supportDelay[call], 4);
        }
        digestPairs(sink, group.planeCount, group.planes);
        digestPairs(sink, group.allowanceCount, group.allowance);
        sink.add(static_cast<uint32_t>(group.phraseCount), 4);
        for (int32_t i = 0; i < group.phraseCount; ++i)
            sink.add(group.phrases[i], 4);
        sink.add(static_cast<uint32_t>(group.capturingSide), 4);
        for (const uint32_t ticks : group.holdTicks)
            sink.add(ticks, 4);
    }
    for (const uint32_t word : {options.optionBits, options.captureTime, options.startDelay,
                                options.noFlagsTime, options.noUnitsTime, options.winScore})
        sink.add(word, 4);
}
