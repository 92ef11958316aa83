#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/NameIndex.h"

using format::StringList;
using server::NameIndex;

namespace {

StringList ListOf(const std::vector<std::string>& names) {
    StringList list;
    for (const std::string& name : names) list.Add(name);
    return list;
}

std::vector<std::string> NamesOf(const StringList& list) {
    std::vector<std::string> names;
    for (const auto& item : list.Items().PresentEntries()) names.push_back(*item.text);
    return names;
}

// Whatever order an upload names the stored entries in, only the names the list lacks join it,
// once each, in the order the upload gives them.
TEST(NameIndex, AMergeAddsWhatTheListLacksInTheUploadsOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> upload, added;
        std::size_t refused = 0;
    };
    const std::vector<std::string> stored = {"Ash", "Birch", "Cedar", "Dogwood", "Elm"};
    const Case cases[] = {
        {"the list as served, then a new name",
         {"Ash", "Birch", "Cedar", "Dogwood", "Elm", "Fir"},
         {"Fir"}},
        {"an older list: a part of it, then new names",
         {"Ash", "Birch", "Cedar", "Fir", "Gum"},
         {"Fir", "Gum"}},
        {"the newest names only", {"Dogwood", "Elm", "Fir"}, {"Fir"}},
        {"the stored names shuffled, new ones between them",
         {"Elm", "Fir", "Ash", "Dogwood", "Gum", "Birch", "Cedar"},
         {"Fir", "Gum"}},
        {"a run that breaks off and starts again",
         {"Birch", "Cedar", "Ash", "Birch", "Hazel", "Cedar", "Dogwood"},
         {"Hazel"}},
        {"a new name given twice and stored names repeated",
         {"Ash", "Fir", "Ash", "Fir", "Elm", "Elm"},
         {"Fir"}},
        {"a stored name written decomposed is the stored one", {"Ash", "Cafe\u0301"}, {}},
        {"a name no file can have is refused, the rest goes in",
         {"Ash", "Birch", "bad\x01name", "Fir"},
         {"Fir"},
         1},
        {"nothing new", {"Cedar"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> storedNow = stored;
        storedNow.push_back("Caf\u00e9");
        NameIndex index;
        index.Reset(ListOf(storedNow));
        std::size_t refused = 0;
        EXPECT_EQ(index.Merge(ListOf(c.upload), refused), c.added);
        EXPECT_EQ(refused, c.refused);
        std::vector<std::string> expected = storedNow;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(NamesOf(index.List()), expected);
        for (const std::string& name : c.added) EXPECT_TRUE(index.Contains(name)) << name;
    }
}

}  // namespace
