/*
 * Splits a multipart/form-data body into parts by searching for its boundary. Boundary takes the
 * delimiter from the Content-Type header, and Parse walks the body from one delimiter to the next,
 * reading each part's Content-Disposition and cutting out its content. FirstFileName needs only
 * the start of a body: it closes the first part itself and hands it to Parse, so both read headers
 * by the same rules. A malformed form yields nullopt, and Parse puts the reason in error.
 */
#include "server/MultipartForm.h"

#include <algorithm>
#include <cctype>

namespace server {

namespace {

constexpr std::size_t kMaxBoundary = 70;  // the longest a form boundary may be

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so each char goes
               // through unsigned char first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The value of one parameter (name="..." or name=token) of a header value
// such as `form-data; name="field"; filename="a.bin"`.
std::optional<std::string> Parameter(std::string_view header, std::string_view wanted) {
    std::size_t pos = header.find(';');
    while (pos != std::string_view::npos) {
        header.remove_prefix(pos + 1);
        const std::size_t eq = header.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = Trim(header.substr(0, eq));
        std::string_view rest = header.substr(eq + 1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        std::string_view value;
        if (!rest.empty() && rest.front() == '"') {
            const std::size_t close = rest.find('"', 1);
            if (close == std::string_view::npos) return std::nullopt;
            // A quoted value is cut at its closing quote before the next semicolon is sought, so
            // name="a;b" gives a;b rather than a.
            value = rest.substr(1, close - 1);
            header = rest.substr(close + 1);
        } else {
            const std::size_t end = rest.find(';');
            value = Trim(rest.substr(0, end));
            // The semicolon stays at the front of header, because the search at the end of the
            // loop needs it to find the next parameter.
            header = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        }
        if (SameLetters(name, wanted)) return std::string(value);
        pos = header.find(';');
    }
    return std::nullopt;
}

// A file name with the escapes of a form's quoted file name decoded; every other
// "%" stays as it is, as those clients leave it so.
std::string DecodedFileName(std::string_view raw) {
    std::string name;
    name.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            const std::string_view code = raw.substr(i + 1, 2);
            // NUL marks no match, so %41 falls through and its percent sign is copied as it
            // stands.
            const char decoded = SameLetters(code, "22")   ? '"'
                                 : SameLetters(code, "0D") ? '\r'
                                 : SameLetters(code, "0A") ? '\n'
                                                           : '\0';
            if (decoded != '\0') {
                name.push_back(decoded);
                i += 2;
                continue;
            }
        }
        name.push_back(raw[i]);
    }
    return name;
}

}  // namespace

std::optional<std::string> MultipartForm::Boundary(std::string_view contentType) {
    const std::string_view type = Trim(contentType.substr(0, contentType.find(';')));
    if (!SameLetters(type, "multipart/form-data")) return std::nullopt;
    std::optional<std::string> boundary = Parameter(contentType, "boundary");
    if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary) return std::nullopt;
    return boundary;
}

std::optional<std::string> MultipartForm::FirstFileName(std::string_view boundary,
                                                        std::string_view head) {
    std::string error;
    // The first part with its content cut to nothing: parsed as a whole form of one part.
    const std::string open = "--" + std::string(boundary);
    const std::size_t start = head.starts_with(open) ? 0 : head.find("\r\n" + open);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t headersEnd = head.find("\r\n\r\n", start + open.size());
    if (headersEnd == std::string_view::npos) return std::nullopt;
    // Keeps the blank line after the headers, so that Parse finds their end and, right behind it,
    // the closing delimiter added next: the content is empty.
    std::string first(head.substr(0, headersEnd + 4));
    first += "\r\n" + open + "--";
    const auto parts = Parse(boundary, first, error);
    if (!parts || parts->empty()) return std::nullopt;
    // Empty when the part has no filename parameter; nullopt means that the headers are not
    // complete in head or could not be parsed.
    return parts->front().fileName;
}

std::optional<std::vector<MultipartForm::Part>> MultipartForm::Parse(std::string_view boundary,
                                                                     std::string_view body,
                                                                     std::string& error) {
    const std::string open = "--" + std::string(boundary);
    const std::string next = "\r\n" + open;
    std::vector<Part> parts;
    // Anything before the first boundary is a preamble and ignored.
    std::size_t at = body.starts_with(open) ? 0 : body.find(next);
    if (at == std::string_view::npos) {
        error = "the form has no boundary line";
        return std::nullopt;
    }
    // Steps past the delimiter, whose length depends on where it was found: for boundary x, 3
    // characters at the very start and 5 after a line break.
    at += body.starts_with(open) && at == 0 ? open.size() : next.size();
    for (;;) {
        if (body.substr(at).starts_with("--")) return parts;  // the closing boundary
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string_view::npos) {
            error = "the form ends inside a boundary line";
            return std::nullopt;
        }
        // Searched from the boundary line's own line break, so a part without headers is
        // recognised too: headersEnd then equals lineEnd and headers comes out empty.
        const std::size_t headersEnd = body.find("\r\n\r\n", lineEnd);
        if (headersEnd == std::string_view::npos) {
            error = "the form ends inside the headers of a part";
            return std::nullopt;
        }
        Part part;
        bool disposition = false;
        // The last header's line break is included, so each line in headers ends in one and the
        // find below cannot fail.
        std::string_view headers = body.substr(lineEnd + 2, headersEnd + 2 - (lineEnd + 2));
        while (!headers.empty()) {
            const std::size_t end = headers.find("\r\n");
            const std::string_view line = headers.substr(0, end);
            headers.remove_prefix(end + 2);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            if (!SameLetters(Trim(line.substr(0, colon)), "Content-Disposition")) continue;
            const std::string_view value = line.substr(colon + 1);
            disposition = true;
            part.name = Parameter(value, "name").value_or("");
            part.fileName = DecodedFileName(Parameter(value, "filename").value_or(""));
        }
        if (!disposition) {
            error = "a part of the form has no Content-Disposition";
            return std::nullopt;
        }
        const std::size_t contentStart = headersEnd + 4;
        // The line break before a boundary belongs to the delimiter, not the content: for boundary
        // x, ab followed by a line break and --x gives ab. An empty part still needs that line
        // break after its blank line.
        const std::size_t contentEnd = body.find(next, contentStart);
        if (contentEnd == std::string_view::npos) {
            error = "the form ends inside a part";
            return std::nullopt;
        }
        part.content = body.substr(contentStart, contentEnd - contentStart);
        parts.push_back(std::move(part));
        // Leaves at just behind the delimiter, where the loop looks for the closing -- or the next
        // part.
        at = contentEnd + next.size();
    }
}

}  // namespace server
