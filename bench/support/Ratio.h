#pragma once
// Runs registered Google Benchmark cases and prints the comparisons the project tracks, one line
// each: "ratio: <what> <value> (target <target>)".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Keeps the real time per iteration of every finished run, by benchmark name.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // No colour codes: the summary lines must start the line they are on.
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds[r.benchmark_name()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    double Get(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> seconds;
};

struct Comparison {
    std::string what;
    std::string measured;  // benchmark name
    std::string baseline;  // benchmark name
    double target;
};

// Returns non-zero when a comparison could not be made.
inline int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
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
        std::printf("ratio: %s %.3f (target %g)\n", c.what.c_str(), m / b, c.target);
    }
    benchmark::Shutdown();
    return status;
}

}  // namespace bench_support
