/*
 * Gives each file test its own temporary folder and catches the module's debug log in memory.
 * FileTest creates the folder and clears the mounts on construction, then unmounts and deletes on
 * destruction. Its MemoryLog member installs itself in the global debugLog before the FileTest
 * constructor body runs and is removed after the destructor body, so both unmountAll() calls
 * happen with the log in place.
 */
#include "tests/engine/file/file_fixture.h"

#include "engine/file/file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

const char MODULE_LOG_PREFIX[] = "FileTest: ";

namespace fs = std::filesystem;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes patternBytes(size_t n, uint32_t seed) {
    Bytes bytes(n);
    uint32_t state = seed;
    for (size_t i = 0; i < n; ++i) {
        // The arithmetic wraps at 32 bits, so a seed always yields the same bytes. The top byte is
        // taken because the low bits of such a generator repeat quickly: seed 1 gives state
        // 1015568748 and first byte 60.
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

MemoryLog::MemoryLog() {
    ops_.isOpen = [](DebugLog*) -> int32_t { return 1; };
    ops_.write = [](DebugLog* self, const void* data, uint32_t length) -> uint32_t {
        // The cast back from DebugLog holds only while log_ is the first member and MemoryLog has
        // no virtual functions. Each write call becomes one line.
        reinterpret_cast<MemoryLog*>(self)->lines_.emplace_back(static_cast<const char*>(data), length);
        return length;
    };
    log_.ops = &ops_;
    log_.mutex = CreateMutexA(nullptr, 0, nullptr);
    debugLog = &log_;
}

MemoryLog::~MemoryLog() {
    // Cleared first, so that debugLog never points at a log whose mutex is closed.
    debugLog = nullptr;
    CloseHandle(log_.mutex);
}

std::vector<std::string> MemoryLog::linesStartingWith(const std::string& start) const {
    std::vector<std::string> found;
    for (const std::string& line : lines_) {
        // Searching backwards from position 0 tests the prefix only; an empty start matches every
        // line.
        if (line.rfind(start, 0) == 0)
            found.push_back(line);
    }
    return found;
}

FileTest::FileTest() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/zqfile.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp replaces the X's in place, so it needs a writable, terminated copy of the pattern.
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("no temporary folder");
    root_ = name.data();
    unmountAll();
}

FileTest::~FileTest() {
    unmountAll();
    std::error_code ignored;
    // A test may have taken rights away from the folder, which would block its removal; errors are
    // ignored because a destructor must not throw.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void FileTest::writeFile(const std::string& relative, const Bytes& bytes) const {
    fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

Bytes FileTest::readFile(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    // A file that cannot be opened reads as empty, so exists() is needed to tell a missing file
    // from an empty one.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileTest::exists(const std::string& relative) const {
    return fs::exists(path(relative));
}

void FileTest::makeFolder(const std::string& relative) const {
    fs::create_directories(path(relative));
}
