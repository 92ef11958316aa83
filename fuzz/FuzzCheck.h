#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace format::fuzz {

// The body of every fuzz target: runs one check on the input and aborts,
// which libFuzzer records as a finding, when it reports a failure.
inline int FuzzCheck(const char* what, std::string (*check)(std::string_view),
                     const std::uint8_t* data, std::size_t size) {
    const std::string failure = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!failure.empty()) {
        std::fprintf(stderr, "%s check failed: %s\n", what, failure.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace format::fuzz
