#include "fuzz/FuzzCheck.h"
#include "fuzz/StoredNameCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return topple::FuzzCheck("stored name", topple::CheckStoredNames, data, size);
}
