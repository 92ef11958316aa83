#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace topple {

// The only file names the server stores and serves: the name list, and
// "building|" + name + ".bin" for a name that is one plain file name.
class StoredFileName {
public:
    enum class Kind { Building, NameList };

    static constexpr std::string_view kNameList = "buildingNameList.bin";
    static constexpr std::string_view kBuildingPrefix = "building|";
    static constexpr std::string_view kSuffix = ".bin";

    // The kind of file the name stands for, or empty with the reason it is
    // refused.
    static std::optional<Kind> Classify(std::string_view fileName, std::string* reason = nullptr);

    // True when a building of this name could be stored, so the name may
    // enter the shared list.
    static bool IsShareableName(std::string_view buildingName);
};

}  // namespace topple
