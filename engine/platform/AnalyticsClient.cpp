/*
 * Turns each event into one line of JSON and appends it to the log. The file is opened anew for
 * every event, so no handle or unwritten text is carried from one call to the next.
 */
#include "engine/platform/AnalyticsClient.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string UtcNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // gmtime_r fills our own `tm`, where gmtime would use a buffer shared by the whole process.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

AnalyticsClient& AnalyticsClient::Of(App& app) {
    if (auto* a = app.GetSystem<AnalyticsClient>()) return *a;
    return app.AddSystem<AnalyticsClient>(app);
}

std::filesystem::path AnalyticsClient::file() const {
    return app_.services().dataFolder() / kFileName;
}

void AnalyticsClient::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    if (name.empty()) {
        Log::Warning("Analytics: an event without a name was dropped");
        return;
    }
    // The ordered type keeps keys as inserted; plain json would sort them.
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    // Set first so that an event without parameters still has an empty object.
    line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) line["parameters"][key] = value;
    line["time"] = UtcNow();
    // One line per event whatever the names hold: dump() escapes newlines, and bad UTF-8 is
    // replaced.
    std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

    std::ofstream out(file(), std::ios::binary | std::ios::app);
    out << text;
    out.flush();
    // Checked after the flush, so a failed open, write or flush all end up here.
    if (!out)
        Log::Error("Analytics: cannot append to " + file().string() + "; event " +
                   std::string(name) + " lost");
}

}  // namespace engine
