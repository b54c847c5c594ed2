/*
 * Keeps callbacks in linked lists sorted by priority and runs them in that order. Nodes come
 * either from static hooks, which embed their node, or from the heap for callbacks added at run
 * time; both share the same insert and unlink code. A run walks its list with the cursor in
 * moduleChains rather than a local pointer, so a callback may remove nodes, its own included,
 * while the run goes on. All runs share that one cursor, so a callback must not start another run.
 */
#include "engine/frame/module_chain.h"

#include <new>

// Zero-initialised before any static initialiser of the module runs, so hooks may register in any
// translation-unit order.
ModuleChains moduleChains;

namespace ModuleChain {

ChainNode* add(ChainNode* node, ChainNode** head, int32_t priority, void* callback) {
    node->callback = callback;
    node->priority = priority;
    node->next = nullptr;
    if (*head == nullptr) {
        *head = node;
        return node;
    }
    // The done chain is recognised by its first node, which works because the empty case has
    // already returned; two empty heads would compare equal. In an ascending chain 10, 20, 30 a
    // new 20 passes the old 20 and stops at 30; in the done chain 30, 20, 10 it stops at 10.
    const bool descending = *head == moduleChains.doneChain;
    ChainNode** link = head;
    while (*link != nullptr) {
        const int32_t here = (*link)->priority;
        if (descending ? here < priority : here > priority)
            break;
        link = &(*link)->next;
    }
    node->next = *link;
    *link = node;
    return node;
}

namespace {
bool unlinkFrom(ChainNode** head, ChainNode* node) {
    for (ChainNode** link = head; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            return true;
        }
    }
    return false;
}
} // namespace

void remove(ChainNode* node) {
    ChainNode** heads[] = {&moduleChains.initChainA, &moduleChains.initChainB, &moduleChains.playChain,
                           &moduleChains.doneChain, &moduleChains.handleChain};
    for (ChainNode** head : heads) {
        if (!unlinkFrom(head, node))
            continue;
        // The node being run leaves: its successor becomes the cursor and still has to run.
        if (moduleChains.runCursor == node) {
            moduleChains.runCursor = node->next;
            moduleChains.cursorPending = true;
        }
        // Cleared only now, because the cursor step above still needs the link to the successor.
        node->next = nullptr;
        return;
    }
}

uint32_t contains(const ChainNode* node, const ChainNode* head) {
    for (const ChainNode* it = head; it != nullptr; it = it->next)
        if (it == node)
            return 1;
    return 0;
}

} // namespace ModuleChain

namespace {
// Moves the cursor past the node just run, unless a removal already put it on an unrun successor.
// The successor is read after the callback, so a node added right after it is reached in this run.
void advanceCursor() {
    if (moduleChains.cursorPending)
        moduleChains.cursorPending = false;
    else
        moduleChains.runCursor = moduleChains.runCursor->next;
}
} // namespace

uint32_t runChain(ChainNode* head, bool stopOnZero) {
    moduleChains.runCursor = head;
    // A callback that removes its own node and then answers 0 ends a run with this flag set; left
    // over, it would make the next run call its first node twice.
    moduleChains.cursorPending = false;
    while (moduleChains.runCursor != nullptr) {
        auto callback = reinterpret_cast<ChainCallback>(moduleChains.runCursor->callback);
        if (callback() == 0 && stopOnZero) {
            moduleChains.runCursor = nullptr;
            return 0;
        }
        advanceCursor();
    }
    return 1;
}

int32_t runHandleChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    moduleChains.runCursor = moduleChains.handleChain;
    moduleChains.cursorPending = false;
    while (moduleChains.runCursor != nullptr) {
        auto callback = reinterpret_cast<HandleCallback>(moduleChains.runCursor->callback);
        // Zero means the message was consumed, so the callback must have filled *result, which is
        // cut to 32 bits here.
        if (callback(window, message, wParam, lParam, result) == 0) {
            moduleChains.runCursor = nullptr;
            return static_cast<int32_t>(*result);
        }
        advanceCursor();
    }
    return 1;
}

namespace {
void addHeapNode(ChainNode** head, int32_t priority, void* callback) {
    if (callback == nullptr)
        return;
    auto* node = new (std::nothrow) ChainNode{};
    if (node == nullptr)
        return;
    ModuleChain::add(node, head, priority, callback);
}

// Removes the first match only, so a callback added twice needs two calls. The match is deleted,
// so it must be a heap node; unlinking first moves a running cursor off it before its memory goes.
void removeHeapNode(ChainNode* head, void* callback) {
    for (ChainNode* it = head; it != nullptr; it = it->next) {
        if (it->callback == callback) {
            ModuleChain::remove(it);
            delete it;
            return;
        }
    }
}
} // namespace

void addPlayCallback(int32_t priority, ChainCallback callback) {
    addHeapNode(&moduleChains.playChain, priority, reinterpret_cast<void*>(callback));
}

void addHandleCallback(int32_t priority, HandleCallback callback) {
    addHeapNode(&moduleChains.handleChain, priority, reinterpret_cast<void*>(callback));
}

void removePlayCallback(ChainCallback callback) {
    removeHeapNode(moduleChains.playChain, reinterpret_cast<void*>(callback));
}

void removeHandleCallback(HandleCallback callback) {
    removeHeapNode(moduleChains.handleChain, reinterpret_cast<void*>(callback));
}

StaticHook::StaticHook(ChainNode** head, int32_t priority, ChainCallback callback) {
    ModuleChain::add(&node_, head, priority, reinterpret_cast<void*>(callback));
}

StaticHook::~StaticHook() {
    ModuleChain::remove(&node_);
}
