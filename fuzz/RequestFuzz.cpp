/*
 * Hands each libFuzzer input to the request check through FuzzCheck.
 */
#include "fuzz/FuzzCheck.h"
#include "fuzz/RequestCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return format::fuzz::FuzzCheck("request", server::fuzz::CheckRequest, data, size);
}
