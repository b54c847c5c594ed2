#pragma once
// The menu's whole-file loads through the file index. A missing file is not reported (the menu runs
// on without the picture); a file whose bytes cannot be read whole is.
#include <cstdint>
#include <vector>

enum class MenuFileResult : uint8_t {
    LOADED,
    MISSING, // not in the file index, or it cannot be opened
    DAMAGED, // reported with "Damaged file %s\n"
};

MenuFileResult loadMenuFile(const char* name, std::vector<uint8_t>& bytes);
// The first `count` bytes of the file; false when it is missing or shorter.
[[nodiscard]] bool readMenuFileHead(const char* name, uint8_t* out, int32_t count);
