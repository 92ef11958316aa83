#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "format/StringArray.h"
#include "format/StringList.h"

namespace format {

// Writes and reads the two building files: a building (an array of element
// records) and the name list (a list of building names). Every failure is a
// StorageError (NrbfError for bytes that are not the expected stream) whose
// message starts with the file path; the file is never left open.
class binarySerialization {
public:
    // With append false the file is replaced as a whole (see AtomicFile); with
    // append true the stream follows the bytes already there.
    static void WriteToBinaryFile(const std::string& filePath, const StringArray& objectToWrite,
                                  bool append);
    static void WriteToBinaryFile(const std::string& filePath, const StringList& objectToWrite,
                                  bool append);

    // Reads the first stream of the file; T is StringArray or StringList, and a
    // stream of the other kind, or of more than maxTexts texts, fails.
    template <class T>
    static T ReadFromBinaryFile(const std::string& filePath, std::size_t maxTexts = SIZE_MAX);
};

template <>
StringArray binarySerialization::ReadFromBinaryFile<StringArray>(const std::string& filePath,
                                                                 std::size_t maxTexts);
template <>
StringList binarySerialization::ReadFromBinaryFile<StringList>(const std::string& filePath,
                                                               std::size_t maxTexts);

}  // namespace format
