#include "fuzz/FuzzCheck.h"
#include "fuzz/ElementRecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return topple::FuzzCheck("element record", topple::CheckElementRecord, data, size);
}
