#include "fuzz/ElementRecordCheck.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return topple::FuzzCheck("element record", topple::CheckElementRecord, data, size);
}
