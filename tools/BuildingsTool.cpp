/*
 * Runs one command on building files and name lists, and turns its outcome into an exit status.
 * Run picks the command from the first argument and the argument count, and the handlers report
 * failure either by throwing StorageError, which Run prints, or by returning a status. Show reads
 * a file and prints its kind and entries, while the make and add commands build or load a value in
 * memory and write it out whole. Import hands a folder's files to a database store one by one and
 * judges each by the returned status. Results go to out_, errors to err_.
 */
#include "tools/BuildingsTool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>

#include "format/NrbfReader.h"
#include "format/StorageError.h"
#include "format/Utf8.h"
#include "format/binarySerialization.h"
#include "server/PgConnection.h"
#include "server/PgStore.h"
#include "server/StoredFileName.h"

namespace format::tools {

namespace {

// A run of absent entries takes one line, however long it is.
void ShowEntries(std::ostream& out, const StringArray& entries) {
    // One past the last entry printed, so the gap before the next present entry starts here. This
    // relies on PresentEntries giving rising indexes. With entries 0 and 4 present out of 6, the
    // lines are [0], [1-3] (absent), [4], [5] (absent).
    std::size_t end = 0;
    auto absent = [&](std::size_t upTo) {
        if (upTo == end + 1) out << "[" << end << "] (absent)\n";
        if (upTo > end + 1) out << "[" << end << "-" << upTo - 1 << "] (absent)\n";
    };
    for (const StringArray::Present& entry : entries.PresentEntries()) {
        absent(entry.index);
        out << "[" << entry.index << "] " << EscapeControls(*entry.text) << "\n";
        end = entry.index + 1;
    }
    // Covers the gap after the last present entry, or the whole array when none is present; an
    // array of size 0 prints nothing.
    absent(entries.size());
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

const char* BuildingsTool::Usage() {
    return "usage: topple-buildings show FILE\n"
           "       topple-buildings make-list OUT NAME...\n"
           "       topple-buildings make-building OUT RECORD...\n"
           "       topple-buildings add-name FILE NAME\n"
           "       topple-buildings import DIR postgresql://USER@HOST:PORT/DB\n";
}

int BuildingsTool::Run(const std::vector<std::string>& args) {
    const std::string command = args.empty() ? "" : args[0];
    try {
        if (command == "show" && args.size() == 2) return Show(args[1]);
        // Two arguments are enough: with no names after OUT, an empty list is written.
        if (command == "make-list" && args.size() >= 2)
            return MakeList(args[1], {args.begin() + 2, args.end()});
        if (command == "make-building" && args.size() >= 2)
            return MakeBuilding(args[1], {args.begin() + 2, args.end()});
        if (command == "add-name" && args.size() == 3) return AddName(args[1], args[2]);
        if (command == "import" && args.size() == 3) return Import(args[1], args[2]);
    } catch (const StorageError& e) {
        err_ << "topple-buildings: " << e.what() << "\n";
        return 1;
    }
    // Reached by an unknown command, a wrong argument count or no arguments at all, since each
    // handler returns directly.
    err_ << Usage();
    return 2;
}

int BuildingsTool::Show(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw StorageError("cannot open " + path + ": " + std::strerror(errno));
    NrbfValue value;
    try {
        NrbfInput input(file.get());
        value = NrbfReader::Read(input);
    } catch (const StorageError& e) {
        // The reader is given only the open stream, so the path is put in front of its message
        // here.
        throw StorageError(path + ": " + e.what());
    }
    if (const auto* building = std::get_if<StringArray>(&value)) {
        out_ << "kind: building file\nentries: " << building->size() << "\n";
        ShowEntries(out_, *building);
    } else {
        const auto& list = std::get<StringList>(value);
        out_ << "kind: name list\nentries: " << list.Count() << "\ncapacity: " << list.Capacity()
             << "\nversion: " << list.Version() << "\n";
        ShowEntries(out_, list.Items());
    }
    return 0;
}

int BuildingsTool::MakeList(const std::string& path, const std::vector<std::string>& names) {
    StringList list;
    for (const std::string& name : names) list.Add(name);
    binarySerialization::WriteToBinaryFile(path, list, false);
    return 0;
}

int BuildingsTool::MakeBuilding(const std::string& path, const std::vector<std::string>& records) {
    binarySerialization::WriteToBinaryFile(path, StringArray(records.begin(), records.end()),
                                           false);
    return 0;
}

int BuildingsTool::AddName(const std::string& path, const std::string& name) {
    StringList list = binarySerialization::ReadFromBinaryFile<StringList>(path);
    // A name already present counts as success, and returning here leaves the file unwritten.
    if (list.Contains(name)) {
        out_ << EscapeControls(name) << " is already in the list; " << path << " is unchanged\n";
        return 0;
    }
    list.Add(name);
    binarySerialization::WriteToBinaryFile(path, list, false);
    return 0;
}

// The folder store's list goes in first, whole and in its order (in one transaction, however
// many names it adds), then every building file of the folder; each passes the checks an upload
// passes. What the database already holds stays, so a second run changes nothing.
int BuildingsTool::Import(const std::string& folder, const std::string& conninfo) {
    std::string error;
    // A bad connection string is a command line mistake, hence status 2, and it is caught before
    // the folder is looked at.
    if (!server::PgConnection::Describe(conninfo, error)) {
        err_ << "topple-buildings: " << error << "\n";
        return 2;
    }
    if (!std::filesystem::is_directory(folder)) {
        err_ << "topple-buildings: " << folder << " is not a folder\n";
        return 1;
    }
    constexpr std::size_t kAnySize = std::size_t{1} << 30;
    server::PgStore store(conninfo, kAnySize, kAnySize,
                          [this](const std::string& line) { err_ << line << "\n"; });
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Returns 1 so that a caller can report and leave in a single return statement.
    auto failed = [&](const std::string& what, const server::StoreResult& result) {
        err_ << "topple-buildings: " << what << ": " << EscapeControls(result.message);
        if (!result.detail.empty()) err_ << " (" << EscapeControls(result.detail) << ")";
        err_ << "\n";
        return 1;
    };

    const std::filesystem::path list =
        std::filesystem::path(folder) / std::string(format::Exchange::kNameListFile);
    // A folder without a name list is fine; the import goes on with the buildings.
    if (std::filesystem::exists(list)) {
        const server::StoreResult result =
            store.Import(std::string(format::Exchange::kNameListFile), read(list));
        if (result.status != 200) return failed(list.string(), result);
        out_ << result.message << "\n";
    }
    std::vector<std::filesystem::path> buildings;
    // Looks only at the folder itself, not at its subfolders, and picks buildings by file name
    // alone.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() &&
            server::StoredFileName::Classify(entry.path().filename().string()) ==
                server::StoredFileName::Kind::Building)
            buildings.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting makes the imports and their messages come
    // in the same order each time.
    std::sort(buildings.begin(), buildings.end());
    std::size_t stored = 0, refused = 0;
    for (const std::filesystem::path& path : buildings) {
        const server::StoreResult result = store.Import(path.filename().string(), read(path));
        // A status of 500 or more ends the run at once, with the remaining files untried. Any
        // other status but 200 concerns this one file: a 400 is reported and counted, and the loop
        // moves on.
        if (result.status >= 500) return failed(path.string(), result);
        if (result.status != 200) {
            err_ << "topple-buildings: left out " << EscapeControls(path.filename().string())
                 << ": " << EscapeControls(result.message) << "\n";
            ++refused;
            continue;
        }
        ++stored;
    }
    out_ << stored << (stored == 1 ? " building" : " buildings") << " in the database";
    if (refused > 0) out_ << ", " << refused << " left out";
    out_ << "\n";
    // One refused file is enough for status 1, even when others were stored: 3 stored and 1
    // refused prints "3 buildings in the database, 1 left out" and returns 1.
    return refused == 0 ? 0 : 1;
}

}  // namespace format::tools
