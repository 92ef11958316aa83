#pragma once
#include <string>
#include <vector>

namespace engine {

// What an advertisement load asks for. The game only ever sends the default: no keywords, no
// targeting, no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    static AdRequest Default() { return {}; }
};

}  // namespace engine
