// Writing a 200-record building file to a stream and reading it back, against
// the least any reader that hands out owning strings must do: building the
// same 200 strings from the file's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "format/ElementRecord.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"

using namespace format;

namespace {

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

    // Where each record's text lies in the file.
    std::vector<std::string_view> texts;
    for (const StringArray::Present& record : records.PresentEntries()) {
        const std::size_t at = bytes.find(*record.text);
        texts.push_back(std::string_view(bytes).substr(at, record.text->size()));
    }
    const double floorNs = NanosPerCall([&] {
        std::vector<std::string> built;
        built.reserve(texts.size());
        for (std::string_view text : texts) built.emplace_back(text);
        benchmark::DoNotOptimize(built.data());
        benchmark::ClobberMemory();
    });
    const double writeNs = NanosPerCall([&] {
        std::string written = NrbfWriter::Write(records);
        benchmark::DoNotOptimize(written.data());
    });
    const double readNs = NanosPerCall([&] {
        StringArray read = NrbfReader::ReadStringArray(bytes);
        benchmark::DoNotOptimize(read.PresentEntries().data());
    });
    const double writeReadNs = NanosPerCall([&] {
        StringArray read = NrbfReader::ReadStringArray(NrbfWriter::Write(records));
        benchmark::DoNotOptimize(read.PresentEntries().data());
    });

    std::printf("building file: 200 records, %zu bytes\n", bytes.size());
    std::printf("200 owning strings:   %9.2f us\n", floorNs / 1000);
    std::printf("write:                %9.2f us\n", writeNs / 1000);
    std::printf("read:                 %9.2f us\n", readNs / 1000);
    std::printf("write and read back:  %9.2f us\n", writeReadNs / 1000);
    std::printf("ratio: nrbf write-read-vs-allocation-floor %.2f (target 2.0)\n",
                writeReadNs / floorNs);
    return 0;
}
