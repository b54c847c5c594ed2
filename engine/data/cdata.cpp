/*
 * Keeps a linked list of named file blocks, so that users asking for the same name and kind share
 * one loaded copy. find returns or makes the node, acquire counts a reference and loads the bytes
 * if needed, and release frees them at zero but leaves the node listed. freeUnreferenced deletes
 * such nodes, so a pointer from find outlives that call only while a reference is held.
 */
#include "engine/data/data.h"
#include "engine/data/data_local.h"

#include "engine/bytes/little_endian.h"
#include "engine/heap/tagged_heap.h"

#include <cstring>

namespace {
// Nodes are never freed: the list lives as long as the module.
CData* g_cdataList = nullptr;

void lowerCopy(char (&out)[128], const char* name) {
    size_t i = 0;
    for (; name[i] != '\0' && i < sizeof out - 1; ++i)
        out[i] = (name[i] >= 'A' && name[i] <= 'Z') ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    out[i] = '\0';
}
} // namespace

CData* CData::find(const char* name, uint32_t kind) {
    char lower[128];
    lowerCopy(lower, name);
    for (CData* node = g_cdataList; node != nullptr; node = node->next)
        if (node->kind == kind && std::strcmp(node->name, lower) == 0)
            return node;
    auto* node = static_cast<CData*>(KZ_mem_alloc(sizeof(CData), "CData"));
    if (node == nullptr)
        return nullptr;
    *node = CData{};
    node->kind = kind;
    std::memcpy(node->name, lower, sizeof lower);
    node->next = g_cdataList;
    g_cdataList = node;
    return node;
}

bool CData::acquire() {
    // Counted before the load and kept when it fails, so a failed acquire still needs its release;
    // a later acquire tries the load again.
    ++refCount;
    if (data != nullptr)
        return true;
    uint32_t size = 0;
    data = static_cast<uint8_t*>(loadFileBlock(name, 0, FILE_COUNT_REST, &size, "CData.Data"));
    dataSize = data != nullptr ? size : 0;
    return data != nullptr;
}

void CData::release() {
    if (refCount == 0)
        return;
    if (--refCount == 0) {
        KZ_mem_free(data);
        data = nullptr;
        dataSize = 0;
    }
}

void CData::freeUnreferenced() {
    // link addresses the pointer that leads to the node, so the head and inner nodes are unlinked
    // alike.
    CData** link = &g_cdataList;
    while (*link != nullptr) {
        CData* node = *link;
        if (node->refCount != 0) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        KZ_mem_free(node->data);
        KZ_mem_free(node);
    }
}

void CData::resolveOffsets(const uint8_t** pointers, uint32_t first, int32_t count) const {
    if (kind != CDATA_OFFSET_TABLE || data == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        // Computed in 64 bits because first * 4 could wrap: 0x40000000 * 4 is 0 in 32 bits and
        // would pass the bounds check.
        uint64_t at = (uint64_t{first} + static_cast<uint64_t>(i)) * 4;
        if (at + 4 > dataSize) {
            pointers[i] = nullptr;
            continue;
        }
        const uint32_t offset = loadU32LE(data + at);
        pointers[i] = offset < dataSize ? data + offset : nullptr;
    }
}
