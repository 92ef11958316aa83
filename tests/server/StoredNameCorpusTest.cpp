#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/MultipartFormCheck.h"
#include "fuzz/RequestCheck.h"
#include "fuzz/StoredNameCheck.h"

namespace {

// Every checked-in input of the file name and merge fuzzer, seeds and past
// findings alike, keeps holding the rules' properties.
std::size_t Replay(const char* corpus, std::string (*check)(std::string_view)) {
    std::size_t inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TOPPLE_FUZZ_DIR "/") + corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(check(bytes), "") << corpus << "/" << entry.path().filename();
        ++inputs;
    }
    return inputs;
}

TEST(FuzzCorpus, EveryStoredNameInputHoldsTheRulesAndMergeProperties) {
    EXPECT_GE(Replay("corpus-stored_names", server::fuzz::CheckStoredNames), 8u);
}

// The same for the multipart form reader's and the whole request's inputs.
TEST(FuzzCorpus, EveryFormAndRequestInputHoldsTheServersProperties) {
    EXPECT_GE(Replay("corpus-multipart_form", server::fuzz::CheckMultipartForm), 5u);
    EXPECT_GE(Replay("corpus-request", server::fuzz::CheckRequest), 10u);
}

}  // namespace
