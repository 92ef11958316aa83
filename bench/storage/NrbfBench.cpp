// Writing a 200-record building file to a stream and reading it back, against
// the least any reader that hands out owning strings must do: building the
// same 200 strings from the file's bytes. The cases take turns in rounds
// (support/Ratio.h) and the median round's ratio counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "format/ElementRecord.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "support/Ratio.h"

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

// The file and where each record's text lies in it, made once for every case.
struct Fixture {
    StringArray records = TwoHundredRecords();
    std::string bytes = NrbfWriter::Write(records);
    std::vector<std::string_view> texts;
    Fixture() {
        for (const StringArray::Present& record : records.PresentEntries()) {
            const std::size_t at = bytes.find(*record.text);
            texts.push_back(std::string_view(bytes).substr(at, record.text->size()));
        }
    }
};
const Fixture& File() {
    static const Fixture fixture;
    return fixture;
}

void OwningStrings(benchmark::State& state) {
    const Fixture& f = File();
    for (auto _ : state) {
        std::vector<std::string> built;
        built.reserve(f.texts.size());
        for (std::string_view text : f.texts) built.emplace_back(text);
        benchmark::DoNotOptimize(built.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OwningStrings);

void Write(benchmark::State& state) {
    const Fixture& f = File();
    for (auto _ : state) {
        std::string written = NrbfWriter::Write(f.records);
        benchmark::DoNotOptimize(written.data());
    }
}
BENCHMARK(Write);

void Read(benchmark::State& state) {
    const Fixture& f = File();
    for (auto _ : state) {
        StringArray read = NrbfReader::ReadStringArray(f.bytes);
        benchmark::DoNotOptimize(read.PresentEntries().data());
    }
}
BENCHMARK(Read);

void WriteRead(benchmark::State& state) {
    const Fixture& f = File();
    for (auto _ : state) {
        StringArray read = NrbfReader::ReadStringArray(NrbfWriter::Write(f.records));
        benchmark::DoNotOptimize(read.PresentEntries().data());
    }
}
BENCHMARK(WriteRead);

}  // namespace

int main(int argc, char** argv) {
    const Fixture& f = File();
    if (NrbfReader::ReadStringArray(f.bytes) != f.records) {
        std::fprintf(stderr, "bench_nrbf: the file does not read back\n");
        return 1;
    }
    std::printf("building file: 200 records, %zu bytes\n", f.bytes.size());
    return bench::support::RunAndCompare(
        argc, argv,
        {{"nrbf write-read-vs-allocation-floor", "WriteRead", "OwningStrings", 2.0},
         {"nrbf write-vs-allocation-floor", "Write", "OwningStrings", 0},
         {"nrbf read-vs-allocation-floor", "Read", "OwningStrings", 0}});
}
