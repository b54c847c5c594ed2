/*
 * Checks the callback chains behind a module's entry points: two for init and one each for play,
 * done and window messages. Callbacks are added with a priority, the VModule functions walk the
 * chains, and the test callbacks note their tags in g_ran so that the order can be compared. The
 * chains are global, so the fixture swaps in empty ones and restores the old ones afterwards.
 * Later tests change the play chain while it is being walked.
 */
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// VModule_Init hands this text to the host context as its logPrefix.
const char MODULE_LOG_PREFIX[] = "TestModule: ";

namespace {

std::vector<std::string> g_ran;
uint32_t g_result = 1;

// Each test gets empty chains and restores whatever the program had.
class ModuleChainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = moduleChains;
        moduleChains = ModuleChains{};
        g_ran.clear();
        g_result = 1;
    }
    void TearDown() override { moduleChains = saved_; }

    ModuleChains saved_{};
    // Storage for the nodes that tests link into the chains. It must outlive their use there;
    // TearDown restores the old chains before the fixture is destroyed.
    ChainNode nodes_[8]{};
};

// A chain callback gets no argument that could tell it apart, so each N makes a separate function.
// The answer 1 lets the walk go on.
template <int N> uint32_t mark() {
    g_ran.push_back(std::to_string(N));
    return 1;
}
// The answer 0 stops an init or play walk, but not the done walk.
template <int N> uint32_t fail() {
    g_ran.push_back(std::to_string(N));
    return 0;
}
// ModuleChain::add takes an untyped pointer because message callbacks have a different signature
// from the others.
void* cb(ChainCallback callback) {
    return reinterpret_cast<void*>(callback);
}

TEST_F(ModuleChainTest, PlayChainRunsByAscendingPriorityEqualOnesInOrderOfAddition) {
    ModuleChain::add(&nodes_[0], &moduleChains.playChain, 5, cb(mark<1>));
    ModuleChain::add(&nodes_[1], &moduleChains.playChain, 1, cb(mark<2>));
    ModuleChain::add(&nodes_[2], &moduleChains.playChain, 5, cb(mark<3>));
    ModuleChain::add(&nodes_[3], &moduleChains.playChain, 3, cb(mark<4>));
    EXPECT_EQ(VModule_Play(), 1u);
    // The priorities in order of addition are 5, 1, 5, 3, so the second runs first, then the
    // fourth, then the two with 5.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"2", "4", "1", "3"}));
}

TEST_F(ModuleChainTest, DoneChainRunsByDescendingPriorityEqualOnesInOrderOfAddition) {
    ModuleChain::add(&nodes_[0], &moduleChains.doneChain, 5, cb(mark<1>));
    ModuleChain::add(&nodes_[1], &moduleChains.doneChain, 1, cb(mark<2>));
    ModuleChain::add(&nodes_[2], &moduleChains.doneChain, 5, cb(mark<3>));
    ModuleChain::add(&nodes_[3], &moduleChains.doneChain, 3, cb(mark<4>));
    EXPECT_EQ(VModule_Done(), 1u);
    // This is not the play order reversed: the two with priority 5 keep their order of addition.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"1", "3", "4", "2"}));
}

TEST_F(ModuleChainTest, NegativePrioritiesCompareSigned) {
    ModuleChain::add(&nodes_[0], &moduleChains.playChain, 1, cb(mark<1>));
    // Compared as unsigned, -1 would be the largest value and run last.
    ModuleChain::add(&nodes_[1], &moduleChains.playChain, -1, cb(mark<2>));
    VModule_Play();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"2", "1"}));
}

TEST_F(ModuleChainTest, InitStopsAtFirstFailureAndSkipsHigherPriorities) {
    HostContext context{};
    ModuleChain::add(&nodes_[0], &moduleChains.initChainA, 1, cb(mark<1>));
    ModuleChain::add(&nodes_[1], &moduleChains.initChainB, 1, cb(mark<2>));
    ModuleChain::add(&nodes_[2], &moduleChains.initChainB, 2, cb(fail<3>));
    ModuleChain::add(&nodes_[3], &moduleChains.initChainB, 3, cb(mark<4>));
    EXPECT_EQ(VModule_Init(&context), 0u);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"1", "2", "3"}));
    // The prefix is set even though init fails.
    EXPECT_STREQ(context.logPrefix, "TestModule: ");
}

TEST_F(ModuleChainTest, InitFailureInChainASkipsAllOfChainB) {
    HostContext context{};
    ModuleChain::add(&nodes_[0], &moduleChains.initChainA, 1, cb(fail<1>));
    // Priority 0 is lower than the 1 in chain A, but all of chain A comes first, so this callback
    // is not reached.
    ModuleChain::add(&nodes_[1], &moduleChains.initChainB, 0, cb(mark<2>));
    EXPECT_EQ(VModule_Init(&context), 0u);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"1"}));
}

TEST_F(ModuleChainTest, PlayFailureSkipsTheRestOfTheFrame) {
    ModuleChain::add(&nodes_[0], &moduleChains.playChain, 1, cb(fail<1>));
    ModuleChain::add(&nodes_[1], &moduleChains.playChain, 2, cb(mark<2>));
    EXPECT_EQ(VModule_Play(), 0u);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"1"}));
}

TEST_F(ModuleChainTest, DoneRunsEveryCallbackWhateverTheyAnswer) {
    ModuleChain::add(&nodes_[0], &moduleChains.doneChain, 2, cb(fail<1>));
    ModuleChain::add(&nodes_[1], &moduleChains.doneChain, 1, cb(fail<2>));
    // Cleanup must not be cut short, so both failures are ignored and the answer is still 1.
    EXPECT_EQ(VModule_Done(), 1u);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"1", "2"}));
}

uint32_t consumeWith7(HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
    *result = 7;
    // For a message, 0 means consumed: the walk stops and VModule_Handle returns the value stored
    // in result.
    return 0;
}
uint32_t passOn(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    g_ran.push_back("pass");
    return 1;
}

TEST_F(ModuleChainTest, HandleReturnsTheMessageResultOfTheConsumingCallback) {
    ModuleChain::add(&nodes_[0], &moduleChains.handleChain, 1, reinterpret_cast<void*>(passOn));
    ModuleChain::add(&nodes_[1], &moduleChains.handleChain, 2, reinterpret_cast<void*>(consumeWith7));
    ModuleChain::add(&nodes_[2], &moduleChains.handleChain, 3, reinterpret_cast<void*>(passOn));
    LRESULT result = 0;
    EXPECT_EQ(VModule_Handle(nullptr, 0x200, 0, 0, &result), 7);
    // There is one entry because the second passOn comes after the consumer, which itself records
    // nothing.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"pass"}));
}

TEST_F(ModuleChainTest, UnconsumedMessageReturnsOneAndLeavesTheResultAlone) {
    // The starting value shows whether an unconsumed message touches the result.
    LRESULT result = 42;
    EXPECT_EQ(VModule_Handle(nullptr, 0x200, 0, 0, &result), 1);
    ModuleChain::add(&nodes_[0], &moduleChains.handleChain, 1, reinterpret_cast<void*>(passOn));
    EXPECT_EQ(VModule_Handle(nullptr, 0x200, 0, 0, &result), 1);
    EXPECT_EQ(result, 42);
}

// Callbacks that change the play chain while it runs.
uint32_t removesItself();
uint32_t addedLater() {
    g_ran.push_back("added");
    return 1;
}
// Unlinks its own node while the walk is standing on it.
uint32_t removesItself() {
    g_ran.push_back("self");
    removePlayCallback(removesItself);
    return 1;
}
// Puts a new callback of the same priority in the chain in place of itself, in the middle of a
// walk.
uint32_t swapsItself() {
    g_ran.push_back("swap");
    removePlayCallback(swapsItself);
    addPlayCallback(10, addedLater);
    return 1;
}

TEST_F(ModuleChainTest, CallbackRemovingItselfDoesNotSkipItsSuccessor) {
    addPlayCallback(1, removesItself);
    ModuleChain::add(&nodes_[0], &moduleChains.playChain, 2, cb(mark<2>));
    VModule_Play();
    // The successor still runs in the frame in which its predecessor disappears.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"self", "2"}));
    g_ran.clear();
    VModule_Play();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"2"}));
}

TEST_F(ModuleChainTest, LastCallbackReplacedByEqualPriorityRunsTheNewOneNextFrame) {
    addPlayCallback(10, swapsItself);
    VModule_Play();
    // The removed callback was the last, so this walk ends without reaching the one it added.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"swap"}));
    g_ran.clear();
    VModule_Play();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"added"}));
    // The node behind addPlayCallback is not one of nodes_, so the test releases it itself.
    removePlayCallback(addedLater);
}

TEST_F(ModuleChainTest, ReplacedCallbackWithSuccessorRunsSuccessorThenNewOneInSameFrame) {
    addPlayCallback(10, swapsItself);
    ModuleChain::add(&nodes_[0], &moduleChains.playChain, 10, cb(mark<2>));
    VModule_Play();
    // The new node goes behind its equal in priority, mark<2>. The walk continues with mark<2> and
    // so reaches the new node in the same frame.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"swap", "2", "added"}));
    removePlayCallback(addedLater);
}

TEST_F(ModuleChainTest, RemoveFindsTheChainAndIgnoresStrangers) {
    // Callbacks in this chain are called with message arguments, which mark<1> does not take, so
    // this test must not run the chain.
    ModuleChain::add(&nodes_[0], &moduleChains.handleChain, 1, cb(mark<1>));
    EXPECT_EQ(ModuleChain::contains(&nodes_[0], moduleChains.handleChain), 1u);
    // The call names no chain, so remove has to find out by itself whether any chain holds the
    // node.
    ModuleChain::remove(&nodes_[1]); // in no chain
    ModuleChain::remove(&nodes_[0]);
    EXPECT_EQ(ModuleChain::contains(&nodes_[0], moduleChains.handleChain), 0u);
    EXPECT_EQ(moduleChains.handleChain, nullptr);
    removePlayCallback(addedLater); // no node has it
    addPlayCallback(1, nullptr);    // adds nothing
    EXPECT_EQ(moduleChains.playChain, nullptr);
}

TEST_F(ModuleChainTest, StaticHookAddsOnConstructionAndRemovesOnDestruction) {
    {
        // The hook brings its own node, and the inner block ends its life before the chain is
        // checked.
        StaticHook hook(&moduleChains.playChain, 4, mark<9>);
        EXPECT_EQ(ModuleChain::contains(hook.node(), moduleChains.playChain), 1u);
        VModule_Play();
    }
    EXPECT_EQ(moduleChains.playChain, nullptr);
    EXPECT_EQ(g_ran, (std::vector<std::string>{"9"}));
}

} // namespace

TEST_F(ModuleChainTest, InitMakesTheHostsInstanceTheCursorHost) {
    Win32Instance instance{};
    AppWindow window{};
    window.instance = &instance;
    HostContext context{};
    // Init finds the instance through the context's window. ClipCursor has no parameter for it and
    // depends on what Init recorded.
    context.window = &window;
    ASSERT_EQ(VModule_Init(&context), 1u);
    const RECT clip{1, 2, 3, 4};
    EXPECT_EQ(ClipCursor(&clip), 1);
    EXPECT_TRUE(instance.cursorClipped);
    EXPECT_EQ(instance.cursorClip.right, 3);

    HostContext windowless{};
    // A context without a window must clear the recorded instance, not keep the previous one.
    ASSERT_EQ(VModule_Init(&windowless), 1u);
    EXPECT_EQ(ClipCursor(nullptr), 0); // no instance to confine any more
    // The call above did not reach the first instance, so its clip is still set.
    EXPECT_TRUE(instance.cursorClipped);
}
