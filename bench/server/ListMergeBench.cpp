// Merging a 1,000-name upload into the shared name list: time per merged name
// with 135,000 names stored against with 1,000 stored. A merge that looks each
// name up in the whole list grows with the list; one that keeps an index of
// the stored names does not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "server/ListUpload.h"
#include "server/NameIndex.h"

using format::StringList;
using server::NameIndex;

namespace {

StringList Numbered(const std::string& stem, int count) {
    StringList list;
    for (int i = 0; i < count; ++i) list.Add(stem + std::to_string(i));
    return list;
}

// Nanoseconds per uploaded name: the best of several merges of an upload as a save sends it
// (the stored list and the most new names an upload may add), each into a fresh copy of the
// stored list (the copy is not timed).
double NanosPerName(int stored) {
    const StringList base = Numbered("Stored house ", stored);
    StringList upload = base;
    const auto fresh = static_cast<int>(server::ListUpload::kMaxNewNames);
    for (int i = 0; i < fresh; ++i) upload.Add("New house " + std::to_string(i));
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
        if (added != static_cast<std::size_t>(fresh)) return -1;
        best = std::min(best, took.count() / upload.Count());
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
    std::printf("merge of a save's list: %.0f ns per name of 1,000, %.0f ns of 135,000\n", small,
                large);
    std::printf("ratio: server list-merge-per-name-135k-vs-1k %.2f (target 1.5)\n", large / small);
    return 0;
}
