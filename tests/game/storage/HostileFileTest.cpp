#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "ExchangeFixture.h"
#include "TwinProcess.h"
#include "engine/physics/AddPhysics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "format/NumberFormat.h"
#include "game/editor/ElementTemplates.h"
#include "game/storage/ElementRebuild.h"
#include "tests/engine/net/LocalServer.h"
#include "tests/format/StreamBuilder.h"

// Files a hostile or intercepted server may send (a plain server of the test's own that sends
// whatever it is given), loaded by the game the way a player loads them, in a scene with physics.
// Each load runs in a child process (this test program again, with a disabled test below), so
// that its peak memory is its own; the parent makes the files and serves them, so that none of
// their bytes count in the child.
namespace {

using engine::Log;
using Files = std::map<std::string, std::string>;

constexpr const char* kServerEnv = "TOPPLE_HOSTILE_SERVER";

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

// `count` names of `bytes` bytes each, each starting with its number.
std::string ListOfNames(int count, std::size_t bytes) {
    StreamBuilder stream;
    stream.Header().ListClass().Reference(2).Int32(count).Int32(count).Array(2, count);
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i);
        name.resize(bytes, 'n');
        stream.Text(3 + i, name);
    }
    return stream.End().str();
}

// One record and 99,999 references to it: half a megabyte that stands for a hundred thousand
// boxes in one spot.
std::string ReferenceAmplifiedBuilding() {
    StreamBuilder stream;
    stream.Header().Array(1, 100000).Text(2, "Amp|element0|0|0.5|0|1|1|1|1 (Instance)|P");
    for (int i = 1; i < 100000; ++i) stream.Reference(2);
    return stream.End().str();
}

std::string BuildingOfRecords(int count, const std::function<std::string(int)>& record) {
    format::StringArray records;
    for (int i = 0; i < count; ++i) records.push_back(record(i));
    return format::NrbfWriter::Write(records);
}

std::string Number(float v) {
    return format::NumberFormat::FormatGeneral(v);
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

// A file a hostile server sends, what the child's log must then hold, and the count the case
// bounds: the buttons of a list, the bodies of a building.
struct HostileCase {
    const char* what;
    std::function<std::string()> file;
    std::vector<std::string> logged;
    long count;
};

class HostileFiles : public ExchangeFixture {
protected:
    // The child's start: the build scene with physics, a ground and the grid editor's element
    // templates, its server the one the parent serves. False outside a child.
    bool OpenServed() {
        const char* base = std::getenv(kServerEnv);
        if (!base) return false;
        Open(base, Device());
        engine::AddPhysics(*app);
        game::ElementTemplates::Create(
            game::ElementTemplates::Read(game::ElementTemplates::DefaultPath()));
        engine::Entity& ground = engine::CreatePrimitive(engine::PrimitiveType::Cube, "Ground");
        ground.transform().SetPosition(engine::Vec3(0, -0.5f, 0));
        ground.transform().SetLocalScale(engine::Vec3(1000, 1, 1000));
        return true;
    }

    std::size_t Bodies() const {
        std::size_t n = 0;
        for (const auto& e : app->activeScene().entities())
            if (!e->IsDestroyed() && e->GetComponent<engine::Rigidbody>()) ++n;
        return n;
    }

    // The child's part: the load, then its cost, what it left and its log, cut to short lines.
    template <class Load>
    void Measure(Load load) {
        const double cpuBefore = CpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        load();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        std::printf("measured cpu=%.3f wall=%.3f peak-kB=%ld buttons=%zu bodies=%zu\n",
                    CpuSeconds() - cpuBefore, wall, PeakKilobytes(),
                    app->FindAllWithTag("buildingButton").size(), Bodies());
        for (const engine::LogEntry& line : Log::Captured())
            std::printf("log: %s\n", line.text.substr(0, 200).c_str());
        std::fflush(stdout);
    }

    struct Measured {
        double cpu = -1, wall = -1;
        long peakKb = -1, buttons = -1, bodies = -1;
        std::string out;
        bool Logged(const std::string& text) const { return out.find(text) != std::string::npos; }
    };

    // The parent's part: serves the files, runs the disabled test in a child and reads what it
    // measured.
    static Measured RunChild(const std::string& test, const Files& files) {
        LocalServer hostile;
        for (const auto& [name, bytes] : files)
            hostile.server.Get(
                "/incoming/buildings/" + std::regex_replace(name, std::regex(R"([|.])"), R"(\$&)"),
                [bytes](const httplib::Request&, httplib::Response& res) {
                    res.set_content(bytes, "application/octet-stream");
                });
        hostile.Start();
        engine::ChildProcess child =
            StartTwin("HostileFiles.DISABLED_" + test, {{kServerEnv, hostile.Url("")}});
        EXPECT_TRUE(child.started()) << child.error();
        const std::optional<int> code = child.WaitFor(std::chrono::seconds(60));
        if (!code) {
            child.Signal(SIGKILL);
            child.Wait();
            ADD_FAILURE() << "the load did not end within 60 s";
            return {};
        }
        Measured m;
        m.out = child.out();
        EXPECT_EQ(*code, 0) << m.out;
        std::smatch match;
        if (std::regex_search(m.out, match,
                              std::regex(R"(measured cpu=([0-9.]+) wall=([0-9.]+) peak-kB=(\d+) )"
                                         R"(buttons=(\d+) bodies=(\d+))"))) {
            m.cpu = std::stod(match[1]);
            m.wall = std::stod(match[2]);
            m.peakKb = std::stol(match[3]);
            m.buttons = std::stol(match[4]);
            m.bodies = std::stol(match[5]);
        } else {
            ADD_FAILURE() << "the child measured nothing:\n" << m.out;
        }
        std::printf("  %.3f s of processor time (%.3f s wall), peak %.1f MB\n", m.cpu, m.wall,
                    m.peakKb / 1024.0);
        return m;
    }

    // One case in a child, judged as every case is.
    static Measured RunCase(const HostileCase& c, const std::string& test, const Files& files) {
        std::printf("%s:\n", c.what);
        const Measured m = RunChild(test, files);
        ExpectCheap(m);
        for (const std::string& line : c.logged)
            EXPECT_TRUE(m.Logged(line)) << line << "\n" << m.out;
        return m;
    }

    static void ExpectCheap(const Measured& m) {
        EXPECT_GE(m.cpu, 0.0);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // The sanitizers' shadow memory, quarantine and checks are no measure of the game's
        // memory or speed.
        std::printf("not judged under a sanitizer\n");
#else
        EXPECT_LT(m.cpu, 2.0) << "seconds of processor time for the load";
        EXPECT_GT(m.peakKb, 0);
        EXPECT_LT(m.peakKb, 200 * 1024) << "peak resident kB of the whole test program";
#endif
    }
};

// The online list of whatever the server sends as its name list, open for a few frames.
TEST_F(HostileFiles, DISABLED_ListsTheServedNames) {
    if (!OpenServed()) GTEST_SKIP() << "runs as the child of its enabled twin";
    Measure([&] {
        ShowOnlineList();
        ASSERT_TRUE(StepUntil([&] { return Log::Contains("Shared buildings listed"); }, 30));
        for (int i = 0; i < 10; ++i) app->StepFrame();
    });
}

// A save of one element, whose share downloads the served list and merges its name into it.
TEST_F(HostileFiles, DISABLED_SavesOverTheServedList) {
    if (!OpenServed()) GTEST_SKIP() << "runs as the child of its enabled twin";
    Place(engine::Vec3(0, 0.5f, 0));
    Measure([&] {
        Save("Mine");
        ASSERT_TRUE(Answered(2));
    });
}

TEST_F(HostileFiles, NameListsAreShownOrRefusedCheaply) {
    const HostileCase cases[] = {
        {"a list of a few bytes claiming 2147483647 names",
         HugeAbsentList,
         {"the name list claims 2147483646 absent names", "Shared buildings listed: 0"},
         0},
        {"four million empty names in 24 MB",
         [] { return ListOfNames(4'000'000, 0); },
         {"the array holds more than 100000 texts", "Shared buildings listed: 0"},
         0},
        {"one name of 60 MB",
         [] { return ListOfNames(1, 60u << 20); },
         {"Shared buildings listed: 0"},
         0},
        {"100,000 names of 240 bytes", [] { return ListOfNames(100'000, 240); }, {}, 40},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Files served = {{"buildingNameList.bin", c.file()}};
        EXPECT_LE(RunCase(c, "ListsTheServedNames", served).buttons, c.count);
        std::printf("  merged on a save:\n");
        ExpectCheap(RunChild("SavesOverTheServedList", served));
    }
}

// A press on the first name of the served list, then some frames of physics over what it built.
TEST_F(HostileFiles, DISABLED_LoadsTheServedBuilding) {
    if (!OpenServed()) GTEST_SKIP() << "runs as the child of its enabled twin";
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return app->Find("Shared0") != nullptr; }, 30));
    Measure([&] {
        app->Find("Shared0")->GetComponent<engine::Button>()->Click();
        ASSERT_TRUE(StepUntil(
            [&] {
                return Log::Contains("was not loaded") ||
                       Log::Contains("Loaded the shared building");
            },
            30));
        for (int i = 0; i < 30; ++i) app->StepFrame();
    });
}

TEST_F(HostileFiles, BuildingsAreLoadedOrRefusedCheaply) {
    const HostileCase cases[] = {
        {"one record and 99,999 references to it",
         ReferenceAmplifiedBuilding,
         {"the array holds more than 1000 texts"},
         0},
        {"1,000 boxes 0.01 thick in one spot",
         [] {
             return BuildingOfRecords(1000, [](int i) {
                 return "T|element" + std::to_string(i) + "|0|0.5|0|1|0.01|1|1 (Instance)|P";
             });
         },
         {"was not loaded: record 0: "},
         0},
        {"1,000 records of the cube template in one spot, each claiming to be 0.001 across",
         [] {
             return BuildingOfRecords(1000, [](int i) {
                 return "T|element" + std::to_string(i) +
                        "|0|0.5|0|0.001|0.001|0.001|1 (Instance)|P|cube|1|1|1|1|0|0|0";
             });
         },
         {"Element 999 of the building is left out", "Loaded the shared building"},
         1},
        {"500 sticks 250 long under 500 across them, each touching all 500",
         [] {
             return BuildingOfRecords(1000, [](int i) {
                 const std::string at = Number(0.25f + 0.5f * static_cast<float>(i % 500));
                 return "T|element" + std::to_string(i) + "|" +
                        (i < 500 ? "125|0.25|" + at + "|250|0.5|0.5"
                                 : at + "|0.75|125|0.5|0.5|250") +
                        "|1 (Instance)|P";
             });
         },
         {"was not loaded: record 0: "},
         0},
        // The most pairs elements within the bounds make: a tower of layers of the thinnest
        // and longest, side by side, each layer across the one under it.
        {"1,000 of the longest and thinnest elements laid crosswise in layers",
         [] {
             constexpr float kThin = game::ElementRebuild::kMinSize;
             constexpr float kLong = game::ElementRebuild::kMaxSize;
             const int perLayer = static_cast<int>(kLong / kThin);
             return BuildingOfRecords(1000, [=](int i) {
                 const std::string across = Number(kThin * (0.5f + float(i % perLayer)));
                 const std::string up = Number(kThin * (0.5f + float(i / perLayer)));
                 const std::string middle = Number(kLong / 2), thin = Number(kThin);
                 return "T|element" + std::to_string(i) + "|" +
                        (i / perLayer % 2 == 0 ? middle + "|" + up + "|" + across + "|" +
                                                     Number(kLong) + "|" + thin + "|" + thin
                                               : across + "|" + up + "|" + middle + "|" + thin +
                                                     "|" + thin + "|" + Number(kLong)) +
                        "|1 (Instance)|P";
             });
         },
         {"Loaded the shared building \"Served\": 1000 elements"},
         1000},
        // What a player can build: the most elements, as tightly packed as they go.
        {"1,000 cubes in a block of 10 x 10 x 10",
         [] {
             return BuildingOfRecords(1000, [](int i) {
                 return "T|element" + std::to_string(i) + "|" + Number(float(i % 10)) + "|" +
                        Number(0.5f + float(i / 100)) + "|" + Number(float(i / 10 % 10)) +
                        "|1|1|1|1 (Instance)|P";
             });
         },
         {"Loaded the shared building \"Served\": 1000 elements"},
         1000},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Files served = {{"buildingNameList.bin", ListOf({"Served"})},
                              {"building|Served.bin", c.file()}};
        EXPECT_EQ(RunCase(c, "LoadsTheServedBuilding", served).bodies, c.count);
    }
}

}  // namespace
