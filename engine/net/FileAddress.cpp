/*
 * Recognises file addresses, decodes them to paths and decides whether a path lies inside a given
 * folder. CheckInside builds on PathOf, then resolves both file and folder before comparing them,
 * and reports a refusal as text.
 */
#include "engine/net/FileAddress.h"

#include <cctype>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Gives 0 to 15, or -1 for a character that is not a hex digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The prefix must be in lower case, since only s is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The folder as the file system sees it, for a prefix test that symbolic links cannot fool.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    // If resolving fails, "." and ".." are still removed, going by the text alone.
    return ec ? p.lexically_normal() : r;
}

}  // namespace

bool FileAddress::IsFileAddress(std::string_view url) {
    return StartsWithNoCase(url, "file:");
}

std::optional<fs::path> FileAddress::PathOf(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "file:///")) {
        rest = url.substr(7);
    } else if (StartsWithNoCase(url, "file://localhost/")) {
        rest = url.substr(16);
    } else {
        return std::nullopt;
    }
    // curl ignores a query or fragment in file addresses only in some versions; refuse them.
    if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    // The check above sees the raw text, so an escaped %3F or %23 can still put ? or # into a
    // name.
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            // Both digits must be there. "%20" gives 2 * 16 + 0 = 32, a space.
            if (i + 2 >= rest.size()) return std::nullopt;
            int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so it catches a raw NUL as well as %00.
        if (c == '\0') return std::nullopt;
        decoded.push_back(c);
    }
    return fs::path(decoded);
}

std::string FileAddress::CheckInside(std::string_view url, const fs::path& folder) {
    auto path = PathOf(url);
    if (!path) return "malformed file address";
    if (folder.empty()) return "no folder that local files may be read from";
    fs::path file = Resolved(*path);
    if (!file.has_filename()) return "file address names a folder";
    fs::path rel = file.lexically_relative(Resolved(folder));
    // Compared by whole path components: for the folder /data/app, /data/app/a/b gives a/b and
    // passes, while /data/app2 gives ../app2 and is refused.
    if (rel.empty() || rel == "." || *rel.begin() == "..")
        return "file address outside the data folder";
    return {};
}

}  // namespace engine
