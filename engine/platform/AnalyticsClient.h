#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/App.h"

namespace engine {

// The local analytics client: each event is one JSON line appended to "analytics.jsonl" in the
// data folder, for example
//   {"event":"GameProgress","parameters":{"Level":1},"time":"2024-05-01T12:00:00Z"}
// The line is written and flushed before LogEvent returns; a failed write is logged.
class AnalyticsClient : public AppSystem {
public:
    using Parameter = std::pair<std::string, int64_t>;
    static constexpr const char* kFileName = "analytics.jsonl";

    static AnalyticsClient& Of(App& app);
    explicit AnalyticsClient(App& app) : app_(app) {}

    void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {});
    std::filesystem::path file() const;

private:
    App& app_;
};

}  // namespace engine
