/*
 * Hands each libFuzzer input to the stored name check through FuzzCheck.
 */
#include "fuzz/FuzzCheck.h"
#include "fuzz/StoredNameCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return format::fuzz::FuzzCheck("stored name", server::fuzz::CheckStoredNames, data, size);
}
