#include "engine/heap/tagged_heap.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {
constexpr int TAG_TEXT_SIZE = 256;
// Sizes whose block (data plus tag) would no longer fit the 32-bit size field are refused.
constexpr uint32_t MAX_BLOCK_DATA = UINT32_MAX - MEM_TAG_SIZE;

void* allocTagged(uint32_t size, const char* tagText) {
    if (size == 0 || size > MAX_BLOCK_DATA)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(size_t{size} + MEM_TAG_SIZE));
    if (block == nullptr)
        return nullptr;
    // Shorter tags are padded with blanks; longer ones keep their first 16 characters.
    std::memset(block, ' ', MEM_TAG_SIZE);
    size_t length = std::strlen(tagText);
    std::memcpy(block, tagText, length < MEM_TAG_SIZE ? length : MEM_TAG_SIZE);
    return block + MEM_TAG_SIZE;
}

char* blockOf(const void* data) {
    return const_cast<char*>(static_cast<const char*>(data)) - MEM_TAG_SIZE;
}
} // namespace

void* KZ_mem_alloc(uint32_t size, const char* format, ...) {
    if (size == 0 || size > MAX_BLOCK_DATA)
        return nullptr;
    // Tags are formed from names found in data, so the expansion is bounded.
    char text[TAG_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    return allocTagged(size, text);
}

int32_t KZ_mem_size(const void* data) {
    if (data == nullptr)
        return 0;
    return static_cast<int32_t>(malloc_usable_size(blockOf(data)) - MEM_TAG_SIZE);
}

void* KZ_mem_realloc(void* data, uint32_t newSize) {
    if (data == nullptr)
        return allocTagged(newSize, "KZ_mem_realloc");
    if (newSize == 0) {
        KZ_mem_free(data);
        return nullptr;
    }
    if (newSize > MAX_BLOCK_DATA)
        return nullptr;
    auto* block = static_cast<char*>(std::realloc(blockOf(data), size_t{newSize} + MEM_TAG_SIZE));
    return block == nullptr ? nullptr : block + MEM_TAG_SIZE;
}

void KZ_mem_free(void* data) {
    if (data != nullptr)
        std::free(blockOf(data));
}

const char* KZ_mem_tag(const void* data) {
    return blockOf(data);
}
