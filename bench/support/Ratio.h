#pragma once
// Runs registered Google Benchmark cases and prints the comparisons the project tracks, one line
// each: "ratio: <what> <value> (target <target>)". Unless the command line sets repetitions, the
// compared cases run in rounds, each case once a round, the order turned about every round, and
// the median of the rounds' ratios counts: the two sides of a round run one after the other, so
// a slow spell of the machine falls on both. The fastest run would pick a lucky one, and the two
// sides' medians taken apart can come from a slow spell on one side and a quick one on the other.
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
    // The machine's description once, not before every round.
    bool ReportContext(const Context& context) override {
        if (contextShown_) return true;
        contextShown_ = true;
        return ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                const double s =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
                seconds[r.run_name.str()].push_back(s);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median of the rounds' ratios of two benchmarks' times, the i-th run of each making
    // round i; 0 when either did not run or they ran unequal numbers of times.
    double MedianRatio(const std::string& measured, const std::string& baseline) const {
        auto m = seconds.find(measured), b = seconds.find(baseline);
        if (m == seconds.end() || b == seconds.end() || m->second.empty() ||
            m->second.size() != b->second.size())
            return 0.0;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < m->second.size(); ++i) {
            if (!(b->second[i] > 0.0)) return 0.0;
            ratios.push_back(m->second[i] / b->second[i]);
        }
        return Median(ratios);
    }
    std::map<std::string, std::vector<double>> seconds;

private:
    bool contextShown_ = false;
};

struct Comparison {
    std::string what;
    std::string measured;  // benchmark name
    std::string baseline;  // benchmark name
    double target;         // 0: none, the ratio is only reported ("report: <what> <value>")
};

// How many rounds, and how long each case runs in a round: seven rounds of 0.2 s unless told.
// On a busy host a whole run of a case can come out twice as slow as the next run of the same
// case, which sways cases of a microsecond or less the most; they take many short rounds instead
// (`kManyShortRounds`: the editor's frame read 1.27 in one run of seven rounds and 1.76 in the
// next, for the same code).
struct Rounds {
    int count = 7;
    double seconds = 0.2;
};
inline constexpr Rounds kManyShortRounds{25, 0.05};

// Returns non-zero when a comparison could not be made.
inline int RunAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons,
                         Rounds rounds = {}) {
    std::vector<char*> args(argv, argv + argc);
    const bool repetitionsGiven = Arguments(argc, argv).Has("--benchmark_repetitions");
    static char perRun[64];
    std::snprintf(perRun, sizeof perRun, "--benchmark_min_time=%g", rounds.seconds);
    if (!repetitionsGiven) args.insert(args.begin() + 1, perRun);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CollectingReporter reporter;
    if (repetitionsGiven) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        std::vector<std::string> cases;
        for (const auto& c : comparisons)
            for (const std::string& name : {c.measured, c.baseline})
                if (std::find(cases.begin(), cases.end(), name) == cases.end())
                    cases.push_back(name);
        for (int round = 0; round < rounds.count; ++round) {
            for (const std::string& name : cases)
                benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "$");
            std::reverse(cases.begin(), cases.end());
        }
    }
    int status = 0;
    for (const auto& c : comparisons) {
        const double ratio = reporter.MedianRatio(c.measured, c.baseline);
        if (!(ratio > 0.0)) {
            std::printf("bench: %s could not be measured\n", c.what.c_str());
            status = 1;
            continue;
        }
        if (c.target > 0)
            std::printf("ratio: %s %.3f (target %g)\n", c.what.c_str(), ratio, c.target);
        else
            std::printf("report: %s %.3f\n", c.what.c_str(), ratio);
    }
    benchmark::Shutdown();
    return status;
}

}  // namespace bench::support
