#include "server/ListUpload.h"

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
            ++out.refused;
            continue;
        }
        seen.insert(name);
        out.names.push_back(std::move(name));
        if (out.names.size() > stopPast) break;
    }
    return out;
}

format::StringList ListUpload::Served(const format::StringList& stored, std::size_t maxListed) {
    const auto& present = stored.Items().PresentEntries();
    if (present.size() <= maxListed && present.size() == stored.Items().size()) return stored;
    const std::size_t from = present.size() > maxListed ? present.size() - maxListed : 0;
    format::StringArray newest;
    newest.reserve(present.size() - from);
    for (std::size_t i = from; i < present.size(); ++i) newest.push_back(present[i].text);
    const auto count = static_cast<std::int32_t>(newest.size());
    return format::StringList(std::move(newest), count, stored.Version());
}

}  // namespace server
