#include "tools/digest/world_digest.h"

#include "engine/random/random.h"
#include "game/units/units.h"

#include <cstdio>
#include <string>

namespace {
// FNV-1a over the fields as little-endian bytes: the same on every machine and every run.
class Digest {
  public:
    void add(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFF;
            hash_ *= PRIME;
        }
    }
    uint64_t value() const { return hash_; }

  private:
    static constexpr uint64_t PRIME = 0x100000001B3ull;
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// The state bits that only the local machine decides: its selection (bit 8), whether the unit has
// items queued for drawing (bit 9) and the highlight countdown (bits 10-13). Every other bit, the
// officer countdown in bits 14-15 included, is the world's own.
constexpr uint16_t LOCAL_STATE_BITS = UNIT_SELECTED | UNIT_HAS_DRAWN_ITEMS | UNIT_HIGHLIGHT_MASK;
static_assert(LOCAL_STATE_BITS == 0x3F00);

// Calls visit(field value, width in bytes) for every field of a unit that the digest covers, in a
// fixed order, then for every queued order. The key group (selectionGroup) is the local player's own
// numbering and is left out.
template <typename Visit> void forEachDigestField(const Unit& unit, Visit visit) {
    visit(unit.id, 2);
    visit(unit.owner, 1);
    visit(static_cast<uint16_t>(unit.cellX), 2);
    visit(static_cast<uint16_t>(unit.cellY), 2);
    visit(static_cast<uint16_t>(unit.subX), 2);
    visit(static_cast<uint16_t>(unit.subY), 2);
    visit(unit.health, 2);
    visit(static_cast<uint16_t>(unit.morale), 2);
    visit(static_cast<uint16_t>(unit.state & ~LOCAL_STATE_BITS), 2);
    visit(unit.order, 4);
    visit(unit.orderPoint, 4);
    visit(unit.orderTarget.value, 4);
    // The handle slot and generation that every reference to the unit holds.
    visit(unitHandle(&unit).value, 4);
    uint16_t index = unit.orderQueue;
    // A queue never holds more nodes than the pool; the bound keeps a damaged chain from looping.
    for (uint32_t left = g_orderPool.capacity(); index != ORDER_NODE_NONE && left > 0; --left) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        visit(node->order, 4);
        visit(node->argument1, 4);
        visit(node->argument2, 4);
        index = node->next;
    }
}
} // namespace

uint64_t worldDigest() {
    Digest digest;
    digest.add(syncRandom, 4);
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        forEachDigestField(*unit, [&](uint64_t value, int bytes) { digest.add(value, bytes); });
    return digest.value();
}

std::vector<std::string> worldDigestLines() {
    std::vector<std::string> lines;
    lines.push_back("syncRandom " + std::to_string(syncRandom));
    for (const Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        std::string line;
        forEachDigestField(*unit, [&](uint64_t value, int) {
            char field[24];
            std::snprintf(field, sizeof field, "%s%llu", line.empty() ? "" : " ",
                          static_cast<unsigned long long>(value));
            line += field;
        });
        lines.push_back(line);
    }
    return lines;
}
