#pragma once
// Starts the benchmark library with its runs interleaved in random order, before the command line's
// own options, so that the machine's drift falls on every contestant alike.
#include <benchmark/benchmark.h>

#include <vector>

inline void initializeInterleaved(int argc, char** argv) {
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}
