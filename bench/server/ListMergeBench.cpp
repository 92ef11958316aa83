// Merging a 1,000-name upload into the shared name list: time per merged name
// with 135,000 names stored against with 1,000 stored. A merge that looks each
// name up in the whole list grows with the list; one that keeps an index of
// the stored names does not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "server/NameIndex.h"

using format::StringList;
using server::NameIndex;

namespace {

StringList Numbered(const std::string& stem, int count) {
    StringList list;
    for (int i = 0; i < count; ++i) list.Add(stem + std::to_string(i));
    return list;
}

// Nanoseconds per merged name: the best of several merges of a fresh upload,
// each into a fresh copy of the stored list (the copy is not timed).
double NanosPerName(int stored) {
    const StringList base = Numbered("Stored house ", stored);
    const StringList upload = Numbered("New house ", 1000);
    double best = 1e300;
    for (int trial = 0; trial < 15; ++trial) {
        NameIndex index;
        index.Reset(base);
        std::size_t refused = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::size_t added = index.Merge(upload, refused).size();
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(added);
        if (added != 1000) return -1;
        best = std::min(best, took.count() / 1000.0);
    }
    return best;
}

}  // namespace

int main() {
    const double small = NanosPerName(1000);
    const double large = NanosPerName(135000);
    if (small <= 0 || large <= 0) {
        std::printf("bench: server list merge could not be measured\n");
        return 1;
    }
    std::printf("merge of 1,000 new names: %.0f ns per name into 1,000, %.0f ns into 135,000\n",
                small, large);
    std::printf("ratio: server list-merge-per-name-135k-vs-1k %.2f (target 1.5)\n", large / small);
    return 0;
}
