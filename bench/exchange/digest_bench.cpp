// The file digest of a 4 MB pack against zlib's crc32 of the same bytes: both read from the disk file
// in the same way, and both over the bytes already in memory, so that the table at the end can say how
// much of the digest's time is the reading and how it compares with the cheaper check. Reported only:
// the digest is what peers compare, whatever it costs.
#include "bench/exchange/digest_bench.h"

#include "bench/exchange/compared_run.h"
#include "engine/file/file_stream.h"
#include "menu/net/md5.h"
#include "tools/pack/fzfs_pack_writer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t MEMBER_BYTES = 64 * 1024;
constexpr size_t MEMBER_COUNT = 64; // 4 MB of members
constexpr size_t READ_BYTES = 64 * 1024;

constexpr const char* DIGEST_FILE = "digest_file";
constexpr const char* CRC32_FILE = "crc32_file";
constexpr const char* DIGEST_BYTES = "digest_bytes";
constexpr const char* CRC32_BYTES = "crc32_bytes";

struct PackFile {
    std::string path;
    std::vector<uint8_t> bytes; // the file as it lies on the disk
};

PackFile g_pack;

// Members of bytes that change from byte to byte, so that the pack is about as large as its members.
FzfsPackWriter packOfMembers() {
    FzfsPackWriter writer;
    uint32_t seed = 12345;
    for (size_t member = 0; member < MEMBER_COUNT; ++member) {
        std::vector<uint8_t> bytes(MEMBER_BYTES);
        for (uint8_t& byte : bytes) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(seed >> 16);
        }
        writer.addStored("maps\\part" + std::to_string(member) + ".bin", bytes);
    }
    return writer;
}

void digestFile(benchmark::State& state) {
    FileStream disk;
    Md5 digest;
    for (auto _ : state) {
        if (!digest.digestStream(disk, g_pack.path.c_str()))
            state.SkipWithError("the pack cannot be read");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pack.bytes.size()));
}

void crc32File(benchmark::State& state) {
    std::vector<uint8_t> buffer(READ_BYTES);
    for (auto _ : state) {
        FileStream stream;
        if (!stream.open(g_pack.path.c_str(), OPEN_READ))
            state.SkipWithError("the pack cannot be opened");
        uLong crc = crc32(0L, Z_NULL, 0);
        for (;;) {
            const uint32_t got = stream.readUpTo(buffer.data(), static_cast<uint32_t>(buffer.size()));
            crc = crc32(crc, buffer.data(), got);
            if (got < buffer.size())
                break;
        }
        stream.close();
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pack.bytes.size()));
}

void digestBytes(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = g_pack.bytes;
    for (auto _ : state) {
        Md5 digest;
        size_t at = 0;
        for (; at + MD5_BLOCK_BYTES <= bytes.size(); at += MD5_BLOCK_BYTES)
            digest.transform(Md5Block(bytes.data() + at, MD5_BLOCK_BYTES));
        uint8_t last[MD5_BLOCK_BYTES] = {};
        if (at < bytes.size()) {
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), last);
            digest.transform(Md5Block(last, MD5_BLOCK_BYTES));
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pack.bytes.size()));
}

void crc32Bytes(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = g_pack.bytes;
    for (auto _ : state) {
        uLong crc = crc32(0L, Z_NULL, 0);
        crc = crc32_z(crc, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pack.bytes.size()));
}

} // namespace

bool prepareDigestBench(const std::string& path) {
    g_pack = {path, packOfMembers().bytes()};
    if (!writeBytesToFile(g_pack.path, g_pack.bytes)) {
        std::fprintf(stderr, "bench_exchange: cannot write %s\n", g_pack.path.c_str());
        return false;
    }
    return true;
}

void registerDigestBench() {
    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(DIGEST_FILE, digestFile),
          benchmark::RegisterBenchmark(CRC32_FILE, crc32File),
          benchmark::RegisterBenchmark(DIGEST_BYTES, digestBytes),
          benchmark::RegisterBenchmark(CRC32_BYTES, crc32Bytes)})
        runCompared(registered);
}

void reportDigestBench(const RatioReporter& reporter) {
    auto ms = [&](const char* name) { return comparedMilliseconds(reporter, name); };
    std::printf(
        "\npack of %zu bytes: digest %.2f ms, crc32 %.2f ms from the file; %.2f ms and %.2f ms in memory\n",
        g_pack.bytes.size(), ms(DIGEST_FILE), ms(CRC32_FILE), ms(DIGEST_BYTES), ms(CRC32_BYTES));
    if (ms(CRC32_FILE) > 0 && ms(CRC32_BYTES) > 0)
        std::printf("digest/crc32 %.2f from the file, %.2f in memory (reported, no goal)\n",
                    ms(DIGEST_FILE) / ms(CRC32_FILE), ms(DIGEST_BYTES) / ms(CRC32_BYTES));
}
