#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The parts of a multipart/form-data body. Parts are views into the body, so
// the body must outlive them. File names are kept byte for byte but for the
// three escapes that browsers and HTTP libraries write into a quoted file name
// ("%22" for '"', "%0D" and "%0A" for CR and LF), which are decoded so that the
// name is the one the client meant; a file name rule then judges that name.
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

    // The file name of the first part, once the start of a body holds that part's headers
    // whole; empty before (and when the start does not begin a form).
    static std::optional<std::string> FirstFileName(std::string_view boundary,
                                                    std::string_view head);

    // The parts, or empty with the reason when the body is not a complete form.
    static std::optional<std::vector<Part>> Parse(std::string_view boundary, std::string_view body,
                                                  std::string& error);
};

}  // namespace server
