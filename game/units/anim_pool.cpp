/*
 * Keeps a fixed pool of timed instances that hang on map cells. Records are linked by 16-bit index
 * through their next field, so a record sits either on the free chain or on the chain of one cell,
 * whose head lives in mapGrid.cellAnimats. Taking a record moves it from the free head to the
 * cell's head; expiry, release and trampling all go back through removeFromCell. Clock, length and
 * trampling questions go through a replaceable timing object. A saved image is checked as a whole
 * against the cell heads before it replaces the pool, so those heads must be loaded first.
 */
#include "game/units/anim_pool.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/heap/tagged_heap.h"
#include "game/units/units.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/desc.h"
#include "game/world/map/map_grid.h"

#include <new>
#include <vector>

namespace {

// The descriptions' own answers.
class DescAnimatTiming final : public AnimatTiming {
  public:
    uint16_t clockNow(const Desc* animat) override { return animatClockNow(animat); }
    int32_t fileTicks(const Desc* animat, int32_t file) override { return animatFileTicks(animat, file); }
    bool trampled(const Desc* animat) override { return animatTrampled(animat); }
    // Null and descriptions of another type answer false, so rebaseFrameTimedAnimats leaves their
    // start ticks alone.
    bool runsOnFrames(const Desc* animat) override {
        const auto* desc = dynamic_cast<const AnimatDesc*>(animat);
        return desc != nullptr && desc->async != 0;
    }
};

DescAnimatTiming g_descAnimatTiming;
AnimatTiming* g_animatTiming = &g_descAnimatTiming;

AnimatInstance* g_animats = nullptr; // ANIMAT_POOL_SIZE records, null while there is no pool
// Also ANIMAT_NONE while there is no pool, which is what makes takeAnimat refuse then.
uint16_t g_animatFree = ANIMAT_NONE;
// The row swept last; the next sweep begins one row further.
int32_t g_sweepRow = 0;

// Takes out of a cell's chain every instance for which goes answers true, to the head of the free
// chain.
template <class Pred> void removeFromCell(int32_t x, int32_t y, Pred goes) {
    // The link is the cell's head or the previous record's next, so the first record needs no
    // special case. With 5, 9, 2 on the chain and 9 going, 5's next becomes 2 and the link stays
    // put, so 2 is tested next.
    uint16_t* link = &mapGrid.cellAnimats[cellIndex(x, y)];
    while (*link != ANIMAT_NONE) {
        const uint16_t index = *link;
        AnimatInstance& instance = g_animats[index];
        if (goes(instance)) {
            *link = instance.next;
            // Only now may next be overwritten: the link above has just taken the rest of the
            // cell's chain from it.
            instance.next = g_animatFree;
            g_animatFree = index;
        } else {
            link = &instance.next;
        }
    }
}

// The instance has lived its file's length; its age counts on a 16-bit clock, so it wraps with it.
bool isOver(const AnimatInstance& instance) {
    // The cast brings the difference back to 16 bits: a start at 65530 and a clock of 5 give
    // -65525, which becomes an age of 11.
    const auto age = static_cast<uint16_t>(g_animatTiming->clockNow(instance.desc) - instance.startTick);
    return age >= g_animatTiming->fileTicks(instance.desc, instance.file);
}

// Field order and widths must stay in step with readAnimat. The description pointer is stored as a
// reference, 0 for none.
void writeAnimat(ByteWriter& writer, const AnimatInstance& instance, const DescRefs& refs) {
    writer.writeU32(instance.desc != nullptr ? refs.refOf(*instance.desc) : 0);
    writer.writeU16(instance.next);
    writer.writeU16(instance.screenX);
    writer.writeU16(instance.screenY);
    writer.writeU16(instance.depth);
    writer.writeU8(instance.file);
    writer.writeU8(instance.variant);
    writer.writeU8(instance.layers);
    writer.writeU16(instance.startTick);
}

// Reads a record with its description reference left in descRef.
void readAnimat(ByteReader& reader, AnimatInstance& instance, uint32_t& descRef) {
    descRef = reader.readU32();
    instance.next = reader.readU16();
    instance.screenX = reader.readU16();
    instance.screenY = reader.readU16();
    instance.depth = reader.readU16();
    instance.file = reader.readU8();
    instance.variant = reader.readU8();
    instance.layers = reader.readU8();
    instance.startTick = reader.readU16();
}

bool isAnimatIndex(uint16_t index) {
    return index == ANIMAT_NONE || index < ANIMAT_POOL_SIZE;
}

// Follows one chain of the image, marking each record; false at a record already on a chain.
bool markAnimatChain(uint16_t head, const std::vector<AnimatInstance>& records, std::vector<bool>& seen) {
    for (uint16_t index = head; index != ANIMAT_NONE; index = records[index].next) {
        // The range test must come first, because a cell's head reaches this point unchecked and
        // would index past both vectors. Marking also bounds the walk: a circle meets a marked
        // record and ends.
        if (!isAnimatIndex(index) || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

} // namespace

bool initAnimatPool() {
    freeAnimatPool();
    void* block = KZ_mem_alloc(ANIMAT_POOL_SIZE * sizeof(AnimatInstance), "%s", ANIMAT_POOL_TAG);
    if (block == nullptr)
        return false;
    g_animats = static_cast<AnimatInstance*>(block);
    for (int32_t i = 0; i < ANIMAT_POOL_SIZE; ++i) {
        AnimatInstance* instance = new (&g_animats[i]) AnimatInstance{};
        // Chains all records as free, 0 to 1 to 2 and so on, with the last one ending the chain.
        instance->next = i + 1 < ANIMAT_POOL_SIZE ? static_cast<uint16_t>(i + 1) : ANIMAT_NONE;
    }
    g_animatFree = 0;
    g_sweepRow = 0;
    return true;
}

void freeAnimatPool() {
    KZ_mem_free(g_animats);
    g_animats = nullptr;
    g_animatFree = ANIMAT_NONE;
    g_sweepRow = 0;
}

void setAnimatTiming(AnimatTiming* timing) {
    // The object is not owned here and must outlive its use; null brings back the descriptions'
    // own timing.
    g_animatTiming = timing != nullptr ? timing : &g_descAnimatTiming;
}

AnimatInstance* takeAnimat(int32_t x, int32_t y, const Desc* desc) {
    if (!isInsideMap(x, y) || g_animatFree == ANIMAT_NONE)
        return nullptr;
    const uint16_t index = g_animatFree;
    AnimatInstance& instance = g_animats[index];
    // The free head must move on before the record is reset, since the reset wipes its next.
    g_animatFree = instance.next;
    instance = AnimatInstance{};
    instance.desc = desc;
    uint16_t& head = mapGrid.cellAnimats[cellIndex(x, y)];
    instance.next = head;
    head = index;
    // Only desc and next are filled in; the caller sets the rest, and isOver depends on file and
    // startTick.
    return &instance;
}

AnimatInstance* animatAt(uint16_t index) {
    if (g_animats == nullptr || index >= ANIMAT_POOL_SIZE)
        return nullptr;
    return &g_animats[index];
}

uint16_t freeAnimatHead() {
    return g_animatFree;
}

int32_t animatSweepRow() {
    return g_sweepRow;
}

void expireAnimatInstances() {
    if (g_animats == nullptr)
        return;
    for (int32_t i = 0; i < ANIMAT_SWEEP_ROWS; ++i) {
        // Stepping before use means a fresh pool on a map of height 3 sweeps rows 1, 2, 0. An
        // instance that is over stays on its cell until its row comes round.
        if (++g_sweepRow >= mapInfo.height)
            g_sweepRow = 0;
        if (g_sweepRow >= mapInfo.height)
            continue; // no map: there is no row to sweep
        for (int32_t x = 0; x < mapInfo.width; ++x)
            removeFromCell(x, g_sweepRow, isOver);
    }
}

void releaseAnimat(int32_t x, int32_t y, uint16_t index) {
    if (g_animats == nullptr || !isInsideMap(x, y) || index >= ANIMAT_POOL_SIZE)
        return;
    // Searching the cell's chain by address makes a wrong cell or an already freed index do
    // nothing, so a record cannot enter the free chain twice.
    removeFromCell(x, y, [&](const AnimatInstance& instance) { return &instance == &g_animats[index]; });
}

void removeTrampledAnimats(int32_t x, int32_t y) {
    if (g_animats == nullptr || !isInsideMap(x, y))
        return;
    removeFromCell(x, y,
                   [](const AnimatInstance& instance) { return g_animatTiming->trampled(instance.desc); });
}

void writeAnimatPool(ByteWriter& writer, const DescRefs& refs) {
    // The pool must exist here. The cell heads are not part of this image, though readAnimatPool
    // needs the matching ones.
    writer.writeU32(g_animatFree);
    for (int32_t i = 0; i < ANIMAT_POOL_SIZE; ++i)
        writeAnimat(writer, g_animats[i], refs);
}

// Works on local copies until all checks have passed, so a refused image leaves the pool as it
// was.
bool readAnimatPool(ByteReader& reader, const DescRefs& refs) {
    if (g_animats == nullptr)
        return false;
    const uint32_t freeWord = reader.readU32();
    std::vector<AnimatInstance> records(ANIMAT_POOL_SIZE);
    std::vector<uint32_t> descRefs(ANIMAT_POOL_SIZE);
    for (size_t i = 0; i < records.size(); ++i)
        readAnimat(reader, records[i], descRefs[i]);
    // The word is compared before it is narrowed; otherwise 0x10005 would pass as index 5.
    if (!reader.ok() || freeWord > ANIMAT_NONE || !isAnimatIndex(static_cast<uint16_t>(freeWord)))
        return false;
    const auto freeHead = static_cast<uint16_t>(freeWord);
    for (size_t i = 0; i < records.size(); ++i) {
        if (!isAnimatIndex(records[i].next))
            return false;
        if (descRefs[i] != 0) {
            records[i].desc = refs.descOf(descRefs[i]);
            if (records[i].desc == nullptr)
                return false;
        }
    }
    // Every record on exactly one chain and no chain in a circle: the sweep walks them to their end.
    std::vector<bool> seen(ANIMAT_POOL_SIZE, false);
    // The free chain and the cells share one set of marks, so a record that is both free and on a
    // cell is refused.
    if (!markAnimatChain(freeHead, records, seen))
        return false;
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            if (!markAnimatChain(mapGrid.cellAnimats[cellIndex(x, y)], records, seen))
                return false;
    // An unmarked record would be lost to the pool: neither takeAnimat nor the sweep could reach
    // it.
    for (bool marked : seen)
        if (!marked)
            return false;

    for (size_t i = 0; i < records.size(); ++i)
        g_animats[i] = records[i];
    g_animatFree = freeHead;
    return true;
}

void rebaseFrameTimedAnimats(uint32_t savedClock) {
    if (g_animats == nullptr)
        return;
    for (int32_t i = 0; i < ANIMAT_POOL_SIZE; ++i) {
        AnimatInstance& instance = g_animats[i];
        // Makes the start relative to a clock that begins again at 0: started at 1000 and saved at
        // 1012 gives 65524, an age of 12 when the new clock reads 0. Freed records may be shifted
        // too, without effect, as takeAnimat resets them.
        if (instance.desc != nullptr && g_animatTiming->runsOnFrames(instance.desc))
            instance.startTick = static_cast<uint16_t>(instance.startTick - savedClock);
    }
}
