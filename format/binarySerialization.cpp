/*
 * Moves string arrays and string lists between files and memory. Writing encodes the whole value
 * before the file is touched, then replaces the file through AtomicFile or appends to it. Reading
 * opens the file and hands it to NrbfReader as an NrbfInput. Encoding and reading errors are
 * rethrown with the path in front.
 */
#include "format/binarySerialization.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "format/AtomicFile.h"
#include "format/NrbfError.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"

namespace format {

namespace {

// unique_ptr skips the deleter for null, so a failed fopen is never closed.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

template <class T>
std::string Encode(const std::string& path, const T& value) {
    try {
        return NrbfWriter::Write(value);
    } catch (const StorageError& e) {
        throw StorageError(path + ": " + e.what());
    }
}

void WriteBytes(const std::string& path, const std::string& bytes, bool append) {
    if (!append) {
        // An empty string means success here; otherwise it is the message to throw.
        if (std::string error = AtomicFile::Write(path, bytes); !error.empty())
            throw StorageError(error);
        return;
    }
    std::FILE* raw = std::fopen(path.c_str(), "ab");
    if (raw == nullptr)
        throw StorageError("cannot open " + path + " for appending: " + std::strerror(errno));
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), raw) == bytes.size();
    // Saved before fclose, which may overwrite errno.
    int error = errno;
    // Buffered bytes may reach the file only now, so closing can fail after a good fwrite. An
    // earlier failure keeps its own error.
    if (std::fclose(raw) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) throw StorageError("cannot write " + path + ": " + std::strerror(error));
}

// The file closes on return, so read must return a value that no longer needs the input.
template <class T, class ReadFn>
T ReadFile(const std::string& path, ReadFn read) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw StorageError("cannot open " + path + ": " + std::strerror(errno));
    try {
        NrbfInput input(file.get());
        return read(input);
    } catch (const NrbfError& e) {
        // Rebuilt as an NrbfError so that the caller still gets the offset.
        throw NrbfError(e.Offset(), path + ": " + e.Problem());
    } catch (const StorageError& e) {
        throw StorageError(path + ": " + e.what());
    }
}

}  // namespace

void binarySerialization::WriteToBinaryFile(const std::string& filePath,
                                            const StringArray& objectToWrite, bool append) {
    WriteBytes(filePath, Encode(filePath, objectToWrite), append);
}

void binarySerialization::WriteToBinaryFile(const std::string& filePath,
                                            const StringList& objectToWrite, bool append) {
    WriteBytes(filePath, Encode(filePath, objectToWrite), append);
}

template <>
StringArray binarySerialization::ReadFromBinaryFile<StringArray>(const std::string& filePath,
                                                                 std::size_t maxTexts) {
    // The lambda picks the reader for the type and carries the limit to it.
    return ReadFile<StringArray>(filePath, [maxTexts](NrbfInput& input) {
        return NrbfReader::ReadStringArray(input, maxTexts);
    });
}

template <>
StringList binarySerialization::ReadFromBinaryFile<StringList>(const std::string& filePath,
                                                               std::size_t maxTexts) {
    return ReadFile<StringList>(filePath, [maxTexts](NrbfInput& input) {
        return NrbfReader::ReadStringList(input, maxTexts);
    });
}

}  // namespace format
