#include "tools/BuildingsTool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>

#include "format/NrbfReader.h"
#include "format/StorageError.h"
#include "format/Utf8.h"
#include "format/binarySerialization.h"

namespace format::tools {

namespace {

// A run of absent entries takes one line, however long it is.
void ShowEntries(std::ostream& out, const StringArray& entries) {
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
    absent(entries.size());
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

const char* BuildingsTool::Usage() {
    return "usage: topple-buildings show FILE\n"
           "       topple-buildings make-list OUT NAME...\n"
           "       topple-buildings make-building OUT RECORD...\n"
           "       topple-buildings add-name FILE NAME\n";
}

int BuildingsTool::Run(const std::vector<std::string>& args) {
    const std::string command = args.empty() ? "" : args[0];
    try {
        if (command == "show" && args.size() == 2) return Show(args[1]);
        if (command == "make-list" && args.size() >= 2)
            return MakeList(args[1], {args.begin() + 2, args.end()});
        if (command == "make-building" && args.size() >= 2)
            return MakeBuilding(args[1], {args.begin() + 2, args.end()});
        if (command == "add-name" && args.size() == 3) return AddName(args[1], args[2]);
    } catch (const StorageError& e) {
        err_ << "topple-buildings: " << e.what() << "\n";
        return 1;
    }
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
    if (list.Contains(name)) {
        out_ << EscapeControls(name) << " is already in the list; " << path << " is unchanged\n";
        return 0;
    }
    list.Add(name);
    binarySerialization::WriteToBinaryFile(path, list, false);
    return 0;
}

}  // namespace format::tools
