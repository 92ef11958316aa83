// GETs of one building file from topple-server and from Debian's nginx serving
// the same folder, both on 127.0.0.1, driven by the same wrk run settings in
// one process. The ratio is topple-server's time for the same number of GETs
// over nginx's (nginx requests per second over ours).
#include <arpa/inet.h>
#include <fcntl.h>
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

namespace {

const char* kNginx = "/usr/sbin/nginx";
const char* kWrk = "/usr/bin/wrk";
const int kConnections = 8;
const int kWrkThreads = 2;
const int kSeconds = 3;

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

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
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

// Requests per second of one wrk run, or empty when the run failed or saw
// anything but 200 answers.
std::optional<double> Wrk(const std::string& url, int seconds, const std::string& outputPath) {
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
    const std::size_t at = out.find("Requests/sec:");
    if (at == std::string::npos) return std::nullopt;
    return std::stod(out.substr(at + 13));
}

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
    const int nginxPort = FreePort();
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
        double ours = 0, theirs = 0;
        bool ok = true;
        for (int round = 0; round < 2 && ok; ++round) {
            std::optional<double> a = Wrk(ourUrl, kSeconds, temp + "/wrk.out");
            std::optional<double> b = Wrk(nginxUrl, kSeconds, temp + "/wrk.out");
            ok = a && b;
            if (ok) {
                ours = std::max(ours, *a);
                theirs = std::max(theirs, *b);
            }
        }
        if (!ok || ours <= 0 || theirs <= 0) {
            std::fprintf(stderr, "bench_server_vs_nginx: a wrk run failed\n");
            status = 1;
        } else {
            std::printf(
                "GET of a %zu-byte building file, %d connections, wrk -t %d, best of 2 x %d s\n",
                building.size(), kConnections, kWrkThreads, kSeconds);
            std::printf("topple-server: %10.0f requests/s (%.1f us each)\n", ours, 1e6 / ours);
            std::printf("nginx:         %10.0f requests/s (%.1f us each)\n", theirs, 1e6 / theirs);
            std::printf("ratio: server get-time-vs-nginx %.2f (target 1.25)\n", theirs / ours);
        }
    }
    Stop(server, SIGTERM);
    Stop(nginx, SIGQUIT);
    std::error_code ignored;
    std::filesystem::remove_all(temp, ignored);
    return status;
}
