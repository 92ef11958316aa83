/*
 * Uses the lines of the input twice: each one alone against the file name rules, then all together
 * as a stored list and an upload to merge. CheckName holds StoredFileName's verdicts against
 * Unsafe, which has its own list of forbidden characters. For the merge, CheckStoredNames works
 * out the expected names with a plain set and compares them with NameIndex in content, order and
 * number refused.
 */
#include "fuzz/StoredNameCheck.h"

#include <set>
#include <vector>

#include "format/Exchange.h"
#include "format/Utf8.h"
#include "server/ListUpload.h"
#include "server/NameIndex.h"
#include "server/NameText.h"
#include "server/StoredFileName.h"

namespace server::fuzz {

namespace {

// What an accepted building name may never hold, checked apart from the rules.
std::string Unsafe(std::string_view name) {
    // The two dot names stand for directories, not for files.
    if (name.empty() || name == "." || name == "..") return "an empty or dot name";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return "a slash";
    // The tests below need whole characters: the control character U+0085, for instance, is the
    // two bytes C2 85 in UTF-8.
    std::optional<std::u32string> text = format::DecodeUtf8(name);
    if (!text) return "bytes that are not UTF-8";
    for (char32_t c : *text) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "a control character";
        // The two ranges change the direction of text, so letters can show in another order than
        // they are stored; the single values are marks that show nothing.
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200B ||
            c == 0x200E || c == 0x200F || c == 0xFEFF)
            return "an invisible formatting character";
    }
    if (format::EscapeControls(name) != name && name.find('\\') == std::string_view::npos)
        return "something the log would escape";
    return "";
}

std::string CheckName(std::string_view line) {
    const auto kind = StoredFileName::Classify(line);
    // An unrecognised line gives an empty optional, which equals neither kind, so both branches
    // are skipped.
    if (kind == StoredFileName::Kind::NameList && line != format::Exchange::kNameListFile)
        return "another name taken for the name list";
    if (kind == StoredFileName::Kind::Building) {
        const std::string_view name = format::Exchange::BuildingNameOf(line);
        if (std::string why = Unsafe(name); !why.empty())
            return "a file name with " + why + " was accepted";
        // Common file systems limit a single name to 255 bytes, counted in bytes and not in
        // letters.
        if (line.size() > 255) return "a file name longer than 255 bytes was accepted";
    }
    const bool shareable = StoredFileName::IsShareableName(line);
    // Checked in one direction only: the rules may refuse more names than Unsafe does, but not
    // fewer.
    if (shareable && !Unsafe(line).empty())
        return "a building name with " + Unsafe(line) + " may be shared";
    const std::string fileName = format::Exchange::BuildingFileName(line);
    // This one holds both ways: a shareable name must give a file name that is stored as a
    // building, and any other name must not.
    if (shareable != (StoredFileName::Classify(fileName) == StoredFileName::Kind::Building))
        return "sharing and storing disagree on a name";
    return "";
}

}  // namespace

std::string CheckStoredNames(std::string_view bytes) {
    try {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Because start may equal the size, empty input gives one empty line, and a final newline
        // gives an empty last line.
        while (start <= bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos) end = bytes.size();
            lines.emplace_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        for (const std::string& line : lines)
            if (std::string failure = CheckName(line); !failure.empty()) return failure;

        format::StringList stored, uploaded;
        bool upload = false;
        for (const std::string& line : lines) {
            // Only the first empty line separates the lists; later ones are entries of the upload.
            // The lines a, empty, b, empty, c give the stored list a and the upload b, empty, c.
            if (line.empty() && !upload) {
                upload = true;
                continue;
            }
            (upload ? uploaded : stored).Add(line);
        }
        std::size_t refused = 0;
        NameIndex index;
        index.Reset(stored);
        const std::vector<std::string> added = index.Merge(uploaded, refused);

        // The same merge, the slow and obvious way: names compared in NFC, counted up to one
        // past the most an upload may add.
        std::set<std::string> known;
        for (const auto& item : stored.Items())
            if (item) known.insert(*item);
        std::vector<std::string> expected;
        std::size_t expectedRefused = 0;
        for (const auto& item : uploaded.Items()) {
            if (!item) continue;
            // In NFC an e followed by U+0301 becomes the single character U+00E9, so both
            // spellings count as one name.
            const std::string name = server::NameText::Nfc(*item);
            // Comes before the shareable test, so a name that is already known is skipped and not
            // counted as refused.
            if (known.count(name)) continue;
            if (!StoredFileName::IsShareableName(name)) {
                // A refused name is not remembered, so each repeat of it counts again.
                ++expectedRefused;
                continue;
            }
            known.insert(name);
            expected.push_back(name);
            // Stops once the list is one longer than the limit; names after that are neither added
            // nor counted as refused, which matters to both comparisons below.
            if (expected.size() > server::ListUpload::kMaxNewNames) break;
        }
        if (added != expected) return "the merge adds other names than it should";
        if (refused != expectedRefused) return "the merge counts refused names wrongly";
        // Appending to a copy of the stored list also fixes the order: old entries first and
        // unchanged, then the new ones.
        format::StringList whole = stored;
        for (const std::string& name : expected) whole.Add(name);
        if (!(index.List() == whole)) return "the merged list is not the stored one plus the new";
        return "";
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
}

}  // namespace server::fuzz
