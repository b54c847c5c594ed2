#pragma once
// The tagged heap: every long-lived block of the module carries a 16-character name tag in front
// of its data, so a heap dump or a leak report names the block's owner.
#include <cstdint>

constexpr int MEM_TAG_SIZE = 16;

// Allocates size bytes tagged with the expanded format; null for size 0, absurd sizes or no memory.
void* KZ_mem_alloc(uint32_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Usable size of a block (the runtime's block size minus the tag).
int32_t KZ_mem_size(const void* data);
// Resizes a block keeping its tag; null data allocates ("KZ_mem_realloc"), size 0 frees.
void* KZ_mem_realloc(void* data, uint32_t newSize);
void KZ_mem_free(void* data);
// The 16 tag bytes in front of a block (not terminated).
const char* KZ_mem_tag(const void* data);
