#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace format {

// The building exchange between the game and the building server: where uploads go, where the
// stored files are served from, the upload form's field, and which file names are stored.
// Both sides take these from here; a change here changes the protocol.
struct Exchange {
    enum class FileKind { Building, NameList };

    // Every upload is a one-part multipart form posted here, the file in kFormField.
    static constexpr std::string_view kUploadPath = "/incoming/upload.php";
    static constexpr std::string_view kFormField = "theFile";
    // A stored file is served at kFilesPath + its file name.
    static constexpr std::string_view kFilesPath = "/incoming/buildings/";

    // The stored file names: the shared name list, and kBuildingPrefix + name + kSuffix.
    static constexpr std::string_view kNameListFile = "buildingNameList.bin";
    static constexpr std::string_view kBuildingPrefix = "building|";
    static constexpr std::string_view kSuffix = ".bin";
    // The longest stored file name (what file systems take), and so the longest building name.
    static constexpr std::size_t kMaxFileNameBytes = 255;
    static constexpr std::size_t kMaxBuildingNameBytes =
        kMaxFileNameBytes - kBuildingPrefix.size() - kSuffix.size();

    // kBuildingPrefix + buildingName + kSuffix, whatever the name holds.
    static std::string BuildingFileName(std::string_view buildingName);
    // The building's name in a file name that Classify takes as a building's.
    static std::string_view BuildingNameOf(std::string_view fileName);

    // The kind of file the name stands for, or empty with the reason it is refused: a building's
    // name must be one plain file name (not "." or "..", no "/" or "\", valid UTF-8, no control
    // or invisible formatting characters) and the whole name at most kMaxFileNameBytes.
    static std::optional<FileKind> Classify(std::string_view fileName,
                                            std::string* reason = nullptr);
};

}  // namespace format
