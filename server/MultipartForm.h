#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The parts of a multipart/form-data body. Parts are views into the body, so
// the body must outlive them; file names are kept byte for byte, as a file
// name rule can only judge what the client really sent.
class MultipartForm {
public:
    struct Part {
        std::string name;      // the form field
        std::string fileName;  // empty when the part names no file
        std::string_view content;
    };

    // The boundary of a multipart/form-data content type; empty for any other
    // type.
    static std::optional<std::string> Boundary(std::string_view contentType);

    // The parts, or empty with the reason when the body is not a complete form.
    static std::optional<std::vector<Part>> Parse(std::string_view boundary, std::string_view body,
                                                  std::string& error);
};

}  // namespace server
