#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/StringList.h"

namespace server {

// The rules of a name list upload and of the list served back, the same whichever store keeps
// the names. A player's save adds one name to the list it uploads, so an upload may add only a
// few names; the list served is only the newest names, so that however long the stored list
// grows, a download stays well inside the upload limit and the game's download limit.
struct ListUpload {
    static constexpr std::size_t kMaxNewNames = 16;
    // The newest names served when the server is not told otherwise.
    static constexpr std::size_t kDefaultMaxListed = 50000;

    struct NewNames {
        std::vector<std::string> names;  // in NFC, in upload order, each once
        std::size_t refused = 0;         // names that cannot name a building
    };
    // The upload's names that `known` lacks (asked with the NFC form) and that may name a
    // building. Stops counting past `stopPast` new names (kMaxNewNames: the upload is refused
    // then); a store that learns only later which names are new asks for all.
    static NewNames Of(const format::StringList& uploaded,
                       const std::function<bool(std::string_view)>& known,
                       std::size_t stopPast = kMaxNewNames);

    // The newest `maxListed` names of the stored list, oldest first, as one list to serve: the
    // stored list itself when it holds no more and no absent entries, else a list of just those
    // names that keeps the stored list's version.
    static format::StringList Served(const format::StringList& stored, std::size_t maxListed);
    // The same for a stored list that grew by adding storedCount names one by one from an empty
    // list (as every store grows its list), given only its newest names, oldest first: all of
    // them, or the newest maxListed.
    static format::StringList Served(std::vector<std::string> newest, std::size_t storedCount,
                                     std::size_t maxListed);

private:
    // The list served in place of a longer stored list of this version.
    static format::StringList Cut(format::StringArray newest, std::int32_t version);
};

}  // namespace server
