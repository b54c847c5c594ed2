#pragma once
// What the fuzz targets share: one scratch folder per process, emptied before each input and removed
// at exit, and the ways an input becomes files in it.
//
// A folder input holds several files: a line "==> NAME" starts the file NAME (written the Windows
// way, "misc\misc"), and the bytes up to the next such line are its content; bytes before the first
// such line belong to the target's default file. Name components keep only letters, digits, '_',
// '-' and '.', and "." and ".." are dropped, so that nothing is written outside the folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The scratch folder's disk path, made on the first call and removed with its content at exit.
const std::string& fuzzFolder();
// Removes everything inside the scratch folder.
void clearFuzzFolder();
// Writes the bytes to a Windows-style name inside the scratch folder, making its folders; the
// disk path, or an empty text when the name holds nothing to write to.
std::string writeFuzzFile(std::string_view name, const uint8_t* data, size_t size);
// Clears the folder and writes the files of a folder input; the names written, as given.
std::vector<std::string> writeFuzzFolder(const uint8_t* data, size_t size, std::string_view defaultName);
// Gzip bytes of the data, as the system's gzip writes them.
std::vector<uint8_t> gzipBytes(const uint8_t* data, size_t size);
// The file content of a pack input: an input that begins with GZIP_INPUT_PREFIX is the rest of the
// input packed with gzip (mutations rarely get through a deflate stream), any other is the file itself.
constexpr std::string_view GZIP_INPUT_PREFIX = "gzip";
std::vector<uint8_t> packInputBytes(const uint8_t* data, size_t size);

// The line that starts a file of a folder input.
constexpr std::string_view FOLDER_FILE_MARK = "==> ";
