// Runs the registered benchmarks with random interleaving on (unless the command line
// turns it off: a later flag wins), so load on a shared machine hits both sides of each
// ours-versus-reference pair alike. False when the command line has unknown arguments.
#pragma once

#include <vector>
#include <benchmark/benchmark.h>

inline bool runInterleaved(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
