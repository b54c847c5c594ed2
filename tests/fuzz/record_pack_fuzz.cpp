// Fuzz target of the record pack loaders, for packs stored plain and packed with gzip: the whole
// load, reading single records, and loading wanted records from an open stream. Each must refuse
// the pack or hand out records that lie inside what it loaded, in order and with their sizes.
//
// The input is a pack input (see fuzz_folder.h).
#include "tests/fuzz/fuzz_folder.h"

#include "engine/data/data.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr char PACK_NAME[] = "records.rs2";
// Records read one by one and by the wanted list: the first few, and a few past any real count.
constexpr int32_t RECORDS_READ = 8;
constexpr int32_t READ_INDICES[] = {-1, 0, 1, 2, 7, 1000, INT32_MAX};
constexpr int32_t RECORD_BUFFER_SIZE = 256;

void fuzzWholeLoad() {
    uint32_t count = 0;
    uint8_t** block = KZ_rs2_load(PACK_NAME, &count);
    if (block == nullptr)
        return;
    const auto* begin = reinterpret_cast<const uint8_t*>(block);
    const auto* end = begin + KZ_mem_size(block);
    for (uint32_t i = 0; i <= count; ++i) {
        if (block[i] < begin || block[i] > end || (i > 0 && block[i] < block[i - 1]))
            std::abort();
    }
    KZ_mem_free(block);
}

void fuzzRecordReads() {
    for (int32_t index : READ_INDICES) {
        // One byte past the capacity catches a read that writes more than it may.
        uint8_t buffer[RECORD_BUFFER_SIZE + 1];
        buffer[RECORD_BUFFER_SIZE] = 0xA5;
        const int32_t got = KZ_rs2_readRecord(PACK_NAME, index, buffer, RECORD_BUFFER_SIZE);
        if (got < 0 || got > RECORD_BUFFER_SIZE || buffer[RECORD_BUFFER_SIZE] != 0xA5)
            std::abort();
    }
}

void fuzzWantedRecords() {
    ResourceStream stream;
    if (KZ_file_open(PACK_NAME, stream, FILE_OPEN_QUIET) == 0)
        return;
    uint8_t* records[RECORDS_READ] = {};
    const uint8_t wanted[RECORDS_READ] = {1, 0, 1, 1, 0, 1, 1, 1};
    if (KZ_rs2_loadRecords(stream, records, wanted, RECORDS_READ) != 0) {
        for (int32_t i = 0; i < RECORDS_READ; ++i) {
            if (records[i] != nullptr && wanted[i] == 0)
                std::abort();
        }
    }
    for (uint8_t* record : records) {
        if (record != nullptr) {
            // Touches the whole record: the sanitizer catches a size that the block does not have.
            volatile uint8_t last = record[KZ_mem_size(record) - 1];
            (void)last;
        }
        KZ_mem_free(record);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearFuzzFolder();
    const std::vector<uint8_t> file = packInputBytes(data, size);
    if (writeFuzzFile(PACK_NAME, file.data(), file.size()).empty())
        std::abort();
    unmountAll();
    if (mountDirectory((fuzzFolder() + "/").c_str(), "") == 0)
        std::abort();
    fuzzWholeLoad();
    fuzzRecordReads();
    fuzzWantedRecords();
    unmountAll();
    return 0;
}
