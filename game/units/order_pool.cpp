/*
 * Hands out, links and takes back queue nodes that live in one array. The free list and the queues
 * use the same `next` links, so a node changes hands by relinking. Taking a node goes through
 * `allocNode`, which may grow the array and move it, so positions are kept as indices. Walks end
 * at the first index not below the capacity; ORDER_NODE_NONE is such an index, since the capacity
 * is at most 65535.
 */
#include "game/units/order_pool.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/heap/tagged_heap.h"

OrderPool g_orderPool;

void OrderQueueNode::write(ByteWriter& writer) const {
    writer.writeU16(next);
    writer.writeU32(order);
    writer.writeU32(argument1);
    writer.writeU32(argument2);
}

bool OrderQueueNode::read(ByteReader& reader) {
    const uint16_t readNext = reader.readU16();
    const uint32_t readOrder = reader.readU32();
    const uint32_t readArgument1 = reader.readU32();
    const uint32_t readArgument2 = reader.readU32();
    if (!reader.ok())
        return false;
    next = readNext;
    order = readOrder;
    argument1 = readArgument1;
    argument2 = readArgument2;
    return true;
}

bool OrderPool::init() {
    // Dropping the old array first leaves capacity 0 and an empty free list, so `grow` builds a
    // fresh chain from node 0.
    free();
    return grow(ORDER_POOL_INITIAL_NODES);
}

void OrderPool::free() {
    KZ_mem_free(nodes_);
    nodes_ = nullptr;
    capacity_ = 0;
    freeHead_ = ORDER_NODE_NONE;
}

bool OrderPool::grow(uint32_t count) {
    const uint32_t oldCapacity = capacity_;
    // Comparing with the room left, not with the sum, keeps a huge count from wrapping: 2048 nodes
    // and a count of 65000 give 65535.
    const uint32_t wanted =
        count < ORDER_POOL_MAX_NODES - oldCapacity ? oldCapacity + count : ORDER_POOL_MAX_NODES;
    if (wanted <= oldCapacity)
        return false;
    // At most 65535 nodes of 16 bytes: the size always fits the heap's 32-bit sizes.
    const auto bytes = static_cast<uint32_t>(wanted * sizeof(OrderQueueNode));
    void* block =
        nodes_ == nullptr ? KZ_mem_alloc(bytes, "%s", ORDER_POOL_TAG) : KZ_mem_realloc(nodes_, bytes);
    if (block == nullptr)
        return false; // the old array, if any, is still there and unchanged
    nodes_ = static_cast<OrderQueueNode*>(block);
    for (uint32_t i = oldCapacity; i < wanted; ++i) {
        nodes_[i] = OrderQueueNode{};
        // The last new node links to the old free head, so nodes still free stay reachable:
        // growing 2048 to 2560 chains 2048..2559, then the old list.
        nodes_[i].next = i + 1 < wanted ? static_cast<uint16_t>(i + 1) : freeHead_;
    }
    freeHead_ = static_cast<uint16_t>(oldCapacity);
    capacity_ = static_cast<uint16_t>(wanted);
    return true;
}

uint16_t OrderPool::allocNode() {
    if (freeHead_ == ORDER_NODE_NONE && !grow(ORDER_POOL_GROWTH))
        return ORDER_NODE_NONE;
    const uint16_t index = freeHead_;
    freeHead_ = nodes_[index].next;
    nodes_[index].next = ORDER_NODE_NONE;
    return index;
}

// The caller must already have unlinked the node and frees it once; freeing the free head again
// would link it to itself.
void OrderPool::freeNode(uint16_t index) {
    if (index >= capacity_)
        return;
    nodes_[index].next = freeHead_;
    freeHead_ = index;
}

uint16_t OrderPool::append(uint16_t& queue, UnitOrder order, uint32_t argument1, uint32_t argument2) {
    const uint16_t index = allocNode();
    if (index == ORDER_NODE_NONE)
        return ORDER_NODE_NONE;
    // Written only after `allocNode`, whose growth can move `nodes_`; `next` keeps its default
    // ORDER_NODE_NONE, which makes this node the tail.
    nodes_[index] = OrderQueueNode{.order = order, .argument1 = argument1, .argument2 = argument2};
    if (queue < capacity_)
        nodes_[lastNode(queue)].next = index;
    else
        queue = index; // empty (or a head outside the pool, which holds nothing)
    return index;
}

uint16_t OrderPool::prepend(uint16_t& queue, UnitOrder order, uint32_t argument1, uint32_t argument2) {
    const uint16_t index = allocNode();
    if (index == ORDER_NODE_NONE)
        return ORDER_NODE_NONE;
    nodes_[index] = OrderQueueNode{.next = queue < capacity_ ? queue : ORDER_NODE_NONE,
                                   .order = order,
                                   .argument1 = argument1,
                                   .argument2 = argument2};
    queue = index;
    return index;
}

void OrderPool::clear(uint16_t& queue) {
    if (queue < capacity_) {
        // Splices the chain in whole: queue 5, 9 and free head 12 become the free list 5, 9, 12.
        nodes_[lastNode(queue)].next = freeHead_;
        freeHead_ = queue;
    }
    queue = ORDER_NODE_NONE;
}

void OrderPool::clearTarget(uint16_t queue, UnitHandle unit) {
    if (unit.isNone())
        return;
    uint32_t steps = 0;
    for (uint16_t index = queue; index < capacity_ && steps < capacity_;
         index = nodes_[index].next, ++steps) {
        OrderQueueNode& node = nodes_[index];
        if (orderTargetsUnit(node.order) && node.argument2 == unit.value)
            node.argument2 = UNIT_HANDLE_NONE.value;
    }
}

uint32_t OrderPool::queueLength(uint16_t head) const {
    uint32_t length = 0;
    for (uint16_t index = head; index < capacity_ && length < capacity_; index = nodes_[index].next)
        ++length;
    return length;
}

bool OrderPool::isValidChain(uint16_t head) const {
    uint32_t length = 0;
    uint16_t index = head;
    while (index != ORDER_NODE_NONE) {
        // A link still to follow after capacity nodes means that some node repeats. With capacity
        // 4, a sound 4-node chain has already reached ORDER_NODE_NONE and left the loop.
        if (index >= capacity_ || length == capacity_)
            return false;
        index = nodes_[index].next;
        ++length;
    }
    return true;
}

bool OrderPool::setFreeHead(uint16_t head) {
    if (!isValidChain(head))
        return false;
    freeHead_ = head;
    return true;
}

// The head must be below the capacity, as its node is read unchecked; the callers test that first.
uint16_t OrderPool::lastNode(uint16_t head) const {
    uint16_t index = head;
    // A chain of the pool has at most capacity nodes; the bound keeps a damaged loop from hanging.
    for (uint32_t steps = 1; steps < capacity_; ++steps) {
        const uint16_t next = nodes_[index].next;
        if (next >= capacity_)
            break;
        index = next;
    }
    return index;
}
