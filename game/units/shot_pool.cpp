#include "game/units/shot_pool.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/heap/tagged_heap.h"
#include "game/units/anim_pool.h"
#include "game/units/units.h"
#include "game/world/desc/desc.h"

#include <new>
#include <vector>

namespace {

// The descriptions' own operations.
class DescShotSteps final : public ShotSteps {
  public:
    int32_t delayStep(Shot& shot) override { return shotDelayStep(shot.desc, shot); }
    int32_t endDelay(Shot& shot) override { return shotEndDelay(shot.desc, shot); }
    int32_t flyStep(Shot& shot) override { return shotFlyStep(shot.desc, shot); }
    void impact(Shot& shot) override { shotImpact(shot.desc, shot); }
};

DescShotSteps g_descShotSteps;
ShotSteps* g_shotSteps = &g_descShotSteps;

Shot* g_shots = nullptr; // SHOT_POOL_SIZE records, null while there is no pool
Shot* g_freeShots = nullptr;
Shot* g_waitingShots = nullptr;
Shot* g_flyingShots = nullptr;

void pushShot(Shot*& head, Shot& shot) {
    shot.next = head;
    head = &shot;
}

// Takes the shot out of the list it is on. prev is its predecessor when the walk knows one. Without
// one, shots that an operation put at the head since the walk passed may stand before it: they are
// few, so it is looked for from the head.
void unlinkShot(Shot*& head, Shot* prev, Shot& shot) {
    if (prev != nullptr) {
        prev->next = shot.next;
        return;
    }
    Shot** link = &head;
    while (*link != &shot)
        link = &(*link)->next;
    *link = shot.next;
}

// One walk of a list with a step that answers 0 when the shot leaves it; done then handles the shot
// once it is out of the list. A shot that stays is the predecessor of the next one: operations only
// put new shots at the head, so it stays that.
template <class Step, class Done> void walkShots(Shot*& head, Step step, Done done) {
    Shot* prev = nullptr;
    Shot* shot = head;
    while (shot != nullptr) {
        Shot* const successor = shot->next;
        if (step(*shot) != 0) {
            prev = shot;
        } else {
            unlinkShot(head, prev, *shot);
            done(*shot);
        }
        shot = successor;
    }
}

// Sets every shooterId and targetId equal to id in the waiting and flying shots to newId.
void replaceShotIds(uint16_t id, uint16_t newId) {
    for (Shot* head : {g_waitingShots, g_flyingShots})
        for (Shot* shot = head; shot != nullptr; shot = shot->next) {
            if (shot->shooterId == id)
                shot->shooterId = newId;
            if (shot->targetId == id)
                shot->targetId = newId;
        }
}

uint32_t shotPointer(const Shot* shot) {
    if (shot == nullptr)
        return 0;
    return SHOT_IMAGE_BASE + static_cast<uint32_t>(shot - g_shots) * SHOT_IMAGE_SIZE;
}

// A saved pointer as an index into the pool: -1 for null, false when it is not one of the records
// of a block that lay at base.
bool shotIndexOf(uint32_t pointer, uint32_t base, int32_t& index) {
    if (pointer == 0) {
        index = -1;
        return true;
    }
    if (pointer < base)
        return false;
    const uint32_t offset = pointer - base;
    if (offset % SHOT_IMAGE_SIZE != 0 || offset / SHOT_IMAGE_SIZE >= static_cast<uint32_t>(SHOT_POOL_SIZE))
        return false;
    index = static_cast<int32_t>(offset / SHOT_IMAGE_SIZE);
    return true;
}

void writeShot(ByteWriter& writer, const Shot& shot, const DescRefs& refs) {
    writer.writeU32(shotPointer(shot.next));
    writer.writeU32(shot.desc != nullptr ? refs.refOf(*shot.desc) : 0);
    writer.writeU16(shot.shooterId);
    writer.writeU16(shot.targetId);
    for (int16_t value : {shot.startX, shot.startY, shot.startZ, shot.targetX, shot.targetY, shot.targetZ})
        writer.writeU16(static_cast<uint16_t>(value));
    writer.writeU16(shot.damage);
    writer.writeU16(shot.step);
    writer.writeU16(shot.totalSteps);
    writer.writeU8(shot.direction);
    writer.writeU8(shot.counter);
    writer.writeU8(shot.owner);
}

// A record of the image with its next pointer still as written.
struct SavedShot {
    Shot shot;
    uint32_t next = 0;
    uint32_t desc = 0;
};

void readShot(ByteReader& reader, SavedShot& saved) {
    Shot& shot = saved.shot;
    saved.next = reader.readU32();
    saved.desc = reader.readU32();
    shot.shooterId = reader.readU16();
    shot.targetId = reader.readU16();
    for (int16_t* value :
         {&shot.startX, &shot.startY, &shot.startZ, &shot.targetX, &shot.targetY, &shot.targetZ})
        *value = static_cast<int16_t>(reader.readU16());
    shot.damage = reader.readU16();
    shot.step = reader.readU16();
    shot.totalSteps = reader.readU16();
    shot.direction = reader.readU8();
    shot.counter = reader.readU8();
    shot.owner = reader.readU8();
}

// Follows one list of the image through next indices, marking each record; false at a record that
// is already on a list (a loop or two lists joining).
bool markShotList(int32_t head, const std::vector<int32_t>& next, std::vector<bool>& seen) {
    for (int32_t index = head; index >= 0; index = next[static_cast<size_t>(index)]) {
        if (seen[static_cast<size_t>(index)])
            return false;
        seen[static_cast<size_t>(index)] = true;
    }
    return true;
}

} // namespace

bool initShotPools() {
    freeShotPools();
    void* block = KZ_mem_alloc(SHOT_POOL_SIZE * sizeof(Shot), "%s", SHOT_POOL_TAG);
    if (block == nullptr)
        return false;
    g_shots = static_cast<Shot*>(block);
    for (int32_t i = 0; i < SHOT_POOL_SIZE; ++i) {
        Shot* shot = new (&g_shots[i]) Shot{};
        shot->next = i + 1 < SHOT_POOL_SIZE ? &g_shots[i + 1] : nullptr;
    }
    g_freeShots = &g_shots[0];
    if (!initAnimatPool()) {
        freeShotPools();
        return false;
    }
    return true;
}

void freeShotPools() {
    KZ_mem_free(g_shots);
    g_shots = nullptr;
    g_freeShots = g_waitingShots = g_flyingShots = nullptr;
    freeAnimatPool();
}

void setShotSteps(ShotSteps* steps) {
    g_shotSteps = steps != nullptr ? steps : &g_descShotSteps;
}

Shot* takeShot(const Desc* desc, uint8_t delay) {
    Shot* shot = g_freeShots;
    if (shot == nullptr)
        return nullptr;
    g_freeShots = shot->next;
    *shot = Shot{};
    shot->desc = desc;
    shot->counter = delay;
    setShotHitValues(desc, *shot);
    pushShot(g_waitingShots, *shot);
    return shot;
}

void updateShots() {
    ShotSteps& steps = *g_shotSteps;
    walkShots(
        g_waitingShots, [&](Shot& shot) { return steps.delayStep(shot); },
        [&](Shot& shot) { pushShot(steps.endDelay(shot) != 0 ? g_flyingShots : g_freeShots, shot); });
    walkShots(
        g_flyingShots, [&](Shot& shot) { return steps.flyStep(shot); },
        [&](Shot& shot) {
            // Out of the flying list before the impact, so that what the impact does to the lists
            // (new shots from an explosion, ids of units it kills) no longer concerns this shot.
            steps.impact(shot);
            pushShot(g_freeShots, shot);
        });
    expireAnimatInstances();
}

void replaceShotUnitId(const Unit& unit, uint16_t newId) {
    replaceShotIds(unit.id, newId);
}

void clearShotUnitId(const Unit& unit) {
    replaceShotIds(unit.id, SHOT_UNIT_NONE);
}

const Shot* waitingShots() {
    return g_waitingShots;
}
const Shot* flyingShots() {
    return g_flyingShots;
}
const Shot* freeShots() {
    return g_freeShots;
}

int32_t shotIndex(const Shot& shot) {
    return static_cast<int32_t>(&shot - g_shots);
}

void writeShotPool(ByteWriter& writer, const DescRefs& refs) {
    writer.writeU32(shotPointer(g_freeShots));
    writer.writeU32(SHOT_IMAGE_BASE);
    writer.writeU32(shotPointer(g_flyingShots));
    writer.writeU32(shotPointer(g_waitingShots));
    for (int32_t i = 0; i < SHOT_POOL_SIZE; ++i)
        writeShot(writer, g_shots[i], refs);
}

bool readShotPool(ByteReader& reader, const DescRefs& refs) {
    if (g_shots == nullptr)
        return false;
    // The heads in the image's order: free, (the base), flying, waiting.
    uint32_t headPointers[3];
    headPointers[0] = reader.readU32();
    const uint32_t base = reader.readU32();
    headPointers[2] = reader.readU32();
    headPointers[1] = reader.readU32();
    std::vector<SavedShot> saved(SHOT_POOL_SIZE);
    for (SavedShot& record : saved)
        readShot(reader, record);
    // The block must have fitted the 32-bit address space above the null pointer.
    if (!reader.ok() || base == 0 || base > UINT32_MAX - SHOT_POOL_SIZE * SHOT_IMAGE_SIZE)
        return false;

    int32_t heads[3];
    for (int32_t list = 0; list < 3; ++list)
        if (!shotIndexOf(headPointers[list], base, heads[list]))
            return false;
    std::vector<int32_t> next(SHOT_POOL_SIZE);
    for (int32_t i = 0; i < SHOT_POOL_SIZE; ++i) {
        SavedShot& record = saved[static_cast<size_t>(i)];
        if (!shotIndexOf(record.next, base, next[static_cast<size_t>(i)]))
            return false;
        if (record.desc != 0) {
            record.shot.desc = refs.descOf(record.desc);
            if (record.shot.desc == nullptr)
                return false;
        }
    }
    // Every record on exactly one list, and no list runs in a circle: the tick walks them to their end.
    std::vector<bool> seen(SHOT_POOL_SIZE, false);
    for (int32_t head : heads)
        if (!markShotList(head, next, seen))
            return false;
    for (bool marked : seen)
        if (!marked)
            return false;

    auto pointerOf = [](int32_t index) { return index >= 0 ? &g_shots[index] : nullptr; };
    for (int32_t i = 0; i < SHOT_POOL_SIZE; ++i) {
        Shot& shot = g_shots[i];
        shot = saved[static_cast<size_t>(i)].shot;
        shot.next = pointerOf(next[static_cast<size_t>(i)]);
        setShotHitValues(shot.desc, shot);
    }
    g_freeShots = pointerOf(heads[0]);
    g_waitingShots = pointerOf(heads[1]);
    g_flyingShots = pointerOf(heads[2]);
    return true;
}
