#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "server/HttpSession.h"

namespace server {

// The files of one folder (the browser build's page) served at "/" beside the exchange. Only the
// names a listing of the folder found are served: a request names one of them ("/" is
// index.html) or gets 404, so no request path is ever joined to the folder. Sub-folders, hidden
// files and links are never listed.
//
// Each answer carries its content type, an ETag and Last-Modified (a matching If-None-Match or
// If-Modified-Since gets 304), and how long it may be kept: names holding a build hash
// ("name-0123456789ab.ext") for good, everything else revalidated each time. A file with a ".gz"
// copy beside it is sent compressed to a client that accepts gzip.
class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path folder);

    // The answer for a GET of `path` (percent-decoded, without the query).
    HttpAnswer Serve(const HttpSession::Request& request, std::string_view path);

    // The content type for a file name, by its extension.
    static std::string_view ContentType(std::string_view fileName);
    // True for names that hold a build hash and so never change.
    static bool IsHashedName(std::string_view fileName);
    // True when an Accept-Encoding value accepts gzip (and does not give it q=0).
    static bool AcceptsGzip(std::string_view acceptEncoding);

private:
    // The listed name equal to `name`; the listing is taken again when a name is missing (a new
    // build) at most once a second. Sizes and dates are read afresh for every answer.
    std::optional<std::string> Find(std::string_view name);
    void List();

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::set<std::string, std::less<>> files_;
    std::chrono::steady_clock::time_point listed_{};
};

}  // namespace server
