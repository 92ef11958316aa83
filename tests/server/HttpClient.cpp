#include "HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace {

struct CurlSetup {
    CurlSetup() { curl_global_init(CURL_GLOBAL_ALL); }
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

CURL* NewHandle(const std::string& url, HttpResponse& response) {
    static CurlSetup setup;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 20000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    // Keep "|" and the escapes exactly as the test wrote them.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    return curl;
}

void Perform(CURL* curl, HttpResponse& response) {
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    else
        response.error = curl_easy_strerror(code);
    curl_easy_cleanup(curl);
}

std::size_t CollectHeader(char* data, std::size_t size, std::size_t count, void* out) {
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!line.empty()) static_cast<std::vector<std::string>*>(out)->push_back(line);
    return size * count;
}

}  // namespace

std::string HttpResponse::Header(const std::string& name) const {
    for (const std::string& line : headers) {
        const std::size_t colon = line.find(':');
        if (colon != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < colon && same; ++i)
            same = std::tolower(static_cast<unsigned char>(line[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (!same) continue;
        std::size_t start = colon + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        return line.substr(start);
    }
    return {};
}

HttpResponse HttpClient::Get(const std::string& url, const std::vector<std::string>& headers) {
    HttpResponse response;
    CURL* curl = NewHandle(url, response);
    curl_slist* list = nullptr;
    for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    Perform(curl, response);
    curl_slist_free_all(list);
    return response;
}

HttpResponse HttpClient::Get(const std::string& url) {
    HttpResponse response;
    CURL* curl = NewHandle(url, response);
    Perform(curl, response);
    return response;
}

HttpResponse HttpClient::PostForm(const std::string& url, const std::vector<FormPart>& parts) {
    HttpResponse response;
    CURL* curl = NewHandle(url, response);
    curl_mime* mime = curl_mime_init(curl);
    for (const FormPart& p : parts) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, p.field.c_str());
        curl_mime_data(part, p.content.data(), p.content.size());
        if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
        if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    Perform(curl, response);
    curl_mime_free(mime);
    return response;
}

HttpResponse HttpClient::PostRaw(const std::string& url, const std::string& contentType,
                                 const std::string& body) {
    HttpResponse response;
    CURL* curl = NewHandle(url, response);
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    Perform(curl, response);
    curl_slist_free_all(headers);
    return response;
}

std::string HttpClient::MultipartBody(const std::string& boundary,
                                      const std::vector<FormPart>& parts) {
    std::string body;
    for (const FormPart& p : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + p.field + "\"";
        if (!p.fileName.empty()) body += "; filename=\"" + p.fileName + "\"";
        body += "\r\n";
        if (!p.contentType.empty()) body += "Content-Type: " + p.contentType + "\r\n";
        body += "\r\n" + p.content + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}
