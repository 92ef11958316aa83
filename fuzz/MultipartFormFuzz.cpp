#include "fuzz/FuzzCheck.h"
#include "fuzz/MultipartFormCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return topple::FuzzCheck("multipart form", topple::CheckMultipartForm, data, size);
}
