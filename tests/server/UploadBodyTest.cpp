// How the real server on 127.0.0.1 holds upload bodies: each to its kind's limit as soon as its
// file name says which.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "RawSocket.h"
#include "ServerFixture.h"

namespace {

using namespace std::chrono_literals;
using raw_socket::Connect;
using raw_socket::ReadAll;
using raw_socket::SendAll;
using raw_socket::UploadHead;
using raw_socket::UploadHeaders;

// One chunk of a chunked body.
std::string Chunk(std::string_view bytes) {
    char size[20];
    std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
    return size + std::string(bytes) + "\r\n";
}

using UploadBodies = ServerFixture;

TEST_F(UploadBodies, ABodyNotNamingTheNameListIsHeldToTheBuildingLimit) {
    // Each declares or sends 4 MB: past the building limit (1 MiB), within the list's (16 MiB).
    constexpr std::size_t kDeclared = 4'000'000;
    const std::string form = UploadHead("notes.txt", 0).substr(UploadHeaders(0).size());
    struct Case {
        const char* what;
        std::string request;
        const char* answer;  // empty: none yet, the upload goes on
    };
    const Case cases[] = {
        {"any other file name", UploadHead("notes.txt", kDeclared), "HTTP/1.1 413"},
        {"an empty building name", UploadHead("building|.bin", kDeclared), "HTTP/1.1 413"},
        {"a path", UploadHead("building|a/b.bin", kDeclared), "HTTP/1.1 413"},
        {"a name showing nothing", UploadHead("building|\u3164.bin", kDeclared), "HTTP/1.1 413"},
        {"the list's name and more", UploadHead("buildingNameList.bin.old", kDeclared),
         "HTTP/1.1 413"},
        {"no file name", UploadHead("", kDeclared), "HTTP/1.1 413"},
        {"not a form",
         "POST /incoming/upload.php HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
         "Content-Length: 4000000\r\n\r\n",
         "HTTP/1.1 413"},
        {"chunked, past the limit as it arrives",
         UploadHeaders(std::nullopt) + Chunk(form) + Chunk(std::string(1'200'000, 'c')),
         "HTTP/1.1 413"},
        {"the name list", UploadHead("buildingNameList.bin", kDeclared), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = Connect(server_->Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, c.request + std::string(1000, 'x'), 5s);
        const std::string answer = ReadAll(fd, std::string_view(c.answer).empty() ? 1s : 5s);
        EXPECT_EQ(answer.substr(0, std::string_view(c.answer).size()), c.answer)
            << answer.substr(0, 80);
        if (std::string_view(c.answer).empty()) {
            EXPECT_EQ(answer, "");
        }
        ::close(fd);
    }
}

}  // namespace
