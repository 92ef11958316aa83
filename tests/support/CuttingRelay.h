#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace tests::support {

// A TCP relay on 127.0.0.1 and a free port in front of a server on 127.0.0.1:targetPort. Each
// connection passes through both ways until the client has sent `marker`; the relay then calls
// `onCut` (a test stops the server there), closes that connection and every later one. The
// server never receives the read that completed the marker, so a request is cut at a known byte
// and not at whatever moment a test's signal happens to land. `onCut` runs on a relay thread,
// once; read what it touched only after Cut() has said true.
class CuttingRelay {
public:
    CuttingRelay(int targetPort, std::string marker, std::function<void()> onCut)
        : target_(targetPort), marker_(std::move(marker)), onCut_(std::move(onCut)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        accepter_ = std::thread([this] { Accept(); });
    }
    ~CuttingRelay() {
        stopping_ = true;
        if (accepter_.joinable()) accepter_.join();
        for (std::thread& t : pipes_) t.join();
        if (listen_ >= 0) ::close(listen_);
    }
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    // The base address, as the game's setting takes it; port 0 when the relay could not listen.
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool Cut() const { return cut_; }

private:
    static constexpr int kPollMs = 20;

    void Accept() {
        while (!stopping_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0) continue;
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            if (cut_) {
                ::close(client);
                continue;
            }
            pipes_.emplace_back([this, client] { Pipe(client); });
        }
    }

    int ConnectToTarget() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(target_));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }

    // Passes bytes between the client and a connection of its own to the server until either
    // closes, the relay stops, or the client's bytes so far hold the marker.
    void Pipe(int client) {
        const int server = ConnectToTarget();
        std::string sent;  // what the client has sent on this connection
        while (server >= 0 && !stopping_) {
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, kPollMs) <= 0) continue;
            char buffer[16384];
            if (p[0].revents) {
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                sent.append(buffer, static_cast<std::size_t>(n));
                if (sent.find(marker_) != std::string::npos) {
                    CutOnce();
                    break;
                }
                if (!WriteAll(server, buffer, n)) break;
            }
            if (p[1].revents) {
                const ssize_t n = ::read(server, buffer, sizeof buffer);
                if (n <= 0 || !WriteAll(client, buffer, n)) break;
            }
        }
        if (server >= 0) ::close(server);
        ::close(client);
    }

    void CutOnce() {
        std::call_once(cutOnce_, [this] {
            if (onCut_) onCut_();
            cut_ = true;
        });
    }

    static bool WriteAll(int fd, const char* data, ssize_t n) {
        while (n > 0) {
            const ssize_t w = ::send(fd, data, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            if (w <= 0) return false;
            data += w;
            n -= w;
        }
        return true;
    }

    int target_;
    std::string marker_;
    std::function<void()> onCut_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cut_{false};
    std::once_flag cutOnce_;
    std::thread accepter_;
    std::list<std::thread> pipes_;  // touched by the accepting thread, then by the destructor
};

}  // namespace tests::support
