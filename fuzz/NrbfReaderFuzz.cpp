/*
 * Hands each libFuzzer input to the stream reader check through FuzzCheck.
 */
#include "fuzz/FuzzCheck.h"
#include "fuzz/NrbfReaderCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return format::fuzz::FuzzCheck("nrbf reader", format::fuzz::CheckNrbfReader, data, size);
}
