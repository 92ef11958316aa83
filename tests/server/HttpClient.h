#pragma once

#include <string>
#include <vector>

// A small libcurl client for the server tests: every request has a timeout.
struct HttpResponse {
    long status = 0;  // 0 when the request failed
    std::string body;
    std::string error;
    std::vector<std::string> headers;  // "Name: value" lines as received

    // The value of a header field (names compare case-blind), empty when absent.
    std::string Header(const std::string& name) const;
};

struct FormPart {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::string content;
};

class HttpClient {
public:
    static HttpResponse Get(const std::string& url);
    // A GET with these request header lines ("Name: value"), bytes exactly as sent back.
    static HttpResponse Get(const std::string& url, const std::vector<std::string>& headers);
    // A multipart form as the game sends it, through libcurl's form support.
    static HttpResponse PostForm(const std::string& url, const std::vector<FormPart>& parts);
    // Any body with any content type, for forms libcurl would not write.
    static HttpResponse PostRaw(const std::string& url, const std::string& contentType,
                                const std::string& body);
    // A multipart body written by hand, file names byte for byte.
    static std::string MultipartBody(const std::string& boundary,
                                     const std::vector<FormPart>& parts);
};
