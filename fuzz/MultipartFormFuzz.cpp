/*
 * Hands each libFuzzer input to the multipart form check through FuzzCheck.
 */
#include "fuzz/FuzzCheck.h"
#include "fuzz/MultipartFormCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return format::fuzz::FuzzCheck("multipart form", server::fuzz::CheckMultipartForm, data, size);
}
