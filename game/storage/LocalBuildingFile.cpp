/*
 * Turns a building name into a path inside the data folder, or refuses it with a reason. The
 * constructor is private and In runs both checks before calling it, so a path made here comes from
 * a name that passed them.
 */
#include "game/storage/LocalBuildingFile.h"

#include <algorithm>
#include <cctype>

#include "format/AtomicFile.h"
#include "format/Exchange.h"

namespace game {

namespace {

// The name whose file would be the local copy of the shared name list.
bool NamesTheList(std::string_view name) {
    std::string_view list = format::Exchange::kNameListFile;
    // Names come without a suffix, so the list's file name is compared without its own.
    list.remove_suffix(format::Exchange::kSuffix.size());
    // Passing both ends compares the lengths too: a name that is only the beginning of the list's
    // does not match.
    return std::equal(name.begin(), name.end(), list.begin(), list.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

bool LocalBuildingFile::NamesGameFile(std::string_view name) {
    return NamesTheList(name) || format::AtomicFile::IsTempName(name);
}

std::optional<LocalBuildingFile> LocalBuildingFile::In(std::string_view folder,
                                                       std::string_view name, std::string* reason) {
    // The explicit length 3 keeps the NUL in the searched set. The dots are refused only as the
    // whole name, so "a..b" passes.
    const bool outside = name == "." || name == ".." ||
                         name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (outside || NamesGameFile(name)) {
        if (reason)
            *reason = "the building name \"" + std::string(name) + "\"" +
                      (outside ? " would name a file outside the data folder"
                               : " would name one of the game's own files");
        return std::nullopt;
    }
    return LocalBuildingFile(std::string(folder) + "/" + std::string(name) + ".bin");
}

}  // namespace game
