#pragma once
// Instruction counts of parts of a benchmark, taken by callgrind: a count a busy machine cannot
// change. The benchmark runs itself again under `valgrind --tool=callgrind` (RunUnderCallgrind);
// in that run Begin() and End() bracket each part, and Pause() and Resume() leave out what is
// the benchmark's own work. Outside callgrind the brackets cost nothing and count nothing.
#ifdef __EMSCRIPTEN__
// The browser build runs under no valgrind: nothing is counted there.
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#else
#include <valgrind/callgrind.h>
#endif

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/ChildProcess.h"

namespace bench::support::instructions {

// The variable that names the folder the counts are written to, set for the run under callgrind.
inline constexpr const char* kFolderVariable = "TOPPLE_BENCH_CALLGRIND_DIR";

inline bool Counting() {
    return RUNNING_ON_VALGRIND != 0;
}

// From here on the part's count starts from zero.
inline void Begin() {
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}

inline void Pause() {
    CALLGRIND_TOGGLE_COLLECT;
}
inline void Resume() {
    CALLGRIND_TOGGLE_COLLECT;
}

// Ends the part named `name` (letters, digits and dashes, unique in the run): the instructions
// since Begin(), or 0 when they could not be read back.
inline uint64_t End(const std::string& name) {
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    CALLGRIND_STOP_INSTRUMENTATION;
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) return 0;
    // The dump that names the part holds a line "totals: <instructions>" (or "summary: ").
    const std::string trigger = "desc: Trigger: Client Request: " + name;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream in(entry.path());
        std::string line;
        bool ours = false;
        uint64_t total = 0;
        while (std::getline(in, line)) {
            if (line == trigger) ours = true;
            for (const char* key : {"totals: ", "summary: "})
                if (line.rfind(key, 0) == 0)
                    total = std::strtoull(line.c_str() + std::char_traits<char>::length(key),
                                          nullptr, 10);
        }
        if (ours) return total;
    }
    return 0;
}

// Runs `self` with `arguments` under callgrind, counting only inside Begin() and End(); its
// output goes where this process's does. False, with a "bench:" line, when it cannot be run.
inline bool RunUnderCallgrind(const std::string& self, const std::vector<std::string>& arguments) {
#ifdef __EMSCRIPTEN__
    // No valgrind and no child processes in the browser build: nothing to count.
    (void)self;
    (void)arguments;
    std::printf("bench: no instruction counts in the browser build\n");
    return true;
#endif
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("topple-bench-callgrind-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> argv{"valgrind",
                                  "--tool=callgrind",
                                  "--instr-atstart=no",
                                  "--callgrind-out-file=" + (folder / "counts.%p").string(),
                                  "--log-file=" + (folder / "valgrind.log").string(),
                                  self};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::fflush(stdout);
    engine::ChildProcess::Options options;
    options.environment = {{kFolderVariable, folder.string()}};
    engine::ChildProcess child = engine::ChildProcess::Start(argv, options);
    const int code = child.started() ? child.Wait() : -1;
    std::filesystem::remove_all(folder);
    if (code != 0) {
        std::printf(
            "bench: %s under callgrind failed (%s)\n", self.c_str(),
            child.started() ? ("exit " + std::to_string(code)).c_str() : child.error().c_str());
        return false;
    }
    return true;
}

}  // namespace bench::support::instructions
