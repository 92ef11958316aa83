/*
 * Picks the names a list upload adds and builds the shortened list that is served. Of filters an
 * upload through a caller's lookup, while the two Served overloads keep the newest names, one from
 * a stored list and one from bare names plus a count. Both end in Cut when something is left out,
 * which sets the count to the names kept but takes the version from the longer list.
 */
#include "server/ListUpload.h"

#include <algorithm>
#include <unordered_set>

#include "server/NameText.h"
#include "server/StoredFileName.h"

namespace server {

ListUpload::NewNames ListUpload::Of(const format::StringList& uploaded,
                                    const std::function<bool(std::string_view)>& known,
                                    std::size_t stopPast) {
    NewNames out;
    std::unordered_set<std::string> seen;
    for (const format::StringArray::Present& item : uploaded.Items().PresentEntries()) {
        std::string name = NameText::Nfc(*item.text);
        if (known(name) || seen.count(name)) continue;
        if (!server::StoredFileName::IsShareableName(name)) {
            // Refused names never enter seen, so a repeated one is counted each time.
            ++out.refused;
            continue;
        }
        seen.insert(name);
        out.names.push_back(std::move(name));
        // The check follows the push, so stopping early returns stopPast + 1 names: 17 for a limit
        // of 16, which tells too many from exactly enough.
        if (out.names.size() > stopPast) break;
    }
    return out;
}

format::StringList ListUpload::Served(const format::StringList& stored, std::size_t maxListed) {
    const auto& present = stored.Items().PresentEntries();
    if (present.size() <= maxListed && present.size() == stored.Items().size()) return stored;
    // With 50003 present names and a limit of 50000, from is 3 and the three oldest are skipped.
    const std::size_t from = present.size() > maxListed ? present.size() - maxListed : 0;
    format::StringArray newest;
    newest.reserve(present.size() - from);
    for (std::size_t i = from; i < present.size(); ++i) newest.push_back(present[i].text);
    return Cut(std::move(newest), stored.Version());
}

format::StringList ListUpload::Served(std::vector<std::string> newest, std::size_t storedCount,
                                      std::size_t maxListed) {
    // storedCount decides, not newest.size(), so newest must hold the whole list here.
    if (storedCount <= maxListed) {
        // Nothing left out: the stored list itself, as the additions grew it.
        format::StringList stored;
        stored.Reserve(newest.size());
        for (std::string& name : newest) stored.Add(std::move(name));
        return stored;
    }
    format::StringArray kept;
    kept.reserve(std::min(newest.size(), maxListed));
    for (std::size_t i = newest.size() > maxListed ? newest.size() - maxListed : 0;
         i < newest.size(); ++i)
        kept.AppendText(std::move(newest[i]));
    // Each addition raised the stored list's version by one (wrapping as StringList::Add does).
    return Cut(std::move(kept), static_cast<std::int32_t>(static_cast<std::uint32_t>(storedCount)));
}

format::StringList ListUpload::Cut(format::StringArray newest, std::int32_t version) {
    const auto count = static_cast<std::int32_t>(newest.size());
    return format::StringList(std::move(newest), count, version);
}

}  // namespace server
