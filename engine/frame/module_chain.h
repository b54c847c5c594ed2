#pragma once
// The module's five callback chains behind its four exports. Every subsystem that must start, run
// each frame, stop or see window messages hooks in with a priority, so the start-up and teardown
// order of the whole module lives in one place: the priorities.
#include "platform/win32/win32.h"

#include <cstdint>

using ChainCallback = uint32_t (*)();
using HandleCallback = uint32_t (*)(HWND, UINT, WPARAM, LPARAM, LRESULT*);

// One entry of a chain; `callback` holds a ChainCallback or, in the handle chain, a HandleCallback.
struct ChainNode {
    void* callback;
    int32_t priority;
    ChainNode* next;
};

// The module-global chain heads. The done chain runs by descending priority, the others ascending.
struct ModuleChains {
    ChainNode* initChainA;
    ChainNode* initChainB;
    ChainNode* playChain;
    ChainNode* doneChain;
    ChainNode* handleChain;
    ChainNode* runCursor; // the node being run, null outside a run
    bool cursorPending;   // runCursor was moved to a successor that has not run yet
};

extern ModuleChains moduleChains;

namespace ModuleChain {
// Fills the node and inserts it after every node of equal priority; returns the node.
ChainNode* add(ChainNode* node, ChainNode** head, int32_t priority, void* callback);
// Unlinks the node from whichever chain holds it; never frees it.
void remove(ChainNode* node);
uint32_t contains(const ChainNode* node, const ChainNode* head);
} // namespace ModuleChain

// Runs a chain; with stopOnZero it stops at the first callback that answers 0 and returns 0.
uint32_t runChain(ChainNode* head, bool stopOnZero = true);
// Runs the handle chain; returns the message result of the consuming callback, else 1.
int32_t runHandleChain(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Heap nodes added and removed at run time.
void addPlayCallback(int32_t priority, ChainCallback callback);
void addHandleCallback(int32_t priority, HandleCallback callback);
void removePlayCallback(ChainCallback callback);
void removeHandleCallback(HandleCallback callback);

// A permanent hook: a static node added when the library is loaded and removed when it unloads.
class StaticHook {
  public:
    StaticHook(ChainNode** head, int32_t priority, ChainCallback callback);
    ~StaticHook();
    StaticHook(const StaticHook&) = delete;
    StaticHook& operator=(const StaticHook&) = delete;
    ChainNode* node() { return &node_; }

  private:
    ChainNode node_{};
};
