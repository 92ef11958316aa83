#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace tests::support {

// A TCP port of 127.0.0.1 that was free a moment ago (the system picks it, or port when that one
// was free); 0 when none could be had. Another process may take it before the caller binds it:
// callers that can, bind port 0.
inline int FreePort(int port = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof a;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    return bound ? ntohs(a.sin_port) : 0;
}

// A free port of 127.0.0.1 below the system's range of passing ports, so that neither an outgoing
// connection nor a bind of port 0 is ever given it: for a server that stops and must come back
// on the same port. Only another caller of this can take it; 0 when none could be had.
inline int SteadyPort() {
    int firstPassing = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstPassing;
    const int lowest = 10000;
    if (firstPassing <= lowest + 1) return FreePort();
    std::minstd_rand pick(static_cast<unsigned>(::getpid()) ^ std::random_device{}());
    std::uniform_int_distribution<int> in(lowest, firstPassing - 1);
    for (int attempt = 0; attempt < 100; ++attempt)
        if (const int port = FreePort(in(pick)); port != 0) return port;
    return 0;
}

}  // namespace tests::support
