// The loader opens the container, indexes its chunks and copies each one that becomes a file through
// the platform's file layer; the reference reads the same chunk bytes from the same container with
// stdio and writes them to the same files, which is the least any unpacking has to do. Both run in the
// same game folder, so they overwrite the same files on the same disk.
#include "bench/exchange/unpack_bench.h"

#include "bench/exchange/bench_missions.h"
#include "bench/exchange/compared_run.h"
#include "engine/file/file_stream.h"
#include "menu/net/mission_loaders.h"
#include "menu/net/mission_unpack.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* LOADER = "single_mission_unpack";
constexpr const char* COPIES = "single_mission_plain_copies";
// The container's name, relative to the game folder the loader runs in.
constexpr const char* CONTAINER_NAME = "BENCH.ksm";
// The most the loader may take against the plain copies.
constexpr double UNPACK_GOAL = 1.5;

// One chunk the loader turns into a file of its own: where its bytes lie in the container.
struct ChunkCopy {
    std::string file; // below "XCHNG/TOGAME"
    long offset = 0;
    size_t size = 0;
};

struct UnpackBench {
    std::string gameFolder;
    std::vector<ChunkCopy> copies;
    size_t containerBytes = 0;
    size_t copiedBytes = 0;
};

UnpackBench g_unpack;

using StdioFile = std::unique_ptr<FILE, decltype(&std::fclose)>;

// The chunks of the container that become files of their own; "map_info" is composed by the loader
// from two chunks and is not a copy.
std::vector<ChunkCopy> chunkCopies(const ContainerFile& container) {
    std::vector<ChunkCopy> copies;
    long offset = static_cast<long>(CONTAINER_HEADER_BYTES);
    for (const ContainerChunk& chunk : container.chunks) {
        offset += static_cast<long>(CHUNK_HEADER_BYTES);
        const char* file = togameFileOfChunk(chunk.name.c_str());
        if (file != nullptr && std::strcmp(file, "map_info") != 0)
            copies.push_back({.file = file, .offset = offset, .size = chunk.data.size()});
        offset += static_cast<long>(chunk.data.size());
    }
    return copies;
}

// Reads every chunk's bytes from the container and writes them to its file: false when a step fails.
bool copyChunksPlainly(const std::vector<ChunkCopy>& copies, std::vector<uint8_t>& buffer) {
    const StdioFile container(std::fopen(CONTAINER_NAME, "rb"), &std::fclose);
    if (!container)
        return false;
    for (const ChunkCopy& copy : copies) {
        buffer.resize(copy.size);
        if (std::fseek(container.get(), copy.offset, SEEK_SET) != 0 ||
            std::fread(buffer.data(), 1, copy.size, container.get()) != copy.size)
            return false;
        const StdioFile target(std::fopen(("XCHNG/TOGAME/" + copy.file).c_str(), "wb"), &std::fclose);
        if (!target || std::fwrite(buffer.data(), 1, copy.size, target.get()) != copy.size)
            return false;
    }
    return true;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The loader's files are the chunks' bytes, and the copies write the very same files.
bool loaderLeavesTheCopiedFiles(const ContainerFile& container) {
    if (loadSingleMission(CONTAINER_NAME, FileStream()) != 1) {
        std::fprintf(stderr, "bench_exchange: the single mission does not unpack\n");
        return false;
    }
    for (const ContainerChunk& chunk : container.chunks) {
        const char* file = togameFileOfChunk(chunk.name.c_str());
        if (file != nullptr && std::strcmp(file, "map_info") != 0 &&
            fileBytes(std::string("XCHNG/TOGAME/") + file) != chunk.data) {
            std::fprintf(stderr, "bench_exchange: %s is not the bytes of %s\n", file, chunk.name.c_str());
            return false;
        }
    }
    std::vector<uint8_t> buffer;
    if (!copyChunksPlainly(g_unpack.copies, buffer)) {
        std::fprintf(stderr, "bench_exchange: the plain copies fail\n");
        return false;
    }
    return true;
}

void unpackWithLoader(benchmark::State& state) {
    WorkingFolder inGame(g_unpack.gameFolder);
    for (auto _ : state) {
        if (loadSingleMission(CONTAINER_NAME, FileStream()) != 1)
            state.SkipWithError("the single mission does not unpack");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_unpack.copiedBytes));
}

void copyPlainly(benchmark::State& state) {
    WorkingFolder inGame(g_unpack.gameFolder);
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        if (!copyChunksPlainly(g_unpack.copies, buffer))
            state.SkipWithError("the plain copies fail");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_unpack.copiedBytes));
}

} // namespace

bool prepareUnpackBench(const ExchangeHost& host) {
    ContainerFile container;
    std::string error;
    if (!makeSingleMission(host.makeGameFolder("single_source"), container, error)) {
        std::fprintf(stderr, "bench_exchange: the single mission cannot be made: %s\n", error.c_str());
        return false;
    }
    g_unpack.gameFolder = host.makeGameFolder("single");
    if (!writeContainer(g_unpack.gameFolder + "/" + CONTAINER_NAME, container, ContainerCompression::PLAIN,
                        error)) {
        std::fprintf(stderr, "bench_exchange: the single mission cannot be written: %s\n", error.c_str());
        return false;
    }
    g_unpack.copies = chunkCopies(container);
    g_unpack.containerBytes = encodeContainer(container).size();
    g_unpack.copiedBytes = 0;
    for (const ChunkCopy& copy : g_unpack.copies)
        g_unpack.copiedBytes += copy.size;
    WorkingFolder inGame(g_unpack.gameFolder);
    return loaderLeavesTheCopiedFiles(container);
}

void registerUnpackBench() {
    runCompared(benchmark::RegisterBenchmark(LOADER, unpackWithLoader));
    runCompared(benchmark::RegisterBenchmark(COPIES, copyPlainly));
}

void reportUnpackBench(const RatioReporter& reporter) {
    const double loader = comparedMilliseconds(reporter, LOADER);
    const double copies = comparedMilliseconds(reporter, COPIES);
    std::printf("\nsingle mission of %d x %d cells: container %zu bytes, %zu chunks copied (%zu bytes)\n",
                BENCH_MAP_SIDE, BENCH_MAP_SIDE, g_unpack.containerBytes, g_unpack.copies.size(),
                g_unpack.copiedBytes);
    if (loader <= 0 || copies <= 0)
        return;
    std::printf("unpack %.2f ms, plain copies %.2f ms: %.2fx the copies (goal at most %.1fx)\n", loader,
                copies, loader / copies, UNPACK_GOAL);
}
