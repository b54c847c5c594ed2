// The savegame's description references: for the unit, plane, shot and animation kinds in that order,
// the number of descriptions, then each one's key and its 16-byte name in list order. Reading finds
// each name among the descriptions loaded now and enters (key, description) into the kind's
// relocator; a name no longer known maps to none, which the objects that name it refuse. The first
// unknown name of a savegame is reported with its box, the others only counted in the log: a damaged
// savegame could otherwise name thousands of them, each a box to close.
#include "engine/file/stream_fields.h"
#include "engine/log/debug_log.h"
#include "game/flow/flow.h"
#include "game/flow/save_sections.h"
#include "game/world/desc/desc.h"

#include <cstring>

namespace {

// Far more descriptions than a kind's list names; a larger count is damage.
constexpr uint32_t DESC_REFS_MOST = 0xFFFF;
constexpr uint32_t DESC_REF_BYTES = 4 + DESC_NAME_SIZE;

struct SavedKind {
    DescKind& (*kind)();
    Relocator SaveRelocators::*relocator;
};
constexpr SavedKind SAVED_KINDS[] = {
    {unitsKind, &SaveRelocators::unitDescs},
    {aviaKind, &SaveRelocators::aviaDescs},
    {shotsKind, &SaveRelocators::shotDescs},
    {animatKind, &SaveRelocators::animatDescs},
};

uint32_t listLength(const DescKind& kind) {
    uint32_t count = 0;
    for (const Desc* desc = kind.head; desc != nullptr; desc = desc->next)
        ++count;
    return count;
}

bool saveKind(SaveOut& out, const DescKind& kind) {
    out.u32(listLength(kind));
    for (const Desc* desc = kind.head; desc != nullptr; desc = desc->next) {
        out.u32(descSaveKey(desc));
        out.bytes(desc->name, DESC_NAME_SIZE);
    }
    return out.ok();
}

bool loadKind(SaveIn& in, const DescKind& kind, Relocator& relocator, bool& unknownReported) {
    const uint32_t count = in.u32();
    if (!in.within(count, DESC_REFS_MOST, "too many descriptions"))
        return false;
    const int64_t left = streamRemaining(in.stream());
    if (left >= 0 && uint64_t{count} * DESC_REF_BYTES > static_cast<uint64_t>(left))
        return in.refuse("the descriptions end early");
    if (!relocator.init(static_cast<int32_t>(count)))
        return in.refuse("no memory for the descriptions");
    uint32_t unknownQuiet = 0;
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        const uint32_t key = in.u32();
        char name[DESC_NAME_SIZE + 1] = {};
        if (!in.bytes(name, DESC_NAME_SIZE))
            break;
        // An unknown name maps to none.
        Desc* desc = nullptr;
        const DescMiss miss = unknownReported ? DescMiss::QUIET : DescMiss::REPORTED;
        if (!kind.find(name, &desc, DescNone::REFUSED, miss)) {
            unknownQuiet += unknownReported ? 1 : 0;
            unknownReported = true;
        }
        relocator.set(static_cast<int32_t>(i), key, desc);
    }
    if (unknownQuiet != 0)
        logf("%s: %u more unknown %s descriptions in the savegame\n", SaveGame::SAVER_TAG, unknownQuiet,
             kind.name);
    return in.ok();
}

} // namespace

bool saveDescriptionRefs(SaveOut& out) {
    for (const SavedKind& saved : SAVED_KINDS)
        if (!saveKind(out, saved.kind()))
            return false;
    return true;
}

bool loadDescriptionRefs(SaveIn& in) {
    in.section("descriptions");
    SaveRelocators& relocators = saveRelocators();
    bool unknownReported = false;
    for (const SavedKind& saved : SAVED_KINDS)
        if (!loadKind(in, saved.kind(), relocators.*saved.relocator, unknownReported))
            return false;
    return true;
}
