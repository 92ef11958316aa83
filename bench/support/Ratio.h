#pragma once
// Runs registered Google Benchmark cases and prints the comparisons the project tracks, one line
// each: "ratio: <what> <value> (target <target>)". Unless the command line says otherwise, each
// case runs seven times, the cases' runs shuffled among each other so that a slow spell of the
// machine falls on both sides of a ratio, and the median run of each case counts: the fastest
// would pick a lucky one, and luck falls unevenly on two sides.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/Arguments.h"
#include "support/Median.h"

namespace bench::support {

// Keeps the real time per iteration of every run of each benchmark, by name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: the summary lines must start the line they are on.
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double s =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
                seconds[r.run_name.str()].push_back(s);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median run's time (of an even count, the mean of the middle two); 0 when none ran.
    double Get(const std::string& name) const {
        auto it = seconds.find(name);
        if (it == seconds.end() || it->second.empty()) return 0.0;
        return Median(it->second);
    }
    std::map<std::string, std::vector<double>> seconds;
};

struct Comparison {
    std::string what;
    std::string measured;  // benchmark name
    std::string baseline;  // benchmark name
    double target;         // 0: none, the ratio is only reported ("report: <what> <value>")
};

// Returns non-zero when a comparison could not be made.
inline int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    std::vector<char*> args(argv, argv + argc);
    const bool repetitionsGiven = Arguments(argc, argv).Has("--benchmark_repetitions");
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char perRun[] = "--benchmark_min_time=0.2";
    if (!repetitionsGiven) args.insert(args.begin() + 1, {repetitions, interleave, perRun});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    for (const auto& c : comparisons) {
        double m = reporter.Get(c.measured), b = reporter.Get(c.baseline);
        if (m <= 0 || b <= 0) {
            std::printf("bench: %s could not be measured\n", c.what.c_str());
            status = 1;
            continue;
        }
        if (c.target > 0)
            std::printf("ratio: %s %.3f (target %g)\n", c.what.c_str(), m / b, c.target);
        else
            std::printf("report: %s %.3f\n", c.what.c_str(), m / b);
    }
    benchmark::Shutdown();
    return status;
}

}  // namespace bench::support
