// GETs of one building file from topple-server and from Debian's nginx serving
// the same folder, both on 127.0.0.1, driven by the same wrk run settings in
// rounds that alternate between the two. Two ratios, each the median over the
// rounds: topple-server's time for the same number of GETs over nginx's (nginx
// requests per second over ours), and the CPU each server process (nginx: its
// master and workers) spends per GET, read from /proc, ours over nginx's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ChildProcess.h"
#include "format/ElementRecord.h"
#include "format/NrbfWriter.h"
#include "support/FreePort.h"

namespace {

const char* kNginx = "/usr/sbin/nginx";
const char* kWrk = "/usr/bin/wrk";
const int kConnections = 8;
const int kWrkThreads = 2;
const int kSeconds = 2;
const int kRounds = 5;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

engine::ChildProcess Spawn(const std::vector<std::string>& args, const std::string& outputPath) {
    engine::ChildProcess::Options options;
    options.out = engine::ChildProcess::Output::ToFile(outputPath);
    options.errToOut = true;
    return engine::ChildProcess::Start(args, options);
}

void Stop(engine::ChildProcess& child, int signal) {
    if (!child.started()) return;
    child.Signal(signal);
    if (!child.WaitFor(std::chrono::seconds(5))) child.Signal(SIGKILL);
    child.Wait();
}

bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

bool WaitUntilAccepting(int port) {
    for (int i = 0; i < 500; ++i) {
        if (Accepts(port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string BenchBuilding() {
    format::StringArray records;
    for (int i = 0; i < 200; ++i) {
        format::ElementRecord r;
        r.buildingName = "Bench";
        r.index = i;
        r.position = {static_cast<float>(i % 11) - 5.0f, 0.5f + static_cast<float>(i / 121),
                      static_cast<float>((i / 11) % 11) - 5.0f};
        r.size = {1, 1, 1};
        r.materialName = "1 (Instance)";
        r.userName = "Player1";
        records.push_back(r.ToFileForm());
    }
    return format::NrbfWriter::Write(records);
}

// What one wrk run did: its requests and how long it ran.
struct Load {
    double requests = 0;
    double seconds = 0;
};

// One wrk run, or empty when it failed or saw anything but 200 answers.
std::optional<Load> Wrk(const std::string& url, int seconds, const std::string& outputPath) {
    engine::ChildProcess wrk =
        Spawn({kWrk, "-t", std::to_string(kWrkThreads), "-c", std::to_string(kConnections), "-d",
               std::to_string(seconds) + "s", url},
              outputPath);
    if (!wrk.started()) return std::nullopt;
    const int code = wrk.Wait();
    const std::string out = ReadFile(outputPath);
    if (code != 0 || out.find("Non-2xx") != std::string::npos ||
        out.find("Socket errors") != std::string::npos) {
        std::fprintf(stderr, "%s", out.c_str());
        return std::nullopt;
    }
    // "  123456 requests in 2.00s, 1.35GB read"
    const std::size_t at = out.find(" requests in ");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t begin = out.find_last_not_of("0123456789", at - 1) + 1;
    Load load;
    load.requests = std::stod(out.substr(begin, at - begin));
    load.seconds = std::stod(out.substr(at + 13));
    if (load.requests <= 0 || load.seconds <= 0) return std::nullopt;
    return load;
}

// The user and system CPU seconds of a process, from /proc/<pid>/stat; -1 when it cannot be read.
double CpuSecondsOf(int pid, int* parent = nullptr) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command name, which is in parentheses and may hold anything.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < stat.size()) {
        std::size_t end = stat.find(' ', at);
        if (end == std::string::npos) end = stat.size();
        fields.push_back(stat.substr(at, end - at));
        at = end + 1;
    }
    // state(3) ppid(4) ... utime(14) stime(15), counted from 1 with pid and name first.
    if (fields.size() < 13) return -1;
    if (parent) *parent = std::stoi(fields[1]);
    const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU seconds of a process and its children (nginx's workers), and how many children.
double TreeCpuSeconds(int pid, int* children = nullptr) {
    double total = CpuSecondsOf(pid);
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        int parent = 0;
        const double seconds = CpuSecondsOf(std::stoi(name), &parent);
        if (parent != pid || seconds < 0) continue;
        total += seconds;
        ++count;
    }
    if (children) *children = count;
    return total;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One server under test: where to send the load, whose CPU counts, and what each round saw.
struct Served {
    std::string url;
    int pid;
    std::vector<double> rates = {};      // requests a second
    std::vector<double> cpuPerGet = {};  // CPU seconds a request

    bool Round(const std::string& wrkOutput) {
        const double before = TreeCpuSeconds(pid);
        const std::optional<Load> load = Wrk(url, kSeconds, wrkOutput);
        const double after = TreeCpuSeconds(pid);
        if (!load || before < 0 || after < before) return false;
        rates.push_back(load->requests / load->seconds);
        cpuPerGet.push_back((after - before) / load->requests);
        return true;
    }
};

}  // namespace

int main() {
    for (const char* tool : {kNginx, kWrk}) {
        if (::access(tool, X_OK) != 0) {
            std::fprintf(
                stderr, "bench_server_vs_nginx: %s is missing (packages nginx-light, wrk)\n", tool);
            return 1;
        }
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "topple-bench-XXXXXX").string();
    const std::string temp = ::mkdtemp(pattern.data());
    const std::string data = temp + "/data";
    std::filesystem::create_directories(data);
    const std::string building = BenchBuilding();
    std::ofstream(data + "/building|Bench.bin", std::ios::binary) << building;

    // topple-server on a free port, reported on its first lines.
    engine::ChildProcess server =
        Spawn({TOPPLE_SERVER_BINARY, "--port", "0", "--data", data}, temp + "/server.log");
    int serverPort = 0;
    for (int i = 0; i < 500 && serverPort == 0; ++i) {
        const std::string log = ReadFile(temp + "/server.log");
        const std::string marker = "listening on http://127.0.0.1:";
        if (std::size_t at = log.find(marker); at != std::string::npos)
            serverPort = std::stoi(log.substr(at + marker.size()));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // nginx with its own configuration, every path inside the temporary folder.
    const int nginxPort = tests::support::FreePort();
    {
        std::ofstream conf(temp + "/nginx.conf");
        if (::geteuid() == 0) conf << "user root;\n";  // workers must read the folder
        conf << "daemon off;\nworker_processes auto;\npid " << temp << "/nginx.pid;\n"
             << "error_log " << temp << "/nginx-error.log;\n"
             << "events { worker_connections 1024; }\n"
             << "http {\n  access_log " << temp << "/nginx-access.log;\n"
             << "  client_body_temp_path " << temp << "/nginx-body;\n"
             << "  proxy_temp_path " << temp << "/nginx-proxy;\n"
             << "  fastcgi_temp_path " << temp << "/nginx-fastcgi;\n"
             << "  uwsgi_temp_path " << temp << "/nginx-uwsgi;\n"
             << "  scgi_temp_path " << temp << "/nginx-scgi;\n"
             << "  default_type application/octet-stream;\n  keepalive_requests 1000;\n"
             << "  server {\n    listen 127.0.0.1:" << nginxPort << ";\n"
             << "    location /incoming/buildings/ { alias " << data << "/; }\n  }\n}\n";
    }
    engine::ChildProcess nginx =
        Spawn({kNginx, "-p", temp, "-e", temp + "/nginx-error.log", "-c", temp + "/nginx.conf"},
              temp + "/nginx.out");

    int status = 0;
    if (!server.started() || serverPort == 0 || !nginx.started() ||
        !WaitUntilAccepting(nginxPort)) {
        std::fprintf(stderr, "bench_server_vs_nginx: a server did not start\n%s%s",
                     ReadFile(temp + "/server.log").c_str(),
                     ReadFile(temp + "/nginx-error.log").c_str());
        status = 1;
    } else {
        const std::string path = "/incoming/buildings/building%7CBench.bin";
        const std::string ourUrl = "http://127.0.0.1:" + std::to_string(serverPort) + path;
        const std::string nginxUrl = "http://127.0.0.1:" + std::to_string(nginxPort) + path;
        Wrk(ourUrl, 1, temp + "/wrk.out");  // warm up both
        Wrk(nginxUrl, 1, temp + "/wrk.out");
        Served ours{ourUrl, server.pid()}, theirs{nginxUrl, nginx.pid()};
        bool ok = true;
        for (int round = 0; round < kRounds && ok; ++round) {
            // Each round the other one goes first, so neither always follows the other's load.
            Served& first = round % 2 == 0 ? ours : theirs;
            Served& second = round % 2 == 0 ? theirs : ours;
            ok = first.Round(temp + "/wrk.out") && second.Round(temp + "/wrk.out");
        }
        if (!ok) {
            std::fprintf(stderr, "bench_server_vs_nginx: a wrk run failed\n");
            status = 1;
        } else {
            int workers = 0;
            TreeCpuSeconds(nginx.pid(), &workers);
            const double ourRate = Median(ours.rates), theirRate = Median(theirs.rates);
            const double ourCpu = Median(ours.cpuPerGet), theirCpu = Median(theirs.cpuPerGet);
            std::printf(
                "GET of a %zu-byte building file, %d connections, wrk -t %d, median of %d "
                "alternated rounds of %d s\n",
                building.size(), kConnections, kWrkThreads, kRounds, kSeconds);
            std::printf("topple-server:          %8.0f requests/s, %5.1f us of CPU each\n", ourRate,
                        ourCpu * 1e6);
            std::printf("nginx (%2d workers):     %8.0f requests/s, %5.1f us of CPU each\n",
                        workers, theirRate, theirCpu * 1e6);
            std::printf("ratio: server get-time-vs-nginx %.2f (target 1.25)\n",
                        theirRate / ourRate);
            std::printf("ratio: server get-cpu-vs-nginx %.2f (target 1.3)\n", ourCpu / theirCpu);
        }
    }
    Stop(server, SIGTERM);
    Stop(nginx, SIGQUIT);
    std::error_code ignored;
    std::filesystem::remove_all(temp, ignored);
    return status;
}
