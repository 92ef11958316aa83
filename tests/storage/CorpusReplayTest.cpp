#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/NrbfReaderCheck.h"
#include "game/storage/NrbfReader.h"
#include "game/storage/StorageError.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every checked-in fuzz input, seeds and past findings alike, keeps holding
// the reader's properties.
TEST(FuzzCorpus, EveryInputHoldsTheReaderProperties) {
    std::size_t inputs = 0, readable = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TOPPLE_FUZZ_CORPUS_DIR)) {
        const std::string bytes = ReadAll(entry.path());
        EXPECT_EQ(topple::CheckNrbfReader(bytes), "") << entry.path().filename();
        ++inputs;
        try {
            topple::NrbfReader::Read(bytes);
            ++readable;
        } catch (const topple::StorageError&) {
        }
    }
    EXPECT_GE(inputs, 500u);
    EXPECT_GE(readable, 13u);  // the seeds are mostly valid files of both kinds
}

}  // namespace
