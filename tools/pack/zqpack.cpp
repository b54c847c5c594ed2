// zqpack: packs a folder into an FzfsPack archive, or lists an archive.
//
//   zqpack pack [--stored | --chunked] [--chunk-size N] FOLDER ARCHIVE
//   zqpack list ARCHIVE
//
// Packing takes every file under the folder (symbolic links to folders are not followed), names
// it by its path relative to the folder with backslashes, in byte order of the names. By default a
// file is compressed in chunks when that makes it smaller and stored otherwise.
#include "engine/file/file_stream.h"
#include "engine/file/fzfs_pack.h"
#include "engine/frame/module_frame.h"
#include "tools/pack/fzfs_pack_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "zqpack: ";

namespace {
namespace fs = std::filesystem;

enum class PackKind { AUTO, STORED, CHUNKED };

// Exit code 2 stands for a wrong command line, 1 for work that failed.
int usage() {
    std::fprintf(stderr, "usage: zqpack pack [--stored | --chunked] [--chunk-size N] FOLDER ARCHIVE\n"
                         "       zqpack list ARCHIVE\n");
    return 2;
}

// The engine's log lines (a refused pack says why) go to stderr.
struct StderrLog {
    DebugLog log{};
    DebugLogOps ops{};
    StderrLog() {
        ops.isOpen = [](DebugLog*) -> int32_t { return 1; };
        ops.write = [](DebugLog*, const void* data, uint32_t length) -> uint32_t {
            return static_cast<uint32_t>(std::fwrite(data, 1, length, stderr));
        };
        // log points into this same object, so a StderrLog must stay where it was built: a copy
        // would refer to the first one's ops and close the same mutex again.
        log.ops = &ops;
        log.mutex = CreateMutexA(nullptr, 0, nullptr);
    }
    ~StderrLog() { CloseHandle(log.mutex); }
};

std::vector<uint8_t> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // An empty file gives an empty vector, which is not an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names are gathered and checked before any file is read, and the archive is opened only once it
// is complete in memory, so a refused name or size leaves an existing archive untouched.
int pack(PackKind kind, uint32_t chunkSize, const fs::path& folder, const std::string& archive) {
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "zqpack: not a folder: %s\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are skipped and get no member of their own, so an empty one leaves no trace. The
        // test follows links, so a link to a regular file is packed with that file's contents.
        if (!entry.is_regular_file())
            continue;
        // With the folder "data", the file "data/ui/a.bin" becomes "ui\a.bin".
        std::string name = entry.path().lexically_relative(folder).generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
        if (name.size() > FZFS_MAX_NAME_LENGTH) {
            std::fprintf(stderr, "zqpack: name longer than %u bytes: %s\n", FZFS_MAX_NAME_LENGTH,
                         name.c_str());
            return 1;
        }
        names.push_back(name);
    }
    if (names.size() > FZFS_MAX_MEMBERS) {
        std::fprintf(stderr, "zqpack: more than %u files\n", FZFS_MAX_MEMBERS);
        return 1;
    }
    // Directory iteration has no fixed order, so sorting keeps the member order the same from run
    // to run. The names already hold backslashes, which sort after capitals and before small
    // letters: "aB", "a\b", "ab".
    std::sort(names.begin(), names.end());
    FzfsPackWriter writer;
    for (const std::string& name : names) {
        std::string relative = name;
        // The member name goes back to forward slashes to find the file on disk.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        std::vector<uint8_t> bytes = readWholeFile(folder / relative);
        if (bytes.size() > FZFS_MAX_MEMBER_SIZE) {
            std::fprintf(stderr, "zqpack: file too large: %s\n", name.c_str());
            return 1;
        }
        // The automatic choice packs the whole file as one stream just to compare sizes and drops
        // the result; the writer packs again chunk by chunk. A tie means stored, and so does an
        // empty file, since even an empty zlib stream takes some bytes.
        bool chunked = kind == PackKind::CHUNKED ||
                       (kind == PackKind::AUTO && zlibPack(bytes.data(), bytes.size()).size() < bytes.size());
        if (chunked)
            writer.addChunked(name, bytes, chunkSize);
        else
            writer.addStored(name, bytes);
    }
    std::vector<uint8_t> bytes = writer.bytes();
    // The total is known only after encoding, because it depends on how well the chunks and the
    // directory pack.
    if (bytes.size() > FZFS_MAX_MEMBER_SIZE) {
        std::fprintf(stderr, "zqpack: the archive would be larger than 2 GB\n");
        return 1;
    }
    if (!writeBytesToFile(archive, bytes)) {
        std::fprintf(stderr, "zqpack: cannot write %s\n", archive.c_str());
        return 1;
    }
    std::printf("packed %zu files into %s\n", names.size(), archive.c_str());
    return 0;
}

int list(const std::string& archive) {
    StderrLog log;
    debugLog = &log.log;
    FileStream file;
    if (!file.open(archive.c_str(), OPEN_READ)) {
        std::fprintf(stderr, "zqpack: cannot open %s\n", archive.c_str());
        return 1;
    }
    FzfsPack pack;
    bool read = pack.readDirectory(file, archive.c_str());
    debugLog = nullptr;
    if (!read)
        return 1;
    for (const FzfsMember& member : pack.members()) {
        // The size is the unpacked one for both kinds, as layout() records it.
        std::printf("%-8s %10u %s\n", member.kind == FZFS_STORED ? "stored" : "chunked", member.size,
                    pack.name(member));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    try {
        // "list" with a wrong number of arguments falls through to the next test, which shows the
        // usage.
        if (args[0] == "list" && args.size() == 2)
            return list(args[1]);
        if (args[0] != "pack")
            return usage();
        PackKind kind = PackKind::AUTO;
        uint32_t chunkSize = FZFS_DEFAULT_CHUNK_SIZE;
        size_t at = 1;
        // Options have to come before the folder, as the loop stops at the first argument that
        // does not begin with two dashes. When both kinds are given, the later one wins.
        for (; at < args.size() && args[at].rfind("--", 0) == 0; ++at) {
            if (args[at] == "--stored") {
                kind = PackKind::STORED;
            } else if (args[at] == "--chunked") {
                kind = PackKind::CHUNKED;
            } else if (args[at] == "--chunk-size" && at + 1 < args.size()) {
                // strtoul yields 0 for text without a number, so "abc" is refused together with a
                // real 0. A --chunk-size with nothing after it never gets here and ends in the
                // usage.
                unsigned long value = std::strtoul(args[++at].c_str(), nullptr, 10);
                if (value == 0 || value > FZFS_MAX_CHUNK_SIZE) {
                    std::fprintf(stderr, "zqpack: chunk size must be 1 to %u\n", FZFS_MAX_CHUNK_SIZE);
                    return 2;
                }
                chunkSize = static_cast<uint32_t>(value);
            } else {
                return usage();
            }
        }
        if (args.size() - at != 2)
            return usage();
        // The chunk size matters only for members that end up chunked; with --stored it is
        // accepted and has no effect.
        return pack(kind, chunkSize, args[at], args[at + 1]);
    } catch (const std::exception& error) {
        // Errors thrown while walking the folder, reading a file or packing end here as one line
        // and exit code 1.
        std::fprintf(stderr, "zqpack: %s\n", error.what());
        return 1;
    }
}
