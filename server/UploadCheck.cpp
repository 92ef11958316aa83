/*
 * Decides whether an upload may be stored and turns it into the form the stores work with, or into
 * the refusal to send back. CheckUpload goes from cheap to costly: name, then size against the
 * limit for that kind, then parsing the content. The other functions word the results in one
 * place, from counts that their callers supply.
 */
#include "server/UploadCheck.h"

#include <optional>

#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"
#include "format/StorageError.h"
#include "server/ListUpload.h"
#include "server/NameText.h"

namespace server {

using server::StoredFileName;

namespace {

std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::variant<StoreResult, CheckedUpload> CheckUpload(std::string_view rawFileName,
                                                     std::string_view content,
                                                     std::size_t maxUpload,
                                                     std::size_t maxListUpload) {
    // One name, however its letters were composed.
    const std::string fileName = server::NameText::Nfc(rawFileName);
    std::string reason;
    const std::optional<StoredFileName::Kind> kind = StoredFileName::Classify(fileName, &reason);
    if (!kind) return StoreResult{400, "file name refused: " + reason};
    const std::size_t limit = *kind == StoredFileName::Kind::NameList ? maxListUpload : maxUpload;
    // Tested before parsing, so the readers below are not given more than the limit for this kind.
    if (content.size() > limit)
        return StoreResult{413, "the file is larger than " + std::to_string(limit) + " bytes"};
    CheckedUpload upload{*kind, fileName, {}, {}, {}};
    if (*kind == StoredFileName::Kind::NameList) {
        try {
            upload.list = format::NrbfReader::ReadStringList(content);
        } catch (const format::StorageError& e) {
            return StoreResult{400, "not a name list: " + std::string(e.what())};
        }
        return upload;
    }
    // The uploaded bytes are not kept: they are parsed and written anew. Only a StorageError
    // becomes a 400; any other exception passes on to the caller.
    try {
        // Stored as written here: the stream alone, whatever followed it.
        upload.bytes = format::NrbfWriter::Write(format::NrbfReader::ReadStringArray(content));
    } catch (const format::StorageError& e) {
        return StoreResult{400, "not a building file: " + std::string(e.what())};
    }
    // References repeat a record without its bytes: what is stored is what they stand for.
    if (upload.bytes.size() > maxUpload)
        return StoreResult{413, "the building stands for " + std::to_string(upload.bytes.size()) +
                                    " bytes with its references resolved, more than " +
                                    std::to_string(maxUpload)};
    upload.buildingName = format::Exchange::BuildingNameOf(fileName);
    return upload;
}

std::optional<StoreResult> TooManyNewNames(std::size_t added) {
    // Adding exactly kMaxNewNames is still accepted; one more is refused.
    if (added <= server::ListUpload::kMaxNewNames) return std::nullopt;
    return StoreResult{413, "the list adds more than " +
                                std::to_string(server::ListUpload::kMaxNewNames) +
                                " new names at once; upload refused"};
}

std::string StoredBuildingMessage(std::string_view fileName, std::size_t bytes) {
    return "stored " + std::string(fileName) + " (" + std::to_string(bytes) + " bytes)";
}

// With 12 names, 0 added and 1 refused this gives "name list unchanged: 12 names, 1 name that
// cannot name a building left out"; with 2 added and 0 refused, "name list merged: 12 names, 2
// new".
std::string MergedListMessage(std::size_t names, std::size_t added, std::size_t refused) {
    const std::string note = refused == 0 ? ""
                                          : ", " + Count(refused, "name", "names") +
                                                " that cannot name a building left out";
    if (added == 0) return "name list unchanged: " + Count(names, "name", "names") + note;
    return "name list merged: " + Count(names, "name", "names") + ", " + std::to_string(added) +
           " new" + note;
}

}  // namespace server
