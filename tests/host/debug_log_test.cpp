/*
 * Checks how the host's log takes lines from modules and from the host itself. Module lines pass
 * through a table of functions in a shared record, get the module's current prefix and one line
 * end, and go to a file, to stderr or to both. The tests cover what the write call returns, which
 * lines are left out of the file, when the log counts as open, and how it remembers the lines last
 * shown on stderr.
 */
#include "host/debug_log.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Writes a line the way a module does: through the ops table, holding the log's mutex.
uint32_t moduleWrite(DebugLog* log, const char* text) {
    EXPECT_EQ(WaitForSingleObject(log->mutex, 5000), WAIT_OBJECT_0);
    // The length is passed without the terminating zero, and the mutex is held until the write has
    // returned.
    uint32_t written = log->ops->write(log, text, static_cast<uint32_t>(std::strlen(text)));
    ReleaseMutex(log->mutex);
    return written;
}
} // namespace

// A line end already in the text is not doubled, and a missing one is added. A null prefix counts
// as no prefix, and an empty text still gives a line holding the prefix alone.
TEST(DebugLogFormat, PrefixThenTextThenOneLineEnd) {
    EXPECT_EQ(formatLogLine("KIBGame: ", "session started\n"), "KIBGame: session started\n");
    EXPECT_EQ(formatLogLine("KIBGame: ", "no line end"), "KIBGame: no line end\n");
    EXPECT_EQ(formatLogLine(nullptr, "plain\n"), "plain\n");
    EXPECT_EQ(formatLogLine("P: ", ""), "P: \n");
}

TEST(DebugLog, RecordOffersIsOpenAndWriteAndAMutex) {
    HostLog log;
    DebugLog* record = log.record();
    ASSERT_NE(record->ops, nullptr);
    EXPECT_NE(record->ops->isOpen, nullptr);
    EXPECT_NE(record->ops->write, nullptr);
    EXPECT_NE(record->mutex, nullptr);
    EXPECT_EQ(record->listBox, nullptr);
}

TEST(DebugLog, ModuleLinesGoToTheFileAfterTheModulePrefix) {
    TempFolder folder;
    HostLog log;
    log.setMirrorToStderr(false);
    ASSERT_TRUE(log.openFile(folder.file("zqhost.log")));
    const char* prefix = nullptr;
    // The log is given the address of the pointer, not the text, so it sees later changes. While
    // the pointer is null, lines go out bare; once it is set below, the next line carries the
    // prefix without another call.
    log.setPrefixSource(&prefix);
    EXPECT_EQ(log.record()->ops->isOpen(log.record()), 1);

    EXPECT_EQ(moduleWrite(log.record(), "before init\n"), 12u);
    prefix = "KIBGame: ";
    moduleWrite(log.record(), "session started\n");
    moduleWrite(log.record(), "---------Error---------\n");
    // Host lines carry the host's own "zqhost: " and ignore the module prefix, which is still set
    // at this point.
    log.hostLine("game phase over");
    EXPECT_EQ(
        readTextFile(folder.file("zqhost.log")),
        "before init\nKIBGame: session started\nKIBGame: ---------Error---------\nzqhost: game phase over\n");
}

TEST(DebugLog, WriteUsesOnlyTheGivenLength) {
    TempFolder folder;
    HostLog log;
    log.setMirrorToStderr(false);
    ASSERT_TRUE(log.openFile(folder.file("zqhost.log")));
    const char text[] = "abcdef";
    // The return value counts the characters taken from the caller: 3 here, although the added
    // line end makes 4 in the file. A length of 0 returns 0 and leaves no blank line behind.
    EXPECT_EQ(log.record()->ops->write(log.record(), text, 3), 3u);
    EXPECT_EQ(log.record()->ops->write(log.record(), text, 0), 0u);
    EXPECT_EQ(readTextFile(folder.file("zqhost.log")), "abc\n");
}

TEST(DebugLog, ReopeningEmptiesTheFile) {
    TempFolder folder;
    {
        // This log goes out of scope before the second one opens the same path, so the two never
        // hold the file together.
        HostLog log;
        log.setMirrorToStderr(false);
        ASSERT_TRUE(log.openFile(folder.file("zqhost.log")));
        log.hostLine("first run");
    }
    HostLog log;
    log.setMirrorToStderr(false);
    ASSERT_TRUE(log.openFile(folder.file("zqhost.log")));
    log.hostLine("second run");
    EXPECT_EQ(readTextFile(folder.file("zqhost.log")), "zqhost: second run\n");
}

TEST(DebugLog, WithoutFileOrMirrorTheLogReportsClosed) {
    TempFolder folder;
    HostLog log;
    log.setMirrorToStderr(false);
    // The folder "missing" does not exist, so opening fails. The log then counts as open only if
    // it mirrors to stderr, which the two isOpen checks show in turn.
    EXPECT_FALSE(log.openFile(folder.file("missing/zqhost.log")));
    EXPECT_EQ(log.record()->ops->isOpen(log.record()), 0);
    log.setMirrorToStderr(true);
    EXPECT_EQ(log.record()->ops->isOpen(log.record()), 1);
}

TEST(DebugLog, FileOpenLinesAreKeptOnlyWhenAskedFor) {
    for (bool keep : {false, true}) {
        TempFolder folder;
        HostLog log;
        log.setMirrorToStderr(false);
        log.setKeepFileOpenLines(keep);
        ASSERT_TRUE(log.openFile(folder.file("zqhost.log")));
        const char* prefix = "KIBGame: ";
        log.setPrefixSource(&prefix);
        // Taken either way: the module sees its whole line written.
        EXPECT_EQ(moduleWrite(log.record(), "file opened: misc\\mouse\n"), 24u);
        moduleWrite(log.record(), "session started\n");
        // Only a line that starts so is one of them.
        moduleWrite(log.record(), "a file opened: twice\n");
        // The choice is made on the module's text before the prefix is added: the line in question
        // starts with "file opened:", while in the file it would start with "KIBGame: ".
        const std::string kept = keep ? "KIBGame: file opened: misc\\mouse\n" : "";
        EXPECT_EQ(readTextFile(folder.file("zqhost.log")),
                  kept + "KIBGame: session started\nKIBGame: a file opened: twice\n");
    }
}

TEST(DebugLog, KnowsWhichModuleLinesStderrShowedLast) {
    // Mirroring is left as it starts out, since only lines shown on stderr are remembered.
    HostLog log;
    const char* prefix = "KIBGame: ";
    log.setPrefixSource(&prefix);
    // The frame of an error box around its text, as the module writes it.
    moduleWrite(log.record(), "---------Error---------\n");
    moduleWrite(log.record(), "KZFILE: File not found apc.pck\n");
    moduleWrite(log.record(), "---------*****---------\n");
    // The text is matched without the module prefix, and with or without its line end. One newer
    // line, the closing frame, does not push it out.
    EXPECT_TRUE(log.showedRecently("KZFILE: File not found apc.pck\n"));
    EXPECT_TRUE(log.showedRecently("KZFILE: File not found apc.pck"));
    EXPECT_FALSE(log.showedRecently("KZFILE: File not found tank.pck"));
    // Lines move out of reach as newer ones come.
    for (const char* line : {"one\n", "two\n", "three\n", "four\n"})
        moduleWrite(log.record(), line);
    // By now five newer lines have followed the text: the closing frame and the four from the
    // loop.
    EXPECT_FALSE(log.showedRecently("KZFILE: File not found apc.pck"));
    EXPECT_TRUE(log.showedRecently("four"));
    // A log that does not write to stderr showed nothing there.
    log.setMirrorToStderr(false);
    EXPECT_FALSE(log.showedRecently("four"));
}
