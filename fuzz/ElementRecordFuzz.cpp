/*
 * Hands each libFuzzer input to the element record check through FuzzCheck.
 */
#include "fuzz/ElementRecordCheck.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return format::fuzz::FuzzCheck("element record", format::fuzz::CheckElementRecord, data, size);
}
