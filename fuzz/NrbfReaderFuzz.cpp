#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/NrbfReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string failure =
        topple::CheckNrbfReader(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "nrbf reader check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
