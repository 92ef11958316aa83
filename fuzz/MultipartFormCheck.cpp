/*
 * Parses the body once as a whole, then reads the file name again from ever longer starts of it
 * and compares the two results. Input without a usable boundary line passes at once.
 */
#include "fuzz/MultipartFormCheck.h"

#include "server/MultipartForm.h"

namespace server::fuzz {

std::string CheckMultipartForm(std::string_view bytes) {
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string_view::npos) return "";
    const std::string_view boundary = bytes.substr(0, newline);
    const std::string_view body = bytes.substr(newline + 1);
    if (boundary.empty() || boundary.size() > 70) return "";
    try {
        std::string error;
        const auto parts = MultipartForm::Parse(boundary, body, error);
        if (!parts && error.empty()) return "a form refused without a reason";
        const char* end = body.data();
        if (parts) {
            for (const MultipartForm::Part& part : *parts) {
                // Since end begins at the body's start and moves behind each part, this one test
                // finds a part before the body, out of order or overlapping. An empty part may sit
                // exactly at end.
                if (part.content.data() < end ||
                    part.content.data() + part.content.size() > body.data() + body.size())
                    return "a part lies outside the body or overlaps the one before";
                end = part.content.data() + part.content.size();
            }
        }
        // The name the limit is chosen by, from every start of the body that holds it.
        for (std::size_t cut = 0; cut <= body.size(); cut += 1 + cut / 8) {
            // Cuts run from 0 to 8 one by one, then 10, 12, 14, 16, 19 and so on, so a long body
            // needs few rereadings.
            const auto early = MultipartForm::FirstFileName(boundary, body.substr(0, cut));
            if (early && parts && !parts->empty() && *early != parts->front().fileName)
                return "the file name read early is not the first part's";
        }
        return "";
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

}  // namespace server::fuzz
