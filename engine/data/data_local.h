#pragma once
// Helpers shared by the data loaders.
#include <cstdint>

// KZ_file_load with the block's tag given as text.
void* loadFileBlock(const char* name, int32_t offset, int32_t count, uint32_t* loadedSize, const char* tag);
