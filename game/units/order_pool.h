#pragma once
// The order pool: one array of order nodes, addressed by 16-bit indices, from which every unit's (and
// every flying plane's) queue of pending orders takes its nodes, so that queuing an order never
// allocates per order. A queue is the u16 index of its head node, held by its owner.
//
// Trust: the pool's own operations keep every chain inside the array and free of loops. Chains read
// from a savegame are checked with `isValidChain` before they are used; a walk still stops at an
// index outside the array, so a bad chain is never followed out of it.
#include "game/units/unit_handle.h"
#include "game/units/unit_order.h"

#include <cstdint>

class ByteReader;
class ByteWriter;

// End of a queue or of the free list, and the empty queue; never a node's index.
constexpr uint16_t ORDER_NODE_NONE = 65535;
constexpr uint16_t ORDER_POOL_INITIAL_NODES = 2048;
constexpr uint16_t ORDER_POOL_GROWTH = 512;
// Index 65535 is ORDER_NODE_NONE, so indices run 0..65534.
constexpr uint32_t ORDER_POOL_MAX_NODES = 65535;
// Size of a node's saved image: next u16, order u32, argument1 u32, argument2 u32.
constexpr uint32_t ORDER_NODE_IMAGE_SIZE = 14;
// Tag of the node array on the tagged heap.
constexpr char ORDER_POOL_TAG[] = "orderpool";

// One queued order.
struct OrderQueueNode {
    uint16_t next = ORDER_NODE_NONE; // next node of the same queue or of the free list
    UnitOrder order = 0;             // for plane queues: the plane order kind
    uint32_t argument1 = 0;          // a map point (packOrderPoint) or a plain value
    uint32_t argument2 = 0;          // a UnitHandle's value when orderTargetsUnit(order), else a plain value

    // The 14-byte image, fields in order, little-endian.
    void write(ByteWriter& writer) const;
    // Reads the 14-byte image; false (node unchanged) when the reader runs out. `next` is not checked
    // here: the pool checks chains against its capacity.
    [[nodiscard]] bool read(ByteReader& reader);
};

// Empties a queue head without touching the pool (a new unit or plane starts with no orders).
inline void resetOrderQueue(uint16_t& queue) {
    queue = ORDER_NODE_NONE;
}

class OrderPool {
  public:
    // Releases a previous array and allocates ORDER_POOL_INITIAL_NODES nodes, all free and chained in
    // index order. False when the memory cannot be had; the pool is then empty.
    [[nodiscard]] bool init();
    // Releases the node array (session end); every queue head becomes meaningless.
    void free();
    // Adds up to count nodes, never beyond ORDER_POOL_MAX_NODES; the new nodes, in index order, go in
    // front of the free list. Indices stay valid, node pointers do not. False when nothing was added
    // (at the limit, count 0, or no memory: then the pool is unchanged).
    [[nodiscard]] bool grow(uint32_t count);
    // Takes a free node (next = ORDER_NODE_NONE), growing by ORDER_POOL_GROWTH when none is free;
    // ORDER_NODE_NONE when the pool cannot grow.
    uint16_t allocNode();
    // Returns a node to the free list; ORDER_NODE_NONE and indices outside the pool are ignored.
    void freeNode(uint16_t index);
    // Queues an order behind the queue's last node; its index, or ORDER_NODE_NONE (nothing queued)
    // when the pool is exhausted.
    uint16_t append(uint16_t& queue, UnitOrder order, uint32_t argument1, uint32_t argument2);
    // Queues an order in front of the queue; its index, or ORDER_NODE_NONE as append.
    uint16_t prepend(uint16_t& queue, UnitOrder order, uint32_t argument1, uint32_t argument2);
    // Returns the whole queue to the free list in one step and empties it.
    void clear(uint16_t& queue);
    // Drops a unit as the target of the queue's orders: argument2 becomes 0 in the nodes whose order
    // carries a unit and whose argument2 is that unit. A plain value that happens to equal the handle
    // is left alone. The orders stay queued.
    void clearTarget(uint16_t queue, UnitHandle unit);

    uint16_t capacity() const { return capacity_; }
    uint16_t freeHead() const { return freeHead_; }
    // The node of an index; null outside the pool.
    OrderQueueNode* node(uint16_t index) { return index < capacity_ ? &nodes_[index] : nullptr; }
    const OrderQueueNode* node(uint16_t index) const { return index < capacity_ ? &nodes_[index] : nullptr; }
    // Number of nodes of a queue (or of the free list); walks at most capacity nodes.
    uint32_t queueLength(uint16_t head) const;
    // Number of nodes of a queue whose order passes the test; walks at most capacity nodes and
    // stops at a link that leaves the pool.
    template <class Test> uint32_t countWhere(uint16_t head, Test test) const {
        uint32_t n = 0;
        uint32_t walked = 0;
        for (uint16_t i = head; i != ORDER_NODE_NONE && walked < capacity_; ++walked) {
            const OrderQueueNode* found = node(i);
            if (found == nullptr)
                break;
            if (test(found->order))
                ++n;
            i = found->next;
        }
        return n;
    }
    // True when the chain from head stays inside the pool and ends within capacity nodes (no loop).
    bool isValidChain(uint16_t head) const;
    // Sets the free list head after a savegame filled the nodes; false (unchanged) when the chain
    // from it is not valid.
    [[nodiscard]] bool setFreeHead(uint16_t head);

  private:
    // Last node of a non-empty queue; the walk stops at a link that leaves the pool.
    uint16_t lastNode(uint16_t head) const;

    OrderQueueNode* nodes_ = nullptr;
    uint16_t capacity_ = 0;
    uint16_t freeHead_ = ORDER_NODE_NONE;
};

// The pool of the session's order queues.
extern OrderPool g_orderPool;
