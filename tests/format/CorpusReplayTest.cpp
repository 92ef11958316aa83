#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "format/NrbfReader.h"
#include "format/StorageError.h"
#include "fuzz/ElementRecordCheck.h"
#include "fuzz/NrbfReaderCheck.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every checked-in fuzz input, seeds and past findings alike, keeps holding
// the reader's properties.
TEST(FuzzCorpus, EveryInputHoldsTheReaderProperties) {
    std::size_t inputs = 0, readable = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TOPPLE_FUZZ_DIR "/corpus")) {
        const std::string bytes = ReadAll(entry.path());
        EXPECT_EQ(format::fuzz::CheckNrbfReader(bytes), "") << entry.path().filename();
        ++inputs;
        try {
            format::NrbfReader::Read(bytes);
            ++readable;
        } catch (const format::StorageError&) {
        }
    }
    EXPECT_GE(inputs, 500u);
    EXPECT_GE(readable, 13u);  // the seeds are mostly valid files of both kinds
}

// The same for the element record fuzzer's inputs.
TEST(FuzzCorpus, EveryElementRecordInputHoldsTheParserProperties) {
    std::size_t inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(TOPPLE_FUZZ_DIR "/corpus-element_record")) {
        EXPECT_EQ(format::fuzz::CheckElementRecord(ReadAll(entry.path())), "")
            << entry.path().filename();
        ++inputs;
    }
    EXPECT_GE(inputs, 15u);
}

}  // namespace
