#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/StoredNameCheck.h"

namespace {

// Every checked-in input of the file name and merge fuzzer, seeds and past
// findings alike, keeps holding the rules' properties.
TEST(FuzzCorpus, EveryStoredNameInputHoldsTheRulesAndMergeProperties) {
    std::size_t inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(TOPPLE_FUZZ_DIR "/corpus-stored_names")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(server::fuzz::CheckStoredNames(bytes), "") << entry.path().filename();
        ++inputs;
    }
    EXPECT_GE(inputs, 8u);
}

}  // namespace
