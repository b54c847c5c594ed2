#include "host/debug_log.h"

namespace {
constexpr const char* HOST_PREFIX = "zqhost: ";
constexpr DWORD LOG_WAIT_MS = 5000; // a line that cannot get the mutex in time is dropped
constexpr std::string_view FILE_OPEN_LINE = "file opened: ";

std::string_view withoutLineEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}
} // namespace

// Only isOpen and write are offered: the modules call nothing else.
const DebugLogOps HostLog::OPS = {
    nullptr, &HostLog::isOpenOp,
    nullptr, nullptr,
    nullptr, &HostLog::writeOp,
    nullptr, nullptr,
    nullptr, nullptr,
    nullptr, nullptr,
    nullptr,
};

std::string formatLogLine(const char* prefix, std::string_view text) {
    std::string line = prefix ? prefix : "";
    line.append(text);
    if (text.empty() || text.back() != '\n')
        line += '\n';
    return line;
}

HostLog::HostLog() {
    record_.log.ops = &OPS;
    record_.log.listBox = nullptr;
    record_.log.mutex = CreateMutexA(nullptr, 0, nullptr);
    record_.owner = this;
}

HostLog::~HostLog() {
    if (file_)
        std::fclose(file_);
    CloseHandle(record_.log.mutex);
}

bool HostLog::openFile(const std::string& path) {
    if (file_)
        std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    record_.log.fileHandle = file_ ? static_cast<uint32_t>(fileno(file_)) : 0;
    return file_ != nullptr;
}

void HostLog::hostLine(std::string_view text) {
    if (WaitForSingleObject(record_.log.mutex, LOG_WAIT_MS) != WAIT_OBJECT_0)
        return;
    emit(HOST_PREFIX, text);
    ReleaseMutex(record_.log.mutex);
}

bool HostLog::emit(const char* prefix, std::string_view text) {
    std::string line = formatLogLine(prefix, text);
    bool written = true;
    if (file_) {
        written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
        // Flushed per line: the log must survive a crash of the module that wrote it.
        written = std::fflush(file_) == 0 && written;
    }
    if (mirrorToStderr_)
        std::fwrite(line.data(), 1, line.size(), stderr);
    return written;
}

int32_t HostLog::isOpenOp(DebugLog* log) {
    HostLog* self = reinterpret_cast<Record*>(log)->owner;
    return self->file_ != nullptr || self->mirrorToStderr_;
}

bool HostLog::showedRecently(std::string_view text) const {
    if (!mirrorToStderr_)
        return false;
    const std::string_view wanted = withoutLineEnd(text);
    for (const std::string& line : recent_)
        if (!line.empty() && line == wanted)
            return true;
    return false;
}

void HostLog::rememberShown(std::string_view text) {
    recent_[nextRecent_] = std::string(withoutLineEnd(text));
    nextRecent_ = (nextRecent_ + 1) % RECENT_LINES;
}

uint32_t HostLog::writeOp(DebugLog* log, const void* data, uint32_t length) {
    HostLog* self = reinterpret_cast<Record*>(log)->owner;
    if (data == nullptr || length == 0)
        return 0;
    const std::string_view text(static_cast<const char*>(data), length);
    // Taken as written, so the module sees no failed write.
    if (!self->keepFileOpenLines_ && text.substr(0, FILE_OPEN_LINE.size()) == FILE_OPEN_LINE)
        return length;
    // The module holds the mutex around its write already; it is recursive, so taking it again
    // here only matters for a caller that does not.
    if (WaitForSingleObject(log->mutex, LOG_WAIT_MS) != WAIT_OBJECT_0)
        return 0;
    const char* prefix = self->prefixSource_ ? *self->prefixSource_ : nullptr;
    bool written = self->emit(prefix, text);
    self->rememberShown(text);
    ReleaseMutex(log->mutex);
    return written ? length : 0;
}
