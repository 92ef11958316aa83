/*
 * Reads and replaces whole files, with two ways of failing: Read returns an empty optional and
 * fills in the reason, while Replace throws. An empty file is a successful read of an empty
 * string, so callers must test the optional and not the text.
 */
#include "game/storage/LocalFiles.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "format/AtomicFile.h"
#include "format/Exchange.h"
#include "format/StorageError.h"

namespace game {

std::string LocalFiles::NameListPath(const std::string& folder) {
    return folder + "/" + std::string(format::Exchange::kNameListFile);
}

std::optional<std::string> LocalFiles::Read(const std::string& path, std::string& reason) {
    std::error_code ec;
    // With an error code the query does not throw; a path that cannot be examined ends in one of
    // the two refusals below.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        reason = "there is no file " + path;
        return std::nullopt;
    }
    // A folder opens as a stream on some systems and then fails to read.
    if (!std::filesystem::is_regular_file(status)) {
        reason = path + " is not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open " + path;
        return std::nullopt;
    }
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        reason = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

void LocalFiles::Replace(const std::filesystem::path& file, std::string_view bytes) {
    // Write returns an empty string on success.
    if (std::string error = format::AtomicFile::Write(file, bytes); !error.empty())
        throw format::StorageError(error);
}

}  // namespace game
