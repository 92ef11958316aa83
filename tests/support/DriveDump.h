#pragma once
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tests::support {

// The JSON lines a drive script's `dump` steps printed, in order; other output is skipped.
inline std::vector<nlohmann::json> DriveDumps(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

// The dump's active entities carrying `tag`.
inline std::vector<nlohmann::json> ActiveWithTag(const nlohmann::json& dump,
                                                 const std::string& tag) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : dump["entities"])
        if (e["tag"] == tag && e["active"] == true) found.push_back(e);
    return found;
}

inline engine::Vec3 DumpedPosition(const nlohmann::json& e) {
    return {e["position"][0].get<float>(), e["position"][1].get<float>(),
            e["position"][2].get<float>()};
}

}  // namespace tests::support
