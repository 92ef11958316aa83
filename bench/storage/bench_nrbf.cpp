// Writing a 200-record building file to a stream and reading it back, against
// copying the same bytes with memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/storage/ElementRecord.h"
#include "game/storage/NrbfReader.h"
#include "game/storage/NrbfWriter.h"

using namespace topple;

namespace {

// Times the building file's write, read and round trip against a plain copy of its bytes, and
// prints each time and one ratio. The records built here are encoded once; main first checks that
// those bytes decode to equal records, then hands each operation to NanosPerCall as a lambda.
// Record 130 lies at x = 9 - 5 = 4, y = 0.5 + 1 = 1.5 and z = 0 - 5 = -5.
StringArray TwoHundredRecords() {
    StringArray records;
    for (int i = 0; i < 200; ++i) {
        ElementRecord r;
        r.buildingName = "Bench House";
        r.index = i;
        r.position = {static_cast<float>(i % 11) - 5.0f, 0.5f + static_cast<float>(i / 121),
                      static_cast<float>((i / 11) % 11) * 1.0001f - 5.0f};
        r.size = {1, 1, i % 3 == 0 ? 2.0f : 1.0f};
        r.materialName = std::to_string(i % 4 + 1) + " (Instance)";
        r.userName = "Player1";
        records.push_back(r.ToFileForm());
    }
    return records;
}

// Nanoseconds per call: the best of several timed batches.
template <class Fn>
double NanosPerCall(Fn fn) {
    using Clock = std::chrono::steady_clock;
    std::size_t batch = 1;
    // A call of 1 us stops at 32768 calls, since 16384 take only about 16 ms; short calls thus
    // outweigh the clock's own cost.
    for (;;) {  // grow the batch to about 20 ms
        auto start = Clock::now();
        for (std::size_t i = 0; i < batch; ++i) fn();
        if (Clock::now() - start > std::chrono::milliseconds(20)) break;
        batch *= 2;
    }
    double best = 1e300;
    for (int trial = 0; trial < 9; ++trial) {
        auto start = Clock::now();
        for (std::size_t i = 0; i < batch; ++i) fn();
        std::chrono::duration<double, std::nano> took = Clock::now() - start;
        // Interruptions only add time, so the smallest batch average is the least disturbed.
        best = std::min(best, took.count() / static_cast<double>(batch));
    }
    return best;
}

}  // namespace

int main() {
    const StringArray records = TwoHundredRecords();
    const std::string bytes = NrbfWriter::Write(records);
    if (NrbfReader::ReadStringArray(bytes) != records) {
        std::fprintf(stderr, "bench_nrbf: the file does not read back\n");
        return 1;
    }

    // Allocated before timing, so the baseline pays for the copy alone.
    std::vector<char> copy(bytes.size());
    const double copyNs = NanosPerCall([&] {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        // Together with DoNotOptimize this makes the copied bytes count as used; without them the
        // compiler could drop the memcpy.
        benchmark::ClobberMemory();
    });
    const double writeNs = NanosPerCall([&] {
        std::string written = NrbfWriter::Write(records);
        benchmark::DoNotOptimize(written.data());
    });
    const double readNs = NanosPerCall([&] {
        StringArray read = NrbfReader::ReadStringArray(bytes);
        benchmark::DoNotOptimize(read.data());
    });
    const double writeReadNs = NanosPerCall([&] {
        // The written bytes are a temporary that lives until this statement ends, so its release
        // is timed too.
        StringArray read = NrbfReader::ReadStringArray(NrbfWriter::Write(records));
        benchmark::DoNotOptimize(read.data());
    });

    std::printf("building file: 200 records, %zu bytes\n", bytes.size());
    std::printf("memcpy of its bytes:  %9.2f us\n", copyNs / 1000);
    std::printf("write:                %9.2f us\n", writeNs / 1000);
    std::printf("read:                 %9.2f us\n", readNs / 1000);
    std::printf("write and read back:  %9.2f us\n", writeReadNs / 1000);
    // The target is only printed: a higher ratio still exits with 0.
    std::printf("ratio: nrbf write-read-vs-memcpy %.2f (target 10)\n", writeReadNs / copyNs);
    return 0;
}
