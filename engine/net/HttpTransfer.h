#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One part of a multipart form upload.
struct FormFile {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::vector<uint8_t> bytes;
};

// What the worker thread needs to run one transfer; a copy, so it never touches the request.
struct HttpJob {
    uint64_t id = 0;
    std::string url;
    std::string userAgent;
    bool postForm = false;
    FormFile form;
    long connectTimeoutMs = 0;
    long timeoutMs = 0;
};

// What comes back from the worker thread.
struct HttpOutcome {
    uint64_t id = 0;
    long status = 0;
    std::vector<uint8_t> body;
    std::string error;  // empty on success
};

}  // namespace engine
