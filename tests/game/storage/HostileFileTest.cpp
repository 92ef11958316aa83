#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>

#include "ExchangeFixture.h"
#include "engine/ui/Button.h"
#include "tests/engine/net/LocalServer.h"
#include "tests/format/StreamBuilder.h"

// Files a hostile or intercepted server may send (a plain server of the test's own that sends
// whatever it is given), loaded by the game the way a player loads them. Each load runs in a child
// process (this test program again, with the disabled test of the same name), so that its peak
// memory is its own.
namespace {

using engine::Log;

constexpr const char* kChildEnv = "TOPPLE_HOSTILE_CHILD";

// A name list of a few hundred bytes that claims 2147483647 names, all but one absent.
std::string HugeAbsentList() {
    return StreamBuilder()
        .Header()
        .ListClass()
        .Reference(2)
        .Int32(2147483647)  // _size
        .Int32(1)           // _version
        .Array(2, 2147483647)
        .Text(3, "Tower")
        .Byte(14)
        .Int32(2147483646)
        .End()
        .str();
}

// One record and 99,999 references to it: half a megabyte that stands for a hundred thousand
// boxes in one spot.
std::string ReferenceAmplifiedBuilding() {
    StreamBuilder stream;
    stream.Header().Array(1, 100000).Text(2, "Amp|element0|0|0.5|0|1|1|1|1 (Instance)|P");
    for (int i = 1; i < 100000; ++i) stream.Reference(2);
    return stream.End().str();
}

// Four million empty names in 24 MB: each costs the reader far more than its six bytes.
std::string MillionsOfEmptyNames() {
    constexpr int kNames = 4'000'000;
    StreamBuilder stream;
    stream.Header().ListClass().Reference(2).Int32(kNames).Int32(kNames).Array(2, kNames);
    for (int i = 0; i < kNames; ++i) stream.Text(3 + i, "");
    return stream.End().str();
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

class HostileFiles : public ExchangeFixture {
protected:
    // Serves these files under the building server's addresses.
    void Serve(const std::map<std::string, std::string>& files) {
        for (const auto& [name, bytes] : files)
            hostile_.server.Get(
                "/incoming/buildings/" + std::regex_replace(name, std::regex(R"([|.])"), R"(\$&)"),
                [bytes](const httplib::Request&, httplib::Response& res) {
                    res.set_content(bytes, "application/octet-stream");
                });
        hostile_.Start();
        Open(hostile_.Url(""), Device());
    }

    // The child's part: the load, then its cost on one line.
    template <class Load>
    void MeasureInChild(Load load) {
        if (!std::getenv(kChildEnv)) GTEST_SKIP() << "runs as the child of its enabled twin";
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        load();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        std::printf("measured cpu=%.3f wall=%.3f peak-kB=%ld\n", CpuSeconds() - cpuBefore, wall,
                    PeakKilobytes());
        std::fflush(stdout);
    }

    // The parent's part: runs the disabled twin in a child and reads what it measured.
    struct Measured {
        double cpu = -1, wall = -1;
        long peakKb = -1;
    };
    static Measured RunChild(const std::string& test) {
        engine::ChildProcess::Options options;
        options.out = engine::ChildProcess::Output::Capture();
        options.errToOut = true;
        options.environment = {{kChildEnv, "1"}};
        engine::ChildProcess child =
            engine::ChildProcess::Start({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                         "--gtest_filter=HostileFiles.DISABLED_" + test},
                                        options);
        EXPECT_TRUE(child.started()) << child.error();
        const std::optional<int> code = child.WaitFor(std::chrono::seconds(60));
        if (!code) {
            child.Signal(SIGKILL);
            child.Wait();
            ADD_FAILURE() << "the load did not end within 60 s";
            return {};
        }
        EXPECT_EQ(*code, 0) << child.out();
        Measured m;
        std::smatch match;
        const std::string out = child.out();
        if (std::regex_search(
                out, match, std::regex(R"(measured cpu=([0-9.]+) wall=([0-9.]+) peak-kB=(\d+))"))) {
            m.cpu = std::stod(match[1]);
            m.wall = std::stod(match[2]);
            m.peakKb = std::stol(match[3]);
        } else {
            ADD_FAILURE() << "the child measured nothing:\n" << out;
        }
        return m;
    }

    LocalServer hostile_;

    static void ExpectCheap(const Measured& m) {
        EXPECT_GE(m.cpu, 0.0);
        EXPECT_LT(m.cpu, 2.0) << "seconds of processor time for the load";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitizers' shadow memory and quarantine are no measure of the game's memory.
        std::printf("peak %ld kB, not judged under a sanitizer\n", m.peakKb);
#else
        EXPECT_GT(m.peakKb, 0);
        EXPECT_LT(m.peakKb, 200 * 1024) << "peak resident kB of the whole test program";
#endif
    }
};

TEST_F(HostileFiles, DISABLED_AListClaimingBillionsOfAbsentNames) {
    const std::string list = HugeAbsentList();
    ASSERT_LT(list.size(), 256u);
    Serve({{"buildingNameList.bin", list}});
    MeasureInChild([&] {
        ShowOnlineList();
        ASSERT_TRUE(StepUntil([&] { return Log::Contains("Shared buildings listed"); }, 30));
    });
    EXPECT_TRUE(Log::Contains("the name list claims 2147483646 absent names"));
    EXPECT_TRUE(Log::Contains("Shared buildings listed: 0"));
    EXPECT_TRUE(app->FindAllWithTag("buildingButton").empty());
}

TEST_F(HostileFiles, AListClaimingBillionsOfAbsentNamesIsRefusedCheaply) {
    ExpectCheap(RunChild("AListClaimingBillionsOfAbsentNames"));
}

TEST_F(HostileFiles, DISABLED_AListOfMillionsOfEmptyNames) {
    Serve({{"buildingNameList.bin", MillionsOfEmptyNames()}});
    MeasureInChild([&] {
        ShowOnlineList();
        ASSERT_TRUE(StepUntil([&] { return Log::Contains("Shared buildings listed"); }, 30));
    });
    EXPECT_TRUE(Log::Contains("the array holds more than 100000 texts"));
    EXPECT_TRUE(Log::Contains("Shared buildings listed: 0"));
}

TEST_F(HostileFiles, AListOfMillionsOfEmptyNamesIsRefusedCheaply) {
    ExpectCheap(RunChild("AListOfMillionsOfEmptyNames"));
}

TEST_F(HostileFiles, DISABLED_ABuildingAmplifiedByReferences) {
    Serve({{"buildingNameList.bin", ListOf({"Amp"})},
           {"building|Amp.bin", ReferenceAmplifiedBuilding()}});
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return app->Find("Shared0") != nullptr; }, 30));
    MeasureInChild([&] {
        app->Find("Shared0")->GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(StepUntil([&] { return Log::Contains("was not loaded"); }, 30));
        // A few frames of physics over whatever was made.
        for (int i = 0; i < 10; ++i) app->StepFrame();
    });
    EXPECT_TRUE(Log::Contains("the array holds more than 1000 texts"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(HostileFiles, ABuildingAmplifiedByReferencesIsRefusedCheaply) {
    ExpectCheap(RunChild("ABuildingAmplifiedByReferences"));
}

}  // namespace
