/*
 * Answers GET requests from a set of names taken by listing one folder, instead of trying the
 * request path on disk. Serve looks the name up through Find, then takes size and time from the
 * file itself, picks the plain or the gzip copy, builds the headers, and either answers 304 or
 * reads the body. The mutex guards the set and the time it was taken: List must run with it held,
 * while Serve's file work runs without it.
 */
#include "server/StaticFiles.h"

#include <array>
#include <cctype>
#include <ctime>
#include <fstream>
#include <system_error>

namespace server {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

namespace {

constexpr std::string_view kGzipSuffix = ".gz";
constexpr std::size_t kHashLength = 12;

// Names the listing may hold: plain, visible, and short.
bool IsServableName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    // The bytes are compared as unsigned so that UTF-8 letters, whose bytes are 0x80 and up, pass;
    // as signed chars they would be negative and be refused along with spaces and control
    // characters.
    for (unsigned char c : name)
        if (c < 0x21 || c == 0x7F || c == '/' || c == '\\' || c == '%' || c == '"') return false;
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string HttpDate(std::time_t when) {
    std::tm utc{};
    gmtime_r(&when, &utc);
    std::array<char, 64> text{};
    std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text.data();
}

// The seconds since 1970 of an HTTP date in its one preferred form, or none.
std::optional<std::time_t> ParseHttpDate(std::string_view text) {
    // strptime needs a terminated string, which a string_view does not promise, hence the copy.
    // Empty text fails to parse, and so does a date with anything after "GMT". timegm reads the
    // fields as UTC; mktime would apply the server's time zone.
    std::tm tm{};
    const std::string copy(text);
    const char* end = strptime(copy.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (end == nullptr || *end != '\0') return std::nullopt;
    return timegm(&tm);
}

std::time_t UnixSeconds(fs::file_time_type t) {
    return std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
}

std::optional<std::string> ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

HttpAnswer NotFound() {
    return {404, "not found", "text/plain; charset=utf-8", {}, {}};
}

}  // namespace

StaticFiles::StaticFiles(fs::path folder) : folder_(std::move(folder)) {
    std::lock_guard lock(mutex_);
    List();
}

std::string_view StaticFiles::ContentType(std::string_view fileName) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const std::string lower = Lower(fileName);
    for (const auto& [extension, type] : kTypes)
        if (lower.ends_with(extension)) return type;
    return "application/octet-stream";
}

// In "app-0123456789ab.js" the last dot is at 16, the hash starts at 4 and the dash is at 3. A dot
// before position 13 leaves no room for dash and hash; refusing it first keeps the subtractions
// below from wrapping round.
bool StaticFiles::IsHashedName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < kHashLength + 1) return false;
    const std::string_view hash = fileName.substr(dot - kHashLength, kHashLength);
    if (fileName[dot - kHashLength - 1] != '-') return false;
    for (char c : hash)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Items are judged in order until one settles the answer. In "br, gzip;q=0.5" the 5 clears zero,
// so gzip is accepted. "gzip;q=0" refuses at once, but "*;q=0" only moves on, since a later item
// may still name gzip.
bool StaticFiles::AcceptsGzip(std::string_view acceptEncoding) {
    const std::string value = Lower(acceptEncoding);
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        std::string item = value.substr(start, comma - start);
        start = comma + 1;
        std::erase(item, ' ');
        std::erase(item, '\t');
        const std::size_t semicolon = item.find(';');
        const std::string coding = item.substr(0, semicolon);
        if (coding != "gzip" && coding != "*") continue;
        if (semicolon == std::string::npos) return true;
        const std::string params = item.substr(semicolon + 1);
        if (!params.starts_with("q=")) return true;
        // q=0, q=0.0, q=0.000: refused; any other weight accepts.
        const std::string q = params.substr(2);
        bool zero = !q.empty() && q[0] == '0';
        for (std::size_t i = 1; zero && i < q.size(); ++i)
            if (q[i] != '.' && q[i] != '0') zero = false;
        if (!zero) return true;
        if (coding == "gzip") return false;
    }
    return false;
}

// The caller holds mutex_. The time is set before the scan, so a folder that cannot be read leaves
// an empty set and still counts as a listing; misses then do not bring on a scan each.
void StaticFiles::List() {
    files_.clear();
    listed_ = std::chrono::steady_clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A ".gz" copy is left out so that it is reached only through its plain name, with
        // Content-Encoding set.
        if (!IsServableName(name) || name.ends_with(kGzipSuffix)) continue;
        std::error_code statError;
        if (it->is_symlink(statError) || !it->is_regular_file(statError)) continue;
        files_.insert(name);
    }
}

std::optional<std::string> StaticFiles::Find(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end() &&
        std::chrono::steady_clock::now() - listed_ > std::chrono::seconds(1)) {
        List();
        it = files_.find(name);
    }
    if (it == files_.end()) return std::nullopt;
    // Returned as a copy: another thread's List may clear the set once the lock is released.
    return *it;
}

HttpAnswer StaticFiles::Serve(const HttpSession::Request& request, std::string_view path) {
    if (!path.starts_with('/')) return NotFound();
    std::string_view name = path.substr(1);
    if (name.empty()) name = "index.html";
    // One name of the listing, nothing else: "a/b", "..", "%2e%2e%2f..." never match one.
    const std::optional<std::string> found = Find(name);
    if (!found) return NotFound();
    const std::string& fileName = *found;

    // The file as it is now (a build may have replaced it since the listing).
    std::error_code ec;
    const fs::path plain = folder_ / fileName;
    const fs::path compressed = folder_ / (fileName + std::string(kGzipSuffix));
    const bool gzip = AcceptsGzip(request[http::field::accept_encoding]) &&
                      fs::is_regular_file(fs::symlink_status(compressed, ec));
    const fs::path file = gzip ? compressed : plain;
    // Links are not followed here, since a listed name may have become one after the listing. The
    // call also replaces whatever the look for the compressed copy left in ec.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::is_regular_file(status)) return NotFound();
    const std::uintmax_t size = fs::file_size(file, ec);
    const fs::file_time_type written = fs::last_write_time(file, ec);
    if (ec) return NotFound();
    const std::time_t modified = UnixSeconds(written);
    // Size and write time go in as hex, so a 4096-byte file's tag starts with 1000 after the
    // quote. The compressed copy gets its own ending because its bytes differ from the plain
    // file's.
    char tag[64];
    std::snprintf(tag, sizeof tag, "\"%jx-%llx%s\"", size,
                  static_cast<unsigned long long>(written.time_since_epoch().count()),
                  gzip ? "-gz" : "");

    HttpAnswer answer;
    answer.contentType = std::string(ContentType(fileName));
    answer.headers = {
        {"ETag", tag},
        {"Last-Modified", HttpDate(modified)},
        {"Cache-Control",
         IsHashedName(fileName) ? "public, max-age=31536000, immutable" : "no-cache"},
        {"Vary", "Accept-Encoding"},
    };
    if (gzip) answer.headers.emplace_back("Content-Encoding", "gzip");

    const std::string_view ifNoneMatch = request[http::field::if_none_match];
    bool fresh = false;
    // If-None-Match decides alone when present; the date, good only to the second, is the
    // fallback. The search also finds the tag inside a list or after W/, and the tag's quotes keep
    // it from matching part of a longer one.
    if (!ifNoneMatch.empty()) {
        fresh = ifNoneMatch == "*" || ifNoneMatch.find(tag) != std::string_view::npos;
    } else if (const auto since = ParseHttpDate(request[http::field::if_modified_since])) {
        fresh = modified <= *since;
    }
    if (fresh) {
        answer.status = 304;
        answer.note = fileName + " not modified";
        return answer;
    }
    std::optional<std::string> bytes = ReadWhole(file);
    if (!bytes) return NotFound();
    answer.body = std::move(*bytes);
    answer.note = gzip ? "gzip" : "";
    return answer;
}

}  // namespace server
