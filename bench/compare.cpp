/*
 * Turns finished benchmark runs into ours/peer ratios. RunComparisons starts the library and runs
 * the registered rows with a RatioReporter, which receives batches of runs through ReportRuns and
 * a last call to Finalize. ReportRuns remembers our times in ours_ and divides them by the peers'
 * times, so a peer reported before ours gets no ratio. The results gather in single_ or medians_,
 * from which Finalize prints the table.
 */
#include "compare.h"

#include <cstdio>
#include <ostream>

namespace bench {
namespace {

struct RowName {
    std::string subject;
    std::string impl;
};

RowName Split(const std::string &functionName)
{
    size_t slash = functionName.find('/');
    if (slash == std::string::npos) {
        // A name without a slash counts as ours: "foo" gives {"foo", "ours"}.
        return {functionName, kOurs};
    }
    return {functionName.substr(0, slash), functionName.substr(slash + 1)};
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    std::vector<Run> shown = runs;
    for (Run &run : shown) {
        // Failed runs and aggregates other than the median get no ratio but are still printed
        // below.
        if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) {
            continue;
        }
        RowName name = Split(run.run_name.function_name);
        // The aggregate name, empty for a plain run, keeps medians from being compared with single
        // runs.
        std::string key = name.subject + "/" + run.run_name.args + "/" + run.aggregate_name;
        double time = run.GetAdjustedRealTime();
        if (name.impl == kOurs) {
            ours_[key] = time;
            continue;
        }
        auto ours = ours_.find(key);
        if (ours == ours_.end() || time <= 0) {
            continue;
        }
        run.counters["ours/peer"] = benchmark::Counter(ours->second / time);
        Row row{name.subject, run.run_name.args, name.impl, ours->second, time, GetTimeUnitString(run.time_unit)};
        (run.run_type == Run::RT_Aggregate ? medians_ : single_).push_back(row);
    }
    ConsoleReporter::ReportRuns(shown);
}

void RatioReporter::Finalize()
{
    std::ostream &out = GetOutputStream();
    // With repetitions single_ holds the separate runs too, so the medians win whenever there are
    // any.
    const std::vector<Row> &rows = medians_.empty() ? single_ : medians_;
    char line[160];
    std::snprintf(line, sizeof line, "\n%-18s %7s %12s  %-16s %12s %10s\n", "function", "size", "ours", "peer",
                  "peer time", "ours/peer");
    out << line;
    for (const Row &row : rows) {
        std::snprintf(line, sizeof line, "%-18s %7s %9.2f %-2s  %-16s %9.2f %-2s %10.3f\n", row.subject.c_str(),
                      row.size.c_str(), row.ours, row.unit, row.impl.c_str(), row.peer, row.unit, row.ours / row.peer);
        out << line;
    }
    ConsoleReporter::Finalize();
}

int RunComparisons(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
