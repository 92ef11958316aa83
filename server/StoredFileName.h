#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/Exchange.h"

namespace server {

// The only file names the server stores and serves: the name list, and
// "building|" + name + ".bin" for a name that is one plain file name (the rule is
// format::Exchange's, which the game shares) and shows at least one visible character
// (NameText).
class StoredFileName {
public:
    using Kind = format::Exchange::FileKind;

    // The kind of file the name stands for, or empty with the reason it is
    // refused.
    static std::optional<Kind> Classify(std::string_view fileName, std::string* reason = nullptr);

    // True when a building of this name could be stored, so the name may
    // enter the shared list.
    static bool IsShareableName(std::string_view buildingName);
};

}  // namespace server
