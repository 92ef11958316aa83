#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the app asks of the platform: its data folder and a handler for web addresses.
class AppServices {
public:
    // The environment variable NAME_SUFFIX for the app `name` ("my app", "URL_OPENER" gives
    // MY_APP_URL_OPENER).
    static std::string EnvironmentName(std::string_view appName, std::string_view suffix);

    // The data folder of the app `name`: `override` if given, else $NAME_DATA_DIR, else
    // $XDG_DATA_HOME/name, else ~/.local/share/name. Created when missing.
    static std::filesystem::path ResolveDataFolder(const std::string& appName,
                                                   const std::string& override);

    void SetAppName(std::string name) { appName_ = std::move(name); }
    const std::string& appName() const { return appName_; }

    void SetDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // Opens an http or https address with the platform's handler ($NAME_URL_OPENER, else
    // xdg-open), started directly, never through a shell. Every address asked for is kept in
    // openedUrls() so that tests can read them.
    void OpenUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

private:
    std::string appName_ = "app";
    std::filesystem::path dataFolder_;
    std::vector<std::string> openedUrls_;
};

}  // namespace engine
