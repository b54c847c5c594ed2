/*
 * Turns one fuzz input into files on disk or into pack bytes in memory. writeFuzzFolder empties
 * the scratch folder, cuts the input at its mark lines and hands each piece to writeFuzzFile,
 * which cleans the name and writes below fuzzFolder(). The folder's path is the one state these
 * share, made by whichever call needs it first. packInputBytes stands apart and touches no disk.
 */
#include "tests/fuzz/fuzz_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {
// Empty until the first fuzzFolder() call, which takes that as the sign to create the folder and
// register its removal once.
std::string g_folder;

void removeFuzzFolder() {
    std::error_code ignored;
    fs::remove_all(g_folder, ignored);
}

// The name as a relative disk path of safe components; empty when none is left.
fs::path safeRelativePath(std::string_view name) {
    fs::path path;
    std::string part;
    // The dot test runs on the filtered component, so ".:." is caught too once its colon is
    // dropped. A part never holds a separator, so each append stays relative: "..\a:b\c" gives
    // "ab/c".
    auto flush = [&] {
        if (!part.empty() && part != "." && part != "..")
            path /= part;
        part.clear();
    };
    for (char c : name) {
        if (c == '\\' || c == '/') {
            flush();
            continue;
        }
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '.';
        if (safe)
            part += c;
    }
    flush();
    return path;
}
} // namespace

const std::string& fuzzFolder() {
    if (g_folder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/zqfuzz.XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr)
            std::abort();
        g_folder = name.data();
        std::atexit(removeFuzzFolder);
    }
    return g_folder;
}

void clearFuzzFolder() {
    // The folder itself stays, so the path in g_folder remains valid for the next input.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzzFolder(), ignored))
        fs::remove_all(entry.path(), ignored);
}

std::string writeFuzzFile(std::string_view name, const uint8_t* data, size_t size) {
    const fs::path relative = safeRelativePath(name);
    if (relative.empty())
        return {};
    const fs::path file = fs::path(fuzzFolder()) / relative;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // A name that an earlier file of the input made a folder of, or the reverse, is not written.
    if (error || fs::is_directory(file, error))
        return {};
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return out ? file.string() : std::string();
}

std::vector<std::string> writeFuzzFolder(const uint8_t* data, size_t size, std::string_view defaultName) {
    clearFuzzFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    std::string_view name = defaultName;
    size_t start = 0;
    size_t lineStart = 0;
    // Lists a name as it was given, not as cleaned, and only if its file was written. A repeated
    // name overwrites the earlier content and is listed twice.
    auto emit = [&](size_t end) {
        if (!writeFuzzFile(name, data + start, end - start).empty())
            names.emplace_back(name);
    };
    // Equality admits the empty line after a final line break; the last line sets lineStart to
    // size + 1, which ends the loop before substr could throw.
    while (lineStart <= size) {
        size_t lineEnd = input.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = size;
        if (input.substr(lineStart, FOLDER_FILE_MARK.size()) == FOLDER_FILE_MARK) {
            // The line break before the mark belongs to the mark, so a file can end without one.
            size_t contentEnd = lineStart;
            if (contentEnd > start && input[contentEnd - 1] == '\n')
                --contentEnd;
            if (contentEnd > start && input[contentEnd - 1] == '\r')
                --contentEnd;
            // With a default name, an input that opens with a mark still writes that file, empty.
            if (lineStart > 0 || !defaultName.empty())
                emit(std::max(start, contentEnd));
            std::string_view header = input.substr(lineStart + FOLDER_FILE_MARK.size(),
                                                   lineEnd - lineStart - FOLDER_FILE_MARK.size());
            if (!header.empty() && header.back() == '\r')
                header.remove_suffix(1);
            name = header;
            // A mark on the last line without a break has lineEnd == size; the cap keeps end -
            // start at 0 instead of wrapping. In "ab\r\n==> x\ncd" the default file gets "ab",
            // start becomes 10 and x gets "cd".
            start = std::min(lineEnd + 1, size);
        }
        lineStart = lineEnd + 1;
    }
    emit(size);
    return names;
}

std::vector<uint8_t> gzipBytes(const uint8_t* data, size_t size) {
    z_stream stream{};
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    // The single Z_FINISH call below must find room for the whole stream, or it would not return
    // Z_STREAM_END.
    std::vector<uint8_t> packed(deflateBound(&stream, static_cast<uLong>(size)) + 32);
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

std::vector<uint8_t> packInputBytes(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // substr clamps, so an input shorter than the prefix just fails to match. "gzipAB" packs "AB",
    // and "gzip" alone packs zero bytes.
    if (input.substr(0, GZIP_INPUT_PREFIX.size()) == GZIP_INPUT_PREFIX)
        return gzipBytes(data + GZIP_INPUT_PREFIX.size(), size - GZIP_INPUT_PREFIX.size());
    return std::vector<uint8_t>(data, data + size);
}
