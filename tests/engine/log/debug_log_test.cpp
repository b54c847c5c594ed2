/*
 * Checks how log lines and error messages travel from the formatting calls to the log stream, the
 * optional list box and the message box. The fixture installs an in-memory log and a window that
 * records its message boxes, and both are reached through global pointers, as in the running
 * module. An error is written to the log inside a frame and then shown, unless a box limit
 * suppresses the box. The remaining cases cover a closed stream, a full list box and a busy mutex.
 */
#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "platform/win32/list_box.h"
#include "platform/win32/string_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

const char MODULE_LOG_PREFIX[] = "TestModule: ";

namespace {

// A host-side log that keeps its lines in memory.
struct MemoryLog {
    DebugLog log{};
    DebugLogOps ops{};
    std::vector<std::string> lines;
    bool open = true;

    MemoryLog() {
        // The callbacks capture nothing and get just the log pointer, so they find their lines
        // through owner().
        ops.isOpen = [](DebugLog* self) -> int32_t { return owner(self)->open; };
        ops.write = [](DebugLog* self, const void* data, uint32_t length) -> uint32_t {
            owner(self)->lines.emplace_back(static_cast<const char*>(data), length);
            return length;
        };
        log.ops = &ops;
        log.mutex = CreateMutexA(nullptr, 0, nullptr);
    }
    ~MemoryLog() { CloseHandle(log.mutex); }
    // The cast holds only while log is the first member, which the assertion below the struct
    // enforces.
    static MemoryLog* owner(DebugLog* log) { return reinterpret_cast<MemoryLog*>(log); }
};
static_assert(offsetof(MemoryLog, log) == 0);

struct Box {
    std::string text, caption;
    UINT style = 0;
    int shown = 0;
};
// Global because the message box callback captures nothing and has no other way to reach the
// running test.
Box g_box;

class DebugLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_box = Box{};
        window_.messageBox = [](HWND, const char* text, const char* caption, UINT style) {
            g_box.text = text;
            g_box.caption = caption;
            g_box.style = style;
            ++g_box.shown;
            return IDOK;
        };
        app_.hwnd = &window_;
        currentWindow = &app_;
        debugLog = &memory_.log;
    }
    // These globals point into the fixture or at a test's local table, so they must be cleared
    // before those objects go away.
    void TearDown() override {
        currentWindow = nullptr;
        debugLog = nullptr;
        errorHostStrings = nullptr;
    }

    MemoryLog memory_;
    Win32Window window_{};
    AppWindow app_{};
};

TEST_F(DebugLogTest, ErrorBoxFramesTheExpandedMessageInTheLogAndShowsTheBox) {
    showError("KZFILE", "File not found %s\n", "a.pck");
    EXPECT_EQ(memory_.lines,
              (std::vector<std::string>{"---------Error---------\n", "KZFILE: File not found a.pck\n",
                                        "---------*****---------\n"}));
    EXPECT_EQ(g_box.caption, "KZFILE");
    EXPECT_EQ(g_box.text, "File not found a.pck\n");
    EXPECT_EQ(g_box.style, MB_ICONHAND);
}

// The line break in the table's source ends the entry and is not part of the format, so neither
// the box nor the log line has one.
TEST_F(DebugLogTest, ErrorBoxTakesItsFormatFromTheHostStringTable) {
    StringTable strings;
    strings.parse("300 = Unknown %s desc %s\n");
    errorHostStrings = strings.handle();
    showErrorById("KZ_DESC", 300, "units", "t34");
    EXPECT_EQ(g_box.text, "Unknown units desc t34");
    EXPECT_EQ(memory_.lines.at(1), "KZ_DESC: Unknown units desc t34");
}

// The title holds format specifiers, which must appear literally in both the log and the caption.
// The 3000-character name is cut so that the text and its terminator fit in ERROR_TEXT_SIZE.
TEST_F(DebugLogTest, TitlesAndLongNamesCannotOverrunTheTexts) {
    std::string name(3000, 'x');
    showError("TAG %s %n", "Error in %s", name.c_str());
    EXPECT_EQ(g_box.text.size(), static_cast<size_t>(ERROR_TEXT_SIZE - 1));
    EXPECT_EQ(memory_.lines.at(1).substr(0, 12), "TAG %s %n: E");
    EXPECT_EQ(g_box.caption, "TAG %s %n");
}

TEST_F(DebugLogTest, WithoutALogErrorsStillShowTheirBox) {
    debugLog = nullptr;
    showError("SAVER", "Can't open savegame.");
    EXPECT_EQ(g_box.shown, 1);
    EXPECT_TRUE(memory_.lines.empty());
    logf("dropped %d\n", 1);
    EXPECT_TRUE(memory_.lines.empty());
}

TEST_F(DebugLogTest, ALimitShowsItsFirstBoxesAndLogsEveryError) {
    {
        ErrorBoxLimit limit(2);
        for (int i = 0; i < 4; ++i)
            showError("KZ_DESC", "bad line %d\n", i);
        // Errors 0 and 1 use up the two boxes, so the last text shown is that of error 1, while 2
        // and 3 go to the log alone.
        EXPECT_EQ(g_box.shown, 2);
        EXPECT_EQ(g_box.text, "bad line 1\n");
        EXPECT_EQ(limit.boxesLeft(), 0);
    }
    std::vector<std::string> logged;
    // Each error writes three lines, two of them frame, so the filter keeps the four messages out
    // of twelve lines.
    for (const std::string& line : memory_.lines)
        if (line.rfind("KZ_DESC: ", 0) == 0)
            logged.push_back(line);
    EXPECT_EQ(logged, (std::vector<std::string>{"KZ_DESC: bad line 0\n", "KZ_DESC: bad line 1\n",
                                                "KZ_DESC: bad line 2\n", "KZ_DESC: bad line 3\n"}));
    // Once the limit ends, every error shows its box again.
    showError("KZ_DESC", "after");
    EXPECT_EQ(g_box.shown, 3);
    EXPECT_EQ(g_box.text, "after");
}

TEST_F(DebugLogTest, NestedLimitsCountInTheNewestAndMayEndInAnyOrder) {
    // Held by pointers so that the outer limit can be destroyed before the inner one, which plain
    // locals can't do.
    auto outer = std::make_unique<ErrorBoxLimit>(1);
    auto inner = std::make_unique<ErrorBoxLimit>(0);
    showError("T", "hidden by the inner limit");
    EXPECT_EQ(g_box.shown, 0);
    // The hidden box was charged to the inner limit, so the outer one keeps its single box.
    EXPECT_EQ(outer->boxesLeft(), 1);
    outer.reset(); // the outer one ends first; the inner one still counts
    showError("T", "still hidden");
    EXPECT_EQ(g_box.shown, 0);
    inner.reset();
    showError("T", "shown");
    EXPECT_EQ(g_box.shown, 1);
    {
        // Each limit spends its own box: the inner one allows the second box of the test, and when
        // it ends the outer one still has the third.
        ErrorBoxLimit first(1);
        {
            ErrorBoxLimit second(1);
            showError("T", "second's box");
            showError("T", "second has none left");
        }
        showError("T", "first's box");
        showError("T", "first has none left");
    }
    EXPECT_EQ(g_box.shown, 3);
    EXPECT_EQ(g_box.text, "first's box");
}

TEST_F(DebugLogTest, ClosedLogStreamWritesNothing) {
    memory_.open = false;
    logf("file opened: %s\n", "x");
    EXPECT_TRUE(memory_.lines.empty());
}

TEST_F(DebugLogTest, FullListBoxLosesItsOldestLineAndSelectsTheNewest) {
    ListBox box(3);
    memory_.log.listBox = box.handle();
    for (int i = 0; i < 5; ++i)
        logf("line %d\n", i);
    EXPECT_EQ(box.lines, (std::vector<std::string>{"line 2\n", "line 3\n", "line 4\n"}));
    EXPECT_EQ(box.selected, 2);
    EXPECT_EQ(memory_.lines.size(), 5u);
}

// Even an empty box refuses the line here, so deleting old lines can't help and the attempt has to
// end instead of repeating forever.
TEST_F(DebugLogTest, ListBoxThatRefusesEverythingGivesUp) {
    ListBox box(0);
    memory_.log.listBox = box.handle();
    logf("line\n");
    EXPECT_TRUE(box.lines.empty());
    EXPECT_EQ(box.selected, -1);
    EXPECT_EQ(memory_.lines.size(), 1u); // the file still got it
}

TEST_F(DebugLogTest, LineIsDroppedWhenTheMutexStaysBusy) {
    // Another thread holds the log; the wait is faked by a mutex that times out at once.
    struct BusyMutex final : Win32Handle {
        DWORD wait(DWORD) override { return WAIT_TIMEOUT; }
        BOOL release() override { return 1; }
    } busy;
    HANDLE real = memory_.log.mutex;
    memory_.log.mutex = &busy;
    // The result of the failed wait is handed back to the caller, and nothing is written without
    // the lock.
    EXPECT_EQ(memory_.log.write("lost\n"), WAIT_TIMEOUT);
    // The real mutex has to return before the test ends, because the log's destructor closes
    // whatever handle is stored there.
    memory_.log.mutex = real;
    EXPECT_TRUE(memory_.lines.empty());
}

// The lines are kept in a plain vector, so only the log's mutex keeps appends from different
// threads apart. Four threads with 50 lines each must give exactly 200, each starting with its own
// text.
TEST_F(DebugLogTest, LinesFromSeveralThreadsStayWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i)
                memory_.log.printf("thread %d line %d\n", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ(memory_.lines.size(), 200u);
    for (const auto& line : memory_.lines)
        EXPECT_EQ(line.rfind("thread ", 0), 0u);
}

} // namespace
