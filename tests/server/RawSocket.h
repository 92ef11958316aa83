#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "HttpClient.h"

// Plain sockets to the server, for requests and behaviours no HTTP library would produce:
// dripping bytes, idling, connecting from another loopback address.
namespace raw_socket {

// A connection to 127.0.0.1:port from the loopback address `from`; -1 when it fails.
inline int Connect(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &source.sin_addr);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Everything the server sends until it closes, or until the time is up.
inline std::string ReadAll(int fd, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    std::string got;
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// True when the server has closed the connection (read gives end of file or a reset) within
// the time.
inline bool ClosedWithin(int fd, std::chrono::milliseconds limit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK) <= 0;
}

// The request line and headers of an upload: a form with the boundary "XyZ", of the given
// length or, without one, chunked.
inline std::string UploadHeaders(std::optional<std::size_t> length) {
    return "POST /incoming/upload.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: multipart/form-data; boundary=XyZ\r\n" +
           (length ? "Content-Length: " + std::to_string(*length)
                   : std::string("Transfer-Encoding: chunked")) +
           "\r\n\r\n";
}

inline std::string UploadRequest(const std::string& fileName, const std::string& content) {
    const std::string body =
        HttpClient::MultipartBody("XyZ", {{"theFile", fileName, "application/macbinary", content}});
    return UploadHeaders(body.size()) + body;
}

// An upload declared `declared` bytes long, up to where the file's content begins: the caller
// sends as much of the content as it means to.
inline std::string UploadHead(const std::string& fileName, std::size_t declared) {
    const std::string form =
        HttpClient::MultipartBody("XyZ", {{"theFile", fileName, "application/macbinary", ""}});
    return UploadHeaders(declared) + form.substr(0, form.find("\r\n\r\n") + 4);
}

// Sends all of the bytes unless the server stops taking them for the time; false then, or when
// it closed the connection.
inline bool SendAll(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
    while (!bytes.empty()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace raw_socket
