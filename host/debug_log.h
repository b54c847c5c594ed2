#pragma once
// The host's debug log: the DebugLog record the modules write through. Each line goes to the log
// file of the game folder and to stderr, after the prefix of the module that wrote it.
#include "engine/frame/host_records.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

// One log line as it is stored: prefix, text, and a line end when the text has none.
std::string formatLogLine(const char* prefix, std::string_view text);

class HostLog {
  public:
    HostLog();
    ~HostLog();
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // Creates (or empties) the log file; false when it cannot be written. stderr still gets lines.
    bool openFile(const std::string& path);
    void setMirrorToStderr(bool mirror) { mirrorToStderr_ = mirror; }
    // The game writes a line for every file it opens, hundreds in a start; they are kept only when
    // asked for (a look at what the game reads), so that the lines that matter are seen.
    void setKeepFileOpenLines(bool keep) { keepFileOpenLines_ = keep; }
    // True when one of the last lines a module wrote to stderr was this text (without prefix and
    // line end): an error box whose text the log has just shown needs no second copy there.
    bool showedRecently(std::string_view text) const;
    // Where the writing module's prefix is found: the HostContext's logPrefix field.
    void setPrefixSource(const char* const* prefix) { prefixSource_ = prefix; }

    DebugLog* record() { return &record_.log; }
    // A line of the host itself, under the host's prefix and the log's mutex.
    void hostLine(std::string_view text);

  private:
    // DebugLog first, so that the operations find the owner from the record they are given.
    struct Record {
        DebugLog log;
        HostLog* owner;
    };
    static const DebugLogOps OPS;
    static int32_t isOpenOp(DebugLog* log);
    static uint32_t writeOp(DebugLog* log, const void* data, uint32_t length);
    bool emit(const char* prefix, std::string_view text);

    void rememberShown(std::string_view text);

    // An error is framed by a line before and after its text: four lines reach back to it.
    static constexpr size_t RECENT_LINES = 4;

    Record record_{};
    std::FILE* file_ = nullptr;
    bool mirrorToStderr_ = true;
    bool keepFileOpenLines_ = false;
    std::array<std::string, RECENT_LINES> recent_;
    size_t nextRecent_ = 0;
    const char* const* prefixSource_ = nullptr;
};
