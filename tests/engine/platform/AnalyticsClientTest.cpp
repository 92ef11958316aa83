/*
 * Logs events through AnalyticsClient and reads the resulting file back as text. The format under
 * test is one JSON object per line with an event name, a time and parameters, so the tests split
 * the file with Lines() and parse the lines one by one. They also cover appending after a restart,
 * awkward names and a file that cannot be written.
 */
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/platform/AnalyticsClient.h"

using namespace engine;

using AnalyticsClientTest = PlatformTest;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A newline at the very end yields no extra empty entry, so the size equals the number of
    // events written.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

TEST_F(AnalyticsClientTest, EachEventIsOneJsonLineAppendedToTheFile) {
    AnalyticsClient& analytics = AnalyticsClient::Of(*app);
    analytics.LogEvent("GameProgress", {{"Level", 1}});
    analytics.LogEvent("BombFired");
    // The second value does not fit into 32 bits and would come back changed if it were narrowed
    // on the way.
    analytics.LogEvent("Several", {{"a", -7}, {"b", 9000000000LL}});
    EXPECT_EQ(analytics.file(), dir.path() / "analytics.jsonl");

    auto lines = Lines(ReadFile(analytics.file()));
    ASSERT_EQ(lines.size(), 3u);
    auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["event"], "GameProgress");
    EXPECT_EQ(first["parameters"], nlohmann::json({{"Level", 1}}));
    EXPECT_TRUE(first["time"].is_string());
    auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "BombFired");
    EXPECT_TRUE(second["parameters"].empty());
    auto third = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(third["parameters"]["a"], -7);
    EXPECT_EQ(third["parameters"]["b"], 9000000000LL);

    // A later run appends to what is there.
    Restart();
    AnalyticsClient::Of(*app).LogEvent("GameProgress", {{"Level", 2}});
    lines = Lines(ReadFile(dir.path() / "analytics.jsonl"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[3])["parameters"]["Level"], 2);
}

TEST_F(AnalyticsClientTest, NamesFromOutsideCannotBreakTheLines) {
    AnalyticsClient& analytics = AnalyticsClient::Of(*app);
    analytics.LogEvent("two\nlines\"quoted\"", {{"k\n", 1}});
    // The byte 0xFF never occurs in valid UTF-8, yet the line written for it must still parse.
    analytics.LogEvent(std::string("bad\xff utf8", 9));
    analytics.LogEvent("");
    auto lines = Lines(ReadFile(analytics.file()));
    // Three calls give two lines, because the event without a name is dropped with a warning.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "two\nlines\"quoted\"");
    EXPECT_NO_THROW(nlohmann::json::parse(lines[1]));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "without a name"));
}

TEST_F(AnalyticsClientTest, AFileThatCannotBeWrittenIsLoggedNotFatal) {
    // A folder in the file's place makes opening it for writing fail.
    std::filesystem::create_directory(dir.path() / "analytics.jsonl");
    AnalyticsClient::Of(*app).LogEvent("BombFired");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "event BombFired lost"));
}
