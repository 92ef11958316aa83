// The PostgreSQL store against the folder store, both behind topple-server on 127.0.0.1, the
// database a durable cluster of the benchmark's own:
// - GETs of the name list with 100,000 names stored (the newest 50,000 served), driven by wrk with
//   the same settings (PostgreSQL's time for the same number of GETs over the folder store's);
// - one building upload at a time over a kept-alive connection (the time of one upload, PostgreSQL
//   over the folder store);
// - uploads from twelve clients at once to one server and spread over three servers on the same
//   database (uploads per second; the database's share of the cost shows here).
// The servers take any number of uploads a minute from the one address all clients share here.
#include <curl/curl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "engine/core/ChildProcess.h"
#include "format/Exchange.h"
#include "format/NrbfWriter.h"
#include "support/PgCluster.h"
#include "tests/format/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kWrk = "/usr/bin/wrk";
constexpr int kListNames = 100000;
constexpr int kNewNamesPerUpload = 16;  // the most one list upload may add

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// One client with one kept-alive connection.
class Uploader {
public:
    explicit Uploader(const std::string& base) : url_(base + "/incoming/upload.php") {
        curl_ = curl_easy_init();
        curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 30000L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Discard);
        // No "Expect: 100-continue" round trip for larger bodies.
        headers_ = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    }
    ~Uploader() {
        curl_easy_cleanup(curl_);
        curl_slist_free_all(headers_);
    }
    // The HTTP status, 0 when the request failed.
    long Upload(const std::string& fileName, const std::string& bytes) {
        curl_mime* form = curl_mime_init(curl_);
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, "theFile");
        curl_mime_filename(part, fileName.c_str());
        curl_mime_type(part, "application/macbinary");
        curl_mime_data(part, bytes.data(), bytes.size());
        curl_easy_setopt(curl_, CURLOPT_MIMEPOST, form);
        long status = 0;
        if (curl_easy_perform(curl_) == CURLE_OK)
            curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        curl_mime_free(form);
        return status;
    }

private:
    std::string url_;
    CURL* curl_;
    curl_slist* headers_;
};

std::string BenchBuilding(const std::string& name) {
    format::StringArray records;
    for (int i = 0; i < 200; ++i)
        records.push_back(name + "|element" + std::to_string(i) + "|" + std::to_string(i % 11) +
                          "|0.5|" + std::to_string(i / 11) + "|1|1|1|1 (Instance)|Player1");
    return format::NrbfWriter::Write(records);
}

// Requests per second of one wrk run, or empty when it failed or saw other answers than 200.
std::optional<double> Wrk(const std::string& url, int seconds, const std::string& outputPath) {
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::ToFile(outputPath);
    options.errToOut = true;
    engine::ChildProcess wrk = engine::ChildProcess::Start(
        {kWrk, "-t", "2", "-c", "8", "-d", std::to_string(seconds) + "s", url}, options);
    if (!wrk.started() || wrk.Wait() != 0) return std::nullopt;
    const std::string out = ReadFile(outputPath);
    if (out.find("Non-2xx") != std::string::npos || out.find("Socket errors") != std::string::npos)
        return std::nullopt;
    const std::size_t at = out.find("Requests/sec:");
    if (at == std::string::npos) return std::nullopt;
    return std::stod(out.substr(at + 13));
}

// Seconds per upload of one client uploading count buildings one after the other; 0 on a failure.
double UploadTime(const std::string& base, const std::string& stem, int count) {
    Uploader client(base);
    const std::string bytes = BenchBuilding(stem);
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (client.Upload("building|" + stem + std::to_string(i % 50) + ".bin", bytes) != 200)
            return 0;
    return std::chrono::duration<double>(Clock::now() - start).count() / count;
}

// Uploads per second of twelve clients at once, client c on server c % servers; 0 on a failure.
double Throughput(const std::vector<std::string>& bases, const std::string& stem, int perClient) {
    constexpr int kClients = 12;
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            Uploader client(bases[c % bases.size()]);
            const std::string name = stem + std::to_string(c);
            const std::string bytes = BenchBuilding(name);
            for (int i = 0; i < perClient; ++i)
                if (client.Upload("building|" + name + "-" + std::to_string(i % 20) + ".bin",
                                  bytes) != 200)
                    ++failed;
        });
    }
    for (std::thread& t : clients) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return failed == 0 ? kClients * perClient / seconds : 0;
}

struct Servers {
    std::vector<std::unique_ptr<ServerProcess>> running;
    bool Start(const std::string& store, int count, const std::string& logStem) {
        for (int i = 0; i < count; ++i) {
            running.push_back(std::make_unique<ServerProcess>(
                store, logStem + std::to_string(running.size()) + ".log",
                std::vector<std::string>{"--max-uploads-per-minute", "1000000"}));
            if (!running.back()->Start()) {
                std::fprintf(stderr, "bench_server_pg: a server did not start\n%s",
                             running.back()->Log().c_str());
                return false;
            }
        }
        return true;
    }
    std::vector<std::string> Bases() const {
        std::vector<std::string> bases;
        for (const auto& s : running) bases.push_back(s->Url(""));
        return bases;
    }
};

int Fail(const char* what) {
    std::fprintf(stderr, "bench_server_pg: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    if (::access(kWrk, X_OK) != 0) return Fail("/usr/bin/wrk is missing (package wrk)");
    curl_global_init(CURL_GLOBAL_ALL);
    tests::support::PgCluster cluster(true);
    if (!cluster.Running()) return Fail(cluster.Error().c_str());
    TempFolder temp;

    // The same 100,000 names in both: the folder store's list file is laid down before its
    // server starts; the database takes them as players' saves send them, a few at a time.
    format::StringList names;
    for (int i = 0; i < kListNames; ++i) names.Add("Shared building " + std::to_string(i));
    const std::string list = format::NrbfWriter::Write(names);
    std::filesystem::create_directories(temp.Path("data"));
    {
        std::ofstream out(temp.Path("data") + "/" + std::string(format::Exchange::kNameListFile),
                          std::ios::binary);
        out << list;
        if (!out) return Fail("the folder store's name list could not be written");
    }
    Servers folder, pg;
    if (!folder.Start(temp.Path("data"), 1, temp.Path("folder")) ||
        !pg.Start(cluster.Uri(cluster.CreateDatabase()), 3, temp.Path("pg")))
        return Fail("the servers did not start");
    const std::string folderBase = folder.Bases()[0];
    const std::string pgBase = pg.Bases()[0];

    {
        Uploader saves(pgBase);
        for (int first = 0; first < kListNames; first += kNewNamesPerUpload) {
            format::StringList some;
            for (int i = first; i < std::min(first + kNewNamesPerUpload, kListNames); ++i)
                some.Add(names.Items()[std::size_t(i)]);
            if (saves.Upload(std::string(format::Exchange::kNameListFile),
                             format::NrbfWriter::Write(some)) != 200)
                return Fail("a name list upload failed");
        }
    }

    const std::string path = "/incoming/buildings/buildingNameList.bin";
    Wrk(folderBase + path, 1, temp.Path("wrk.out"));  // warm up both
    Wrk(pgBase + path, 1, temp.Path("wrk.out"));
    double folderGets = 0, pgGets = 0;
    for (int round = 0; round < 2; ++round) {
        const std::optional<double> a = Wrk(folderBase + path, 3, temp.Path("wrk.out"));
        const std::optional<double> b = Wrk(pgBase + path, 3, temp.Path("wrk.out"));
        if (!a || !b) return Fail("a wrk run failed");
        folderGets = std::max(folderGets, *a);
        pgGets = std::max(pgGets, *b);
    }
    std::printf("GET of the name list with %d names stored, wrk -t 2 -c 8, best of 2 x 3 s\n",
                kListNames);
    std::printf("folder store:     %8.0f requests/s\n", folderGets);
    std::printf("PostgreSQL store: %8.0f requests/s\n", pgGets);

    // One upload at a time, best of three runs each, the runs taken in turn.
    constexpr int kUploads = 200;
    double folderUpload = 1e9, pgUpload = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double a = UploadTime(folderBase, "Folder", kUploads);
        const double b = UploadTime(pgBase, "Pg", kUploads);
        if (a <= 0 || b <= 0) return Fail("an upload failed");
        folderUpload = std::min(folderUpload, a);
        pgUpload = std::min(pgUpload, b);
    }
    std::printf("one %zu-byte building upload, one client, best of 3 x %d\n",
                BenchBuilding("Pg").size(), kUploads);
    std::printf("folder store:     %8.1f us\n", folderUpload * 1e6);
    std::printf("PostgreSQL store: %8.1f us\n", pgUpload * 1e6);

    constexpr int kPerClient = 100;
    const double one = Throughput({pgBase}, "One", kPerClient);
    const double three = Throughput(pg.Bases(), "Three", kPerClient);
    if (one <= 0 || three <= 0) return Fail("an upload of the throughput runs failed");
    std::printf(
        "12 clients x %d uploads on one database: %.0f uploads/s with 1 server, %.0f "
        "with 3\n",
        kPerClient, one, three);

    std::printf("ratio: server pg-list-get-vs-folder %.2f (target 1.5)\n", folderGets / pgGets);
    std::printf("ratio: server pg-upload-vs-folder %.2f (target 3.0)\n", pgUpload / folderUpload);
    std::printf("report: server pg-uploads-per-s-1-vs-3-servers %.0f %.0f\n", one, three);
    for (auto* servers : {&folder, &pg})
        for (auto& s : servers->running) s->StopWith(SIGTERM);
    return 0;
}
