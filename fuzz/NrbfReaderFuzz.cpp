#include "fuzz/FuzzCheck.h"
#include "fuzz/NrbfReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return topple::FuzzCheck("nrbf reader", topple::CheckNrbfReader, data, size);
}
