// Rows of "ours vs peer" comparisons and a reporter that shows the ratio ours/peer.
// A row is named <subject>/<impl>/<size>: subject is our function, impl is "ours" or a peer.
#ifndef BENCH_COMPARE_H
#define BENCH_COMPARE_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline constexpr const char *kOurs = "ours";

// Registers body(state) once per size (state.range(0)). Register ours before its peers: a peer's
// row carries the ratio as soon as ours has been measured at the same size.
template <typename Body>
void AddRows(const std::string &subject, const std::string &impl, std::span<const int64_t> sizes, Body body)
{
    benchmark::internal::Benchmark *rows = benchmark::RegisterBenchmark((subject + "/" + impl).c_str(), body);
    for (int64_t size : sizes) {
        rows->Arg(size);
    }
}

// The console output with a counter "ours/peer" on every peer row, then a table of all ratios.
// With --benchmark_repetitions the table uses the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    struct Row {
        std::string subject;
        std::string size;
        std::string impl;
        double ours;
        double peer;
        const char *unit;
    };
    std::map<std::string, double> ours_; // by subject, size and aggregate
    std::vector<Row> single_;            // from runs without repetitions
    std::vector<Row> medians_;
};

// Initialises the library from the command line and runs every registered row.
int RunComparisons(int argc, char **argv);

} // namespace bench

#endif
